// The line reader: echo, comments, long lines, includes, conditionals, #asm, #pragma.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "driver/tovik.h"
#include "harness.h"

namespace {

// The output between the banner and the summary of a clean compilation.
std::string body(const Scratch &s, const std::string &src) {
  std::string out = s.read(src + ".src");
  std::string b = banner();
  if (out.compare(0, b.size(), b) != 0) return "no banner: " + out;
  return out.substr(b.size());
}

TEST(LineReader, CommentsNestAndVanishFromTheBuffer) {
  std::string out;
  auto t = lex("a = 1; /* x /* y */ z */ b = 2;\nc /* one\ntwo\nthree */ d;\n", &out);
  std::vector<int> got;
  for (auto &k : t) got.push_back(k.code);
  EXPECT_EQ(got, (std::vector<int>{-26, 52, 7, 64, -26, 52, 7, 64, -26, -26, 64}));
  EXPECT_NE(out.find(echo(1) + "a = 1; /* x /* y */ z */ b = 2;\n" + echo(2) + "c /* one\n" + echo(3) +
                     "two\n" + echo(4) + "three */ d;\n"),
            std::string::npos);
  // "/*/" opens and closes one comment; "*/*" does not open another
  auto u = lex("a /*/ b */ c;\nx /* y */*z;\n");
  got.clear();
  for (auto &k : u) got.push_back(k.code);
  EXPECT_EQ(got, (std::vector<int>{-26, -26, 24, 26, -26, 64, -26, 24, -26, 64}));
}

TEST(LineReader, LongLinesFoldInTheEchoAndTheLimitIs257) {
  Scratch s;
  std::string line = "/*" + std::string(110, 'x') + "*/;";
  s.write("f.c", line + "\n");
  ASSERT_EQ(s.tovik({"f"}).status, 0);
  EXPECT_EQ(body(s, "f"), echo(1) + line.substr(0, 86) + "\n;*\t" + line.substr(86) + "\n" + echo(2) +
                              "\n" + summary(0, 0, 0, 0, 0));
  s.write("ok.c", ";" + std::string(256, ' ') + "\n");
  EXPECT_EQ(s.tovik({"ok"}).status, 0);
  s.write("long.c", ";" + std::string(256, ' ') + ";\n;\n");
  RunResult r = s.tovik({"long"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nERROR  Sorry too long line not compiled  in line 1\n");
  // the characters after the 257th are read as line 2
  EXPECT_NE(s.read("long.src").find(echo(2) + ";\n" + echo(3) + ";\n"), std::string::npos);
  s.write("huge.c", std::string(10000, 'a') + "\n;\n");
  RunResult h = s.tovik({"huge"});
  EXPECT_EQ(h.status, 38);  // 10000 characters are 39 pieces; the last fits
}

// Code lines, read whole: the echo starts at column 16, a tab goes to the next
// multiple of 8, and the character that takes the column past 101 ends the echo line.
TEST(LineReader, PlainLinesFoldAtColumn101) {
  const size_t none = std::string::npos;
  struct Case { std::string line; size_t at; } cases[] = {
      {";" + std::string(84, ' '), none},  // 85 characters end at column 101
      {";" + std::string(85, ' '), 86},
      {";" + std::string(85, ' ') + ";;", 86},  // the fold line carries the rest
      {"\t;" + std::string(76, ' '), none},
      {"\t;" + std::string(77, ' '), 79},
  };
  for (const Case &c : cases) {
    Scratch s;
    s.write("f.c", c.line + "\n" + c.line + "\n");  // the first line of a file, and a later one
    ASSERT_EQ(s.tovik({"f"}).status, 0) << c.line;
    std::string echoed = c.at == none ? c.line : c.line.substr(0, c.at) + "\n;*\t" + c.line.substr(c.at);
    EXPECT_EQ(body(s, "f"), echo(1) + echoed + "\n" + echo(2) + echoed + "\n" + echo(3) + "\n" +
                                summary(0, 0, 0, 0, 0))
        << c.line.size();
  }
}

TEST(LineReader, IncludeForms) {
  Scratch s;
  s.write("inc/q.h", ";\n");
  s.write("a.h", ";\n");
  s.write("p.c", ";\n#include \"q.h\"\n#include <q.h>\n#include <a.h>\n;\n");
  RunResult r = s.tovik({"-I:inc", "p"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Open failed q.h\n");  // angle brackets: only the name as written
  std::string want = echo(2) + "#include \"q.h\"\n;*** \t\t;\n;*** \t\t\n" + echo(3) +
                     "#include <q.h>\n" + echo(4) + "#include <a.h>\n;*** \t\t;\n;*** \t\t\n" + echo(5);
  EXPECT_NE(s.read("p.src").find(want), std::string::npos) << s.read("p.src");
  RunResult e = s.tovik({"p"}, "", {{"INCLUDE", "inc"}});
  EXPECT_EQ(e.out, "Open failed q.h\n");
  RunResult n = s.tovik({"p"});
  EXPECT_EQ(n.out, "Open failed q.h\nOpen failed q.h\n");
  EXPECT_EQ(n.status, 0);
}

TEST(LineReader, IncludedLinesKeepTheMainLineNumber) {
  Scratch s;
  s.write("bad.h", "$\n$\n");
  s.write("p.c", ";\n#include \"bad.h\"\n$\n;\n");
  RunResult r = s.tovik({"p"});
  EXPECT_EQ(r.status, 3);
  std::string e = "\nERROR Symbol Error '$' 36 \n in line ";
  EXPECT_EQ(r.out, e + "2\n" + e + "2\n" + e + "3\n");
}

TEST(LineReader, RepeatGuardEndsTheCompilation) {
  Scratch s;
  std::string seven;
  for (int i = 0; i < 7; i++) seven += "$\n";
  s.write("bad.h", seven);
  s.write("p.c", ";\n#include \"bad.h\"\n;\n");
  RunResult r = s.tovik({"p"});
  EXPECT_EQ(r.status, 255);
  std::string e = "\nERROR Symbol Error '$' 36 \n in line 2\n", want;
  for (int i = 0; i < 6; i++) want += e;
  EXPECT_EQ(r.out, want + "So many erros Good-bye !!\n");
  EXPECT_EQ(s.read("p.src").find("\tEND\n"), std::string::npos);
}

TEST(LineReader, ConditionalRegions) {
  Scratch s;
  s.write("p.c",
          ";\n#define A\n#ifdef A\na1;\n#ifdef B\nb1;\n#ifdef A\nab;\n#else\nnab;\n#endif\n#else\nnb;\n"
          "#endif\n#else\nna;\n#endif\n#ifdef B\n#bogus\n#endif\n#ifndef A\n;\n");
  std::string out;
  auto t = lex(s.read("p.c"), &out);
  std::vector<int> got;
  for (auto &k : t) got.push_back(k.code);
  // a1 and nb are live; b1, ab, nab, na and #bogus are skipped; #ifndef is an error
  EXPECT_EQ(got, (std::vector<int>{64, -26, 64, -26, 64, 9999, 64}));
  EXPECT_NE(out.find(echo(6) + "b1;\n"), std::string::npos);
}

// An error met while a region is skipped is reported, and the region stays skipped.
TEST(LineReader, ErrorsInsideASkippedRegionLeaveItSkipped) {
  struct { std::string inner, msg; } cases[] = {
      {"#ifdef 9\n$ dead\n#endif\n", " Macro name error "},
      {std::string(258, '$') + "\n$ dead\n", " Sorry too long line not compiled "},
  };
  for (const auto &c : cases) {
    Scratch s;
    s.write("p.c", ";\n#ifdef X\n" + c.inner + "$ dead\n#endif\n;\n");
    RunResult r = s.tovik({"p"});
    EXPECT_EQ(r.out, "\nERROR " + c.msg + " in line 3\n") << c.inner;
    EXPECT_EQ(r.status, 1) << c.inner;
  }
}

// __FILE__ is the path as opened, however long it is.
TEST(LineReader, FileNameOfAnyLength) {
  Scratch s;
  std::string dir = std::string(200, 'd'), file = std::string(150, 'f') + ".h";
  std::string path = dir + "/" + file;
  s.write(path, "char n[] = __FILE__;\n");
  s.write("p.c", ";\n#include \"" + file + "\"\n;\n");
  RunResult r = s.tovik({"-I" + dir, "p"});
  EXPECT_EQ(r.status, 0) << r.out;
  std::string want = "n:\n";  // one DB line a byte, the zero last
  for (char c : path) want += "\tDB\t" + std::to_string(c) + "\n";
  EXPECT_NE(s.read("p.src").find(want + "\tDB\t0\n"), std::string::npos);
}

TEST(LineReader, DirectiveErrors) {
  struct { const char *line; const char *msg; } cases[] = {
      {"#else", " Too many #else "}, {"#endif", " Too many #endif "},
      {"#ifdef\n#endif", " Macro expression error "}, {"#ifdef 9\n#endif", " Macro name error "},
      {"#ifndef X", " Preprcessor error "}, {"#line 5", " Preprcessor error "},
      {"#pragma", " Pragma error "}, {"#pragma fast", " Pragma error "},
      {"#pragma origin 5", " Origin phase Error "}, {"#undef foo", " Macro Not defined "},
      {"#define", " Macro define not identical "}, {"#define 5 x", " Macro define not identical "},
      {"#define int 2", " Macro define not identical "},
      {"#define __LINE__ 2", " Macro duplicate define "}, {"#include nothing", " Include file name error "},
      {"#ifdef int\n#endif", " Declared not as Macro "},
  };
  for (const auto &c : cases) {
    Scratch s;
    s.write("p.c", std::string("main;\n") + c.line + "\n;\n");
    RunResult r = s.tovik({"p"});
    EXPECT_EQ(r.out, std::string("\nERROR ") + c.msg + " in line 2\n") << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
  }
}

TEST(LineReader, MissingEndifIsReportedOnceAndTheCompilationEnds) {
  struct { const char *src; int line; } cases[] = {{";\n#ifdef X\n;\n", 4}, {";\n#define X\n#ifdef X\n;\n", 5}};
  for (const auto &[src, line] : cases) {
    Scratch s;
    s.write("p.c", src);
    RunResult r = s.tovik({"p"});
    EXPECT_EQ(r.status, 1) << src;
    EXPECT_EQ(r.out, "\nERROR  Need #endif  in line " + std::to_string(line) + "\n") << src;
    std::string out = s.read("p.src");
    EXPECT_EQ(out.substr(out.size() - summary(0, 0, 0, 0, 1).size()), summary(0, 0, 0, 0, 1));
  }
}

TEST(LineReader, ErrorOnTheFirstLineIsCountedAndCompilingGoesOn) {
  Scratch s;
  s.write("p.c", "#bogus\n;\n$\n;\n");
  RunResult r = s.tovik({"p"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "\nERROR  Preprcessor error  in line 1\n\nERROR Symbol Error '$' 36 \n in line 3\n");
  EXPECT_NE(s.read("p.src").find(summary(0, 0, 0, 0, 2)), std::string::npos);
}

TEST(LineReader, AsmBlocksAreCopiedVerbatim) {
  Scratch s;
  s.write("p.c", ";\n#asm\n\tLDAA\t#1\t; /* kept */\nLOOP:\tBRA\tLOOP\n#endasm\n;\n");
  ASSERT_EQ(s.tovik({"p"}).status, 0);
  EXPECT_EQ(body(s, "p"), echo(1) + ";\n" + echo(2) + "#asm\n" + "\tLDAA\t#1\t; /* kept */\n" +
                              "LOOP:\tBRA\tLOOP\n" + echo(5) + "#endasm\n" + echo(6) + ";\n" + echo(7) +
                              "\n" + summary(0, 0, 0, 0, 0));
}

TEST(LineReader, NulBytesInAnAsmBlockAreDropped) {
  Scratch s;
  s.write("p.c", std::string(";\n#asm\n\tNOP\0\n#endasm\n;\n", 23));
  ASSERT_EQ(s.tovik({"p"}).status, 0);
  EXPECT_EQ(body(s, "p"), echo(1) + ";\n" + echo(2) + "#asm\n" + "\tNOP\n" + echo(4) + "#endasm\n" +
                              echo(5) + ";\n" + echo(6) + "\n" + summary(0, 0, 0, 0, 0));
}

TEST(LineReader, PragmasSwitchSectionsAndPlaceOrigins) {
  Scratch s;
  s.write("p.c", ";\n#pragma acode\n#pragma acode\n#pragma origin 0x100+0x10*2\n#pragma rcode\n"
                 "#pragma adata\n#pragma origin (2+3)*4 - 010\n#pragma rdata\n#pragma debug\n"
                 "#pragma size\n#pragma speed\n;\n");
  ASSERT_EQ(s.tovik({"p"}).status, 0);
  EXPECT_EQ(body(s, "p"), echo(1) + ";\n" + echo(2) + "#pragma acode\n\tASEG\n" + echo(3) +
                              "#pragma acode\n" + echo(4) + "#pragma origin 0x100+0x10*2\n\tORG\t544\n" +
                              echo(5) + "#pragma rcode\n\tCSEG\n" + echo(6) + "#pragma adata\n\tASEG\n" +
                              echo(7) + "#pragma origin (2+3)*4 - 010\n\tORG\t12\n" + echo(8) +
                              "#pragma rdata\n\tDSEG\n" + echo(9) + "#pragma debug\n" + echo(10) +
                              "#pragma size\n" + echo(11) + "#pragma speed\n" + echo(12) + ";\n" +
                              echo(13) + "\n" + summary(0, 0, 0, 0, 0));
  s.write("q.c", ";\n#pragma acode\n#pragma origin 1+x\n#pragma origin 8/0\n;\n");
  RunResult r = s.tovik({"q"});
  EXPECT_EQ(r.out, "\nERROR Expline bad format x\n in line 3\n\nERROR Expline bad format \n in line 4\n");
}

TEST(LineReader, DateAndTimeFollowSourceDateEpoch) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // 2023-11-14 22:13:20 UTC
  std::string out;
  lex("__DATE__, __TIME__, __LINE__, __FILE__;\n", &out);
  unsetenv("SOURCE_DATE_EPOCH");
  auto db = [](const std::string &t) {
    std::string s = "\tDB\t";
    for (size_t i = 0; i <= t.size(); i++) {
      if (i && i % 8 == 0) s += "\n\tDB\t";
      else if (i) s += ",";
      s += std::to_string(i < t.size() ? static_cast<unsigned char>(t[i]) : 0);
    }
    return s + "\n";
  };
  EXPECT_NE(out.find("S0:\n" + db("2023/11/14")), std::string::npos) << out;
  EXPECT_NE(out.find("S1:\n" + db("22:13:20")), std::string::npos) << out;
  EXPECT_NE(out.find("S2:\n" + db("1")), std::string::npos) << out;
  EXPECT_NE(out.find("S3:\n" + db("lex.c")), std::string::npos) << out;
}

}  // namespace

TEST(Macros, SelfNamingMacrosEndInAnError) {
  // A's text ends in B and B's in A: the expansion never deepens, yet never ends
  for (const char *defs : {"#define A B\n#define B A\n", "#define A (A)\n", "#define A A x\n"}) {
    Scratch s;
    s.write("p.c", std::string(";\n") + defs + "A;\n;\n");
    RunResult r = s.tovik({"p"});
    EXPECT_EQ(r.status, 1) << defs;
    EXPECT_NE(r.out.find(" Macro nesting too deep "), std::string::npos) << defs;
    EXPECT_NE(s.read("p.src").find("\tEND\n"), std::string::npos) << defs;
  }
}

TEST(LineReader, SlashAndStarOnTwoLinesOpenNoComment) {
  auto t = lex("a /\n* b;\n");
  std::vector<int> got;
  for (auto &k : t) got.push_back(k.code);
  EXPECT_EQ(got, (std::vector<int>{-26, 26, 24, -26, 64}));
}

TEST(LineReader, LastLineWithoutNewlineIsCompiled) {
  Scratch s;
  s.write("p.c", ";\nint last;");
  ASSERT_EQ(s.tovik({"p"}).status, 0);
  EXPECT_NE(s.read("p.src").find(echo(2) + "int last;\n"), std::string::npos);
  EXPECT_NE(s.read("p.src").find("last:\n\tDS\t2\n"), std::string::npos);
}

TEST(LineReader, DirectiveBetweenJoinedLiteralsLeavesTheLiteralWhole) {
  std::string out;
  auto t = lex("\"ab\"\n#define Q 12345\n\"cd\";\n", &out);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NE(out.find("S0:\n\tDB\t97,98,99,100,0\n"), std::string::npos) << out;
}

// With no include directory only the name is tried, never "/name" at the root.
TEST(LineReader, NoIncludeDirectoryTriesOnlyTheName) {
  std::string probe = "tovik_probe_" + std::to_string(getpid()) + ".h";
  FILE *f = fopen(("/" + probe).c_str(), "w");
  if (!f) GTEST_SKIP() << "the root folder is not writable here";
  fputs("$\n", f);
  fclose(f);
  Scratch s;
  s.write("p.c", ";\n#include \"" + probe + "\"\n;\n");
  RunResult r = s.tovik({"p"});
  remove(("/" + probe).c_str());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Open failed " + probe + "\n");
}
