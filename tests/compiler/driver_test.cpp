// The command line, files, banners and exit statuses.
#include <gtest/gtest.h>

#include "harness.h"

const std::string kBanner = "Bratel-SOFT TOVIK for 6301/3 Compiler V3.06c MSDOS  Mar 14 1992\n";

TEST(Driver, EmptySourceEndsBeforeTheLoop) {
  Scratch s;
  s.write("e.c", "");
  RunResult r = s.tovik({"e"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner);
  EXPECT_EQ(r.out, "\nMany Errors so Good_bye !! 0\n");
  EXPECT_EQ(s.read("e.src"), banner() + echo(1));
}

TEST(Driver, CommentOnlySourceGetsTheFullReport) {
  Scratch s;
  s.write("c.c", "/* one\n   two */\n\n");
  RunResult r = s.tovik({"c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(s.read("c.src"), banner() + echo(1) + "/* one\n" + echo(2) + "   two */\n" + echo(3) +
                                 "\n" + echo(4) + "\n" + summary(0, 0, 0, 0, 0));
  EXPECT_FALSE(s.exists("c.rex"));
}

// Directive lines leave the buffer empty, so start-up reads on for its first
// character and meets the end of the file before the compile loop begins.
TEST(Driver, PreprocessorOnlySource) {
  Scratch s;
  s.write("inc.h", "#define B 2\n");
  s.write("p.c", "#define A 1\n#ifdef A\n#include \"inc.h\"\n#else\nbad line\n#endif\n#undef A\n");
  RunResult r = s.tovik({"p"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\nMany Errors so Good_bye !! 0\n");
  std::string want = banner() + echo(1) + "#define A 1\n" + echo(2) + "#ifdef A\n" + echo(3) +
                     "#include \"inc.h\"\n" + ";*** \t\t#define B 2\n" + ";*** \t\t" + "\n" +
                     echo(4) + "#else\n" + echo(5) + "bad line\n" + echo(6) + "#endif\n" + echo(7) +
                     "#undef A\n" + echo(8);
  EXPECT_EQ(s.read("p.src"), want);
}

TEST(Driver, MissingSourceIs255) {
  Scratch s;
  RunResult r = s.tovik({"nothere"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, kBanner + "TOVIK for 6301/3: nothere.c open failed\n");
  EXPECT_FALSE(s.exists("nothere.src"));
}

TEST(Driver, ExtensionIsAlwaysAppended) {
  Scratch s;
  s.write("prog.c", "");
  EXPECT_EQ(s.tovik({"prog.c"}).status, 255);
}

TEST(Driver, UnwritableOutputIs20) {
  Scratch s;
  s.write("p.c", "");
  RunResult r = s.tovik({"-A:nodir", "p"});
  EXPECT_EQ(r.status, 20);
  EXPECT_NE(r.err.find("Output Path Open error\n"), std::string::npos);
  RunResult e = s.tovik({"-E:nodir/", "p"});
  EXPECT_EQ(e.status, 20);
  EXPECT_NE(e.err.find("Error Path Open error\n"), std::string::npos);
}

TEST(Driver, OutputDirectoryAppliesToLaterNames) {
  Scratch s;
  s.write("p.c", "");
  s.write("obj/.keep", "");
  EXPECT_EQ(s.tovik({"-A:obj", "p"}).status, 0);
  EXPECT_TRUE(s.exists("obj/p.src"));
  EXPECT_FALSE(s.exists("p.src"));
  EXPECT_EQ(s.tovik({"p", "-Aobj2"}).status, 0);
  EXPECT_TRUE(s.exists("p.src"));
}

TEST(Driver, ErrorFileKeptOnlyWithErrors) {
  Scratch s;
  s.write("ok.c", "\n");
  s.write("bad.c", "#bogus\n;\n");
  EXPECT_EQ(s.tovik({"-e", "ok"}).status, 0);
  EXPECT_FALSE(s.exists("ok.cer"));
  RunResult r = s.tovik({"-E", "bad"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(s.read("bad.cer"), "\nERROR  Preprcessor error  in line 1\n");
  s.write("out/.keep", "");
  EXPECT_EQ(s.tovik({"-E:out/", "bad"}).status, 1);
  EXPECT_TRUE(s.exists("out/bad.cer"));
  EXPECT_EQ(s.tovik({"-E:out", "bad"}).status, 1);
  EXPECT_TRUE(s.exists("outbad.cer"));
}

TEST(Driver, FilterMode) {
  Scratch s;
  RunResult r = s.tovik({}, "/* x */\n#pragma bogus\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Bratel-SOFT TOVIK for 6301/3 Compiler V3.06c MSDOS Mar 14 1992 \n"
                   "\nERROR  Pragma error  in line 2\n");
  EXPECT_EQ(r.out, banner() + echo(1) + "/* x */\n" + echo(2) + "#pragma bogus\n" + echo(3) + "\n" +
                       summary(0, 0, 0, 0, 1));
}

TEST(Driver, UnknownOptionIgnoredAndTwoNamesCompileTheLast) {
  Scratch s;
  s.write("a.c", "#bogus\n");
  s.write("b.c", "\n");
  RunResult r = s.tovik({"-Q", "a", "b"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner + kBanner);
  EXPECT_EQ(s.read("a.src"), "");
  EXPECT_NE(s.read("b.src").find("\tEND\n"), std::string::npos);
}

TEST(Driver, CommandLineMacrosActWhereverTheyStand) {
  Scratch s;
  s.write("p.c", ";\n#ifdef DEBUG\n$\n#endif\n;\n");
  EXPECT_EQ(s.tovik({"p"}).status, 0);
  EXPECT_EQ(s.tovik({"-DDEBUG", "p"}).status, 1);
  EXPECT_EQ(s.tovik({"p", "-d:DEBUG=0"}).status, 1);
}

TEST(Driver, UnterminatedCommentAndBinaryInputEndCleanly) {
  Scratch s;
  s.write("c.c", ";\n/* never closed\n;\n");
  RunResult c = s.tovik({"c"});
  EXPECT_EQ(c.status, 0);
  EXPECT_NE(s.read("c.src").find("\tEND\n"), std::string::npos);
  std::string junk;
  for (int i = 0; i < 4096; i++) junk += static_cast<char>((i * 131 + 7) & 0xff);
  s.write("j.c", ";\n" + junk + "\n;\n");
  RunResult j = s.tovik({"j"});
  EXPECT_GT(j.status, 0);
  EXPECT_LT(j.status, 255);
}

TEST(Driver, OutputOptionWithoutDirectoryMeansTheCurrentOne) {
  Scratch s;
  s.write("p.c", ";\n");
  EXPECT_EQ(s.tovik({"-A", "p"}).status, 0);
  EXPECT_TRUE(s.exists("p.src"));
}

TEST(Driver, ErrorsWhileOptionsAreReadCrashNothing) {
  Scratch s;
  s.write("p.c", ";\n");
  std::vector<std::string> args;
  for (int i = 0; i < 2100; i++) args.push_back("-DM" + std::to_string(i));
  args.push_back("p");
  RunResult r = s.tovik(args);
  EXPECT_NE(r.out.find("Character heap Over flow "), std::string::npos);
  EXPECT_GT(r.status, 0);
  EXPECT_LT(r.status, 255);
}

// An error while the -D texts are entered, before line 1, ends the run like an error
// in the source: the error count as status (never a signal), the message on standard
// output or, under -E, in the error file, and an output file that does not claim to be
// complete.
TEST(Driver, ErrorBeforeTheFirstLineEndsLikeASourceError) {
  const std::string msg = "\nERROR Character heap Over flow  in line 0\n";
  for (bool efile : {false, true}) {
    Scratch s;
    s.write("p.c", "int x;\n");
    std::vector<std::string> args;
    if (efile) args.push_back("-E");
    for (int i = 0; i < 1100; i++) args.push_back("-DM" + std::to_string(i) + "=x");
    args.push_back("p");
    RunResult r = s.tovik(args);
    SCOPED_TRACE(efile ? "-E" : "no -E");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, efile ? "" : msg);
    EXPECT_EQ(s.read("p.cer"), efile ? msg : "");
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
    EXPECT_EQ(s.read("p.src").find("\tEND\n"), std::string::npos);
  }
}

// Sources far longer than one read: lines, CR LF pairs and comments that cross the reads'
// ends are read as anywhere else, in the main file and in an include.
TEST(Driver, LongSourcesReadWholeAcrossReads) {
  Scratch s;
  std::string lf, inc;
  int names = 0, line = 0;
  std::vector<std::pair<int, int>> at;  // a name and its line
  for (int i = 0; i < 1500; i++) {
    std::string text = "/* " + std::string(static_cast<size_t>(i % 61), 'x') + " */";
    if (i % 2 == 0) {
      text = "int v" + std::to_string(i) + "; " + text;
      at.push_back({i, line + 1});
      names++;
    }
    if (i % 11 == 0) text += "\t/* two\nlines */", line++;
    lf += text + "\n";
    line++;
  }
  for (int i = 0; i < 600; i++) inc += "int w" + std::to_string(i) + ";\t\t\t/* " + std::string(60, 'y') + " */\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  s.write("inc.h", inc);
  s.write("lf.c", lf + "#include \"inc.h\"\n");
  s.write("crlf.c", crlf + "#include \"inc.h\"\r\n");
  ASSERT_EQ(s.tovik({"lf"}).status, 0);
  ASSERT_EQ(s.tovik({"crlf"}).status, 0);
  std::string out = s.read("lf.src");
  EXPECT_EQ(s.read("crlf.src"), out);
  size_t globals = 0;
  for (size_t p = 0; (p = out.find("\tGLOBAL\t", p)) != std::string::npos; p++) globals++;
  EXPECT_EQ(globals, static_cast<size_t>(names + 600));
  for (auto [i, l] : at)
    ASSERT_NE(out.find(echo(l) + "int v" + std::to_string(i) + ";"), std::string::npos) << i;
  // the echo folds past column 101: 16 + 9 + three tabs to 48, "/* " and 51 of the y
  EXPECT_NE(out.find(";*** \t\tint w599;\t\t\t/* " + std::string(51, 'y') + "\n;*\t" + std::string(9, 'y') +
                     " */\n"),
            std::string::npos);
}
