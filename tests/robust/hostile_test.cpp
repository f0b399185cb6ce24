// Hostile inputs: every program ends by itself with an ordinary status and a clear
// message, never a crash, a sanitizer report, a hang or a lost file.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "robust.h"

namespace {

std::string garbage(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, 0);
  for (char &c : s) c = static_cast<char>(rng());
  return s;
}

std::string nested(const std::string &open, const std::string &mid, const std::string &close, int n) {
  return times(open, n) + mid + times(close, n);
}

struct HostileSource {
  const char *what;
  std::string text;   // m.c
  int status;         // wanted status; -1: the number of errors, at least one
  std::string check;  // a text the output (.src) or the messages (standard output) must hold
};

std::vector<HostileSource> sources() {
  const int deep = 100000;
  return {
      {"binary garbage", garbage(100000, 11), -1, ""},
      {"NUL bytes inside and between tokens", std::string("int x;\0\0in\0t y;\n\0", 17), 0, "y:\n"},
      {"a line of 1 MB", "int x;\n" + std::string(1000000, 'a') + "\nint y;\n", -1,
       error_block(" Sorry too long line not compiled ", 2)},
      {"100,000 tokens on one line", "int x" + times(",x", deep) + ";\n", -1,
       error_block(" Sorry too long line not compiled ", 1)},
      {"a comment open at the end of the file", "int x;\n/* never closed\nint y;\n", 0, "x:\n"},
      {"a string open at the end of the file", "char s[] = \"never closed", -1, ""},
      {"a character constant open at the end of the file", "char c[] = {'a", -1, ""},
      {"100,000 nested parentheses in a dimension", "int a[" + nested("(\n", "1", ")\n", deep) + "];\n", -1, ""},
      {"100,000 unary operators in a dimension", "int a[" + times("-\n", deep) + "1];\n", -1, ""},
      {"100,000 nested ?: in a dimension", "int a[" + nested("1?\n", "1", ":1\n", deep) + "];\n", -1, ""},
      {"100,000 nested declarator parentheses", "int " + nested("(\n", "x", ")\n", deep) + ";\n", -1, ""},
      {"100,000 pointer stars", "int " + times("*\n", deep) + "x;\n", -1, ""},
      {"self-recursive macros", "#define A A\n#define B C\n#define C B\n#define F(x) F(x)\nint a[A];\nint b[B];\nint c[F(1)];\n",
       -1, " Macro nesting too deep "},
  };
}

// Compiles the source as m.c; returns what is wrong with the run.
std::string judge(const HostileSource &h) {
  Scratch s;
  s.write("m.c", h.text);
  RunResult r = s.tovik({"m"});
  const int status = h.status;
  const std::string &check = h.check;
  std::string bad = unclean(r);
  if (!bad.empty()) return bad;
  int errors = count(r.out, "\nERROR ");
  if (status >= 0 && r.status != status) return "status " + std::to_string(r.status) + "\n" + r.out.substr(0, 500);
  if (status < 0 && (errors == 0 || (r.status != (errors > 254 ? 254 : errors) && r.status != 255)))
    return "status " + std::to_string(r.status) + " after " + std::to_string(errors) + " errors";
  if (!check.empty() && r.out.find(check) == std::string::npos && s.read("m.src").find(check) == std::string::npos)
    return "no \"" + check + "\"\n" + r.out.substr(0, 500);
  return "";
}

TEST(Hostile, SourcesEndCleanly) {
  for (const HostileSource &h : sources()) {
    EXPECT_EQ(judge(h), "") << h.what;
  }
}

TEST(Hostile, DeepNestingInFunctionBodies) {
  const int deep = 100000;
  const HostileSource body[] = {
      {"100,000 nested parentheses", "f(a)\n{\nreturn " + nested("(\n", "a", ")\n", deep) + ";\n}\n", -1, ""},
      {"100,000 unary operators", "f(a)\n{\nreturn " + times("-\n", deep) + "a;\n}\n", -1, ""},
      {"100,000 nested ?:", "f(a)\n{\nreturn " + nested("a?\n", "a", ":a\n", deep) + ";\n}\n", -1, ""},
      {"100,000 nested blocks", "f(a)\n{\n" + nested("{\n", "a = 1;\n", "}\n", deep) + "}\n", -1, ""},
      {"100,000 nested if statements", "f(a)\n{\n" + times("if (a)\n", deep) + "a = 1;\n}\n", -1, ""},
      {"100,000 nested while loops", "f(a)\n{\n" + times("while (a)\n", deep) + "a--;\n}\n", -1, ""},
  };
  for (const HostileSource &h : body) {
    EXPECT_EQ(judge(h), "") << h.what;
  }
}

// Inputs the fuzz targets found, reduced.
TEST(Hostile, FuzzFindings) {
  const HostileSource found[] = {
      {"a string literal followed by . and no member name", "f()\n{\n\"\".-;\n}\n", -1,
       error_block(" 15Expression error ", 3)},
  };
  for (const HostileSource &h : found) {
    EXPECT_EQ(judge(h), "") << h.what;
  }
}

TEST(Hostile, FilesThatCannotBeReadOrWritten) {
  Scratch s;
  s.write("m.c", "int x;\n");
  s.write("self.c", "#include \"self.c\"\nint x;\n");
  s.write("incdir.c", "#include \"sub\"\nint x;\n");
  s.write("sub/keep", "");
  s.write("big.c", times("/* a comment line that is echoed into the output */\n", 20000) + "int x;\n");
  s.write("afile", "");
  std::string bigsrc = "big.src";
  struct Case {
    const char *what;
    std::vector<std::string> args;
    std::string prefix;  // shell words before the program
    int status;
    std::string message;  // on standard error or standard output
  } cases[] = {
      {"an include of itself", {"self"}, "", 255, " Too deep #include "},
      {"a directory given as the source", {"sub"}, "", 255, "sub.c open failed"},
      {"a directory given as an include", {"incdir"}, "", 0, "Open failed sub"},
      {"an output directory that does not exist", {"-A:none", "m"}, "", 20, "Output Path Open error"},
      {"an output directory that is a file", {"-A:afile", "m"}, "", 20, "Output Path Open error"},
      {"an error directory that does not exist", {"-E:none/", "m"}, "", 20, "Error Path Open error"},
      {"a full disk", {"big"}, "trap '' XFSZ; ulimit -f 8; ", 20, "Output write error"},
  };
  s.write("sub.c/keep", "");  // "sub" names the directory sub.c
  for (const Case &c : cases) {
    RunResult r = run_tool(s, TOVIK_BIN, c.args, "", c.prefix);
    EXPECT_EQ(unclean(r), "") << c.what;
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out.substr(0, 300) << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.what << "\n" << r.out.substr(0, 300) << r.err;
  }
}

// zarvo replaces its input only with a complete output: killed at any moment, or
// stopped by a full disk, the file is whole (the old text or the new).
TEST(Hostile, ZarvoKilledOrStarvedKeepsItsInput) {
  Scratch s;
  std::string in;
  for (int i = 0; i < 1500; i++)
    in += "L" + std::to_string(i) + ":\n\tBEQ\tL" + std::to_string(i + 3) + "\n\tJMP\tL" + std::to_string(i) +
          "\n\tLDD\t0,X\t; a comment that makes the file larger\n";
  in += "L1500:\nL1501:\nL1502:\n\tRTS\n";
  s.write("full.src", in);
  ASSERT_EQ(run_tool(s, ZARVO_BIN, {"full"}).status, 0);
  std::string done = s.read("full.src");
  ASSERT_NE(done, in);

  s.write("z.src", in);
  RunResult r = run_tool(s, ZARVO_BIN, {"z"}, "", "trap '' XFSZ; ulimit -f 16; ");
  EXPECT_EQ(unclean(r), "");
  EXPECT_EQ(r.status, 20) << r.err;
  EXPECT_EQ(s.read("z.src"), in) << "a failed write leaves the input as it was";

  for (const char *delay : {"0", "0.005", "0.02", "0.05", "0.1"}) {
    s.write("z.src", in);
    // killed by its own process id, whatever it is doing then
    testrun::run(s.dir(), "{ '" ZARVO_BIN "' z & p=$!; sleep " + std::string(delay) +
                              "; kill -KILL $p; wait $p; } 2>/dev/null; true");
    std::string now = s.read("z.src");
    EXPECT_TRUE(now == in || now == done) << "killed after " << delay << " s: the input is neither old nor new";
  }
}

TEST(Hostile, ToolsOnGarbage) {
  Scratch s;
  std::string junk = garbage(200000, 7);
  s.write("g.src", junk);
  s.write("g.s19", junk);
  s.write("l.src", std::string(1000000, 'L') + ":\n\tNOP\n" + std::string(500000, '\t') + "\n");
  s.write("bad.s19", "S1130000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00\nS9030000FC\n");
  struct Case {
    const char *what;
    const char *bin;
    std::vector<std::string> args;
    std::vector<int> statuses;
  } cases[] = {
      {"zarvo on binary garbage", ZARVO_BIN, {"g"}, {0, 22, 23}},
      {"zarvo on 1 MB lines", ZARVO_BIN, {"l"}, {0}},
      {"tovasm on binary garbage", TOVASM_BIN, {"-o", "g.out", "g.src"}, {1}},
      {"tovasm on 1 MB lines", TOVASM_BIN, {"-o", "l.out", "l.src"}, {0, 1}},
      {"tovsim on binary garbage", TOVSIM_BIN, {"g.s19"}, {126}},
      {"tovsim on a record with a wrong checksum", TOVSIM_BIN, {"bad.s19"}, {126}},
  };
  for (const Case &c : cases) {
    RunResult r = run_tool(s, c.bin, c.args);
    EXPECT_EQ(unclean(r), "") << c.what;
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), r.status), c.statuses.end())
        << c.what << ": status " << r.status << "\n" << r.err.substr(0, 300);
  }
}

}  // namespace
