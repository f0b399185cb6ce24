// tovcc and tovsim on the command line: the profile's table and folded stacks, the stack
// guard's message and status, a program that echoes its input, the size report.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <map>
#include <sstream>

#include "run.h"

namespace fs = std::filesystem;

namespace {

class Cli : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    dir = testrun::scratch_dir("tovprof_test.");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override { fs::remove_all(dir); }
  testrun::Outcome tovcc(const std::string &args, const std::string &in = "") {
    return testrun::run(dir, std::string(TOVCC_PATH) + " " + args, in);
  }
};

std::string example(const char *name) { return std::string(TOV_EXAMPLES) + "/" + name; }

// "tovsim: exit V after C cycles" gives C.
uint64_t run_cycles(const std::string &err) {
  size_t at = err.find("tovsim: exit ");
  unsigned long long c = 0;
  int v = 0;
  if (at == std::string::npos) return 0;
  if (sscanf(err.c_str() + at, "tovsim: exit %d after %llu", &v, &c) != 2) return 0;
  return c;
}

TEST_F(Cli, ProfileTableOnStandardErrorAndFoldedStacksInTheFile) {
  for (const char *prog : {"profile.src", "profile.c"}) {
    SCOPED_TRACE(prog);
    testrun::Outcome o = tovcc("--run --profile p.folded " + example(prog));
    ASSERT_EQ(o.status, 0) << o.err;
    uint64_t cycles = run_cycles(o.err);
    ASSERT_GT(cycles, 0u) << o.err;
    // The table: a head line, then the rows by self cycles; the first is the loop's function.
    std::istringstream t(o.err.substr(o.err.find("tovsim: profile of " + std::to_string(cycles))));
    std::string l;
    std::getline(t, l);
    std::getline(t, l);
    ASSERT_TRUE(std::getline(t, l));
    unsigned long long calls = 0, self = 0, total = 0;
    double share = 0, total_share = 0;
    char name[64] = {};
    ASSERT_EQ(sscanf(l.c_str(), "%llu %llu %lf%% %llu %lf%% %63s", &calls, &self, &share, &total,
                     &total_share, name), 6) << l;
    EXPECT_STREQ(name, "sum");
    EXPECT_EQ(calls, 1u);
    EXPECT_NEAR(share, 100.0 * self / cycles, 0.051);
    // Folded stacks: the paths' cycles add up to the run.
    std::istringstream f(testrun::slurp(dir + "/p.folded"));
    uint64_t sum = 0;
    int lines = 0;
    for (std::string s; std::getline(f, s); lines++) {
      EXPECT_EQ(s.rfind("__start;", 0) == 0 || s.rfind("__start ", 0) == 0, true) << s;
      sum += std::stoull(s.substr(s.rfind(' ') + 1));
    }
    EXPECT_GE(lines, 4);
    EXPECT_EQ(sum, cycles);
  }
}

// The profile's rows by name: calls, self, total.
std::map<std::string, std::array<unsigned long long, 3>> profile_rows(const std::string &err) {
  std::map<std::string, std::array<unsigned long long, 3>> rows;
  std::istringstream t(err);
  for (std::string l; std::getline(t, l);) {
    unsigned long long calls = 0, self = 0, total = 0;
    double share = 0, total_share = 0;
    char name[64] = {};
    if (sscanf(l.c_str(), "%llu %llu %lf%% %llu %lf%% %63s", &calls, &self, &share, &total,
               &total_share, name) == 6)
      rows[name] = {calls, self, total};
  }
  return rows;
}

// In the size mode the frames are set up by __flm0 and __flm1, which take their return
// address off the stack and put another one on: each function's calls and cycles are
// still its own, as in the speed mode.
TEST_F(Cli, ProfileOfTheSizeModeChargesEachFunctionItsOwnCycles) {
  std::ofstream(dir + "/frames.c") <<
      "int leaf(a, b) int a, b; { int t, u; t = a + b; u = t + t; return u - a; }\n"
      "int mid(n) int n; { int i, s; s = 0; for (i = 0; i < n; i++) s += leaf(i, n); return s; }\n"
      "int top() { int k, r; r = 0; for (k = 0; k < 5; k++) r += mid(k); return r; }\n"
      "main() { return top() - 70; }\n";
  for (const char *mode : {"", "-O"}) {
    SCOPED_TRACE(mode);
    testrun::Outcome o = tovcc(std::string(mode) + " --run --profile p.folded frames.c");
    ASSERT_EQ(o.status, 0) << o.err;
    const uint64_t cycles = run_cycles(o.err);
    auto rows = profile_rows(o.err);
    EXPECT_EQ(rows["top"][0], 1u);
    EXPECT_EQ(rows["mid"][0], 5u);
    EXPECT_EQ(rows["leaf"][0], 0u + 1 + 2 + 3 + 4);
    EXPECT_EQ(rows["main"][0], 1u);
    // __start runs its own few instructions and calls main, which holds everything else
    EXPECT_LT(rows["__start"][1], 100u) << o.err;
    EXPECT_EQ(rows["main"][2], cycles - rows["__start"][1]) << o.err;
    // top alone has locals and no parameters: under -O it calls __flm0, once
    const unsigned long long flm0 = rows.count("__flm0") ? rows.at("__flm0")[2] : 0;
    EXPECT_EQ(rows["top"][2], rows["top"][1] + rows["mid"][2] + flm0) << o.err;
    unsigned long long frames = 0;
    for (const char *f : {"__flm0", "__flm1"}) {
      auto it = rows.find(f);
      if (it == rows.end()) continue;
      frames += it->second[0];
      EXPECT_EQ(it->second[1], it->second[2]) << f << " calls nothing";
      EXPECT_GT(it->second[1], 40 * it->second[0]) << f << " is charged its whole run";
    }
    EXPECT_EQ(frames, std::string(mode) == "-O" ? 1u + 5 + 10 : 0u) << o.err;
  }
}

TEST_F(Cli, RunawayRecursionStopsAtTheDataSegmentWithItsOwnStatus) {
  struct Case {
    const char *opts, *message;
  } cases[] = {
      {"", "tovsim: stack overflow in down at $"},
      {"--stack-limit 0x4000", "is below the stack limit $4000"},
  };
  for (const char *prog : {"recurse.src", "recurse.c"}) {
    for (const Case &c : cases) {
      testrun::Outcome o = tovcc(std::string("--run ") + c.opts + " " + example(prog));
      EXPECT_EQ(o.status, 123) << prog << " " << c.opts << o.err;
      EXPECT_NE(o.err.find(c.message), std::string::npos) << prog << o.err;
    }
    testrun::Outcome o = tovcc(std::string("--run ") + example(prog));
    EXPECT_NE(o.err.find("is in the data segment $0100-"), std::string::npos) << prog << o.err;
  }
}

TEST_F(Cli, EchoCopiesStandardInputToTheConsole) {
  const std::string in = "one line\nand \x01\x7F\xFE bytes\n";
  for (const char *prog : {"echo.src", "echo.c"}) {
    testrun::Outcome o = tovcc(std::string("--run ") + example(prog), in);
    EXPECT_EQ(o.status, 0) << prog << o.err;
    EXPECT_EQ(o.out, in) << prog;
    o = tovcc(std::string("--run ") + example(prog), "");
    EXPECT_EQ(o.status, 0) << prog << o.err;
    EXPECT_EQ(o.out, "") << prog;
  }
}

// The size report: each unit's row, then its functions, then the sum of the units.
TEST_F(Cli, SizeReportPerUnitAndFunctionAgreesWithTheMap) {
  testrun::Outcome o = tovcc("--no-opt --size -o p.s19 " + example("hello.src"));
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream r(o.out);
  std::string l;
  std::getline(r, l);
  EXPECT_NE(l.find("code"), std::string::npos);
  std::map<std::string, unsigned long> code;
  unsigned long units = 0, functions = 0, in_unit = 0, total = 0, own = 0, lib = 0, given = 0;
  std::string unit;
  while (std::getline(r, l)) {
    unsigned long c = 0, d = 0, dp = 0;
    char name[256] = {};
    ASSERT_EQ(sscanf(l.c_str(), "%lu %lu %lu %255s", &c, &d, &dp, name), 4) << l;
    bool function = l.find("    " + std::string(name)) != std::string::npos;
    if (std::string(name) == "total") {
      total = c;
    } else if (std::string(name) == "program" || std::string(name) == "library") {
      (name[0] == 'p' ? own : lib) = c;
    } else if (function) {
      code[name] = c;
      in_unit += c;
      EXPECT_LE(in_unit, code[unit]) << "functions of " << unit;
      functions++;
    } else {
      unit = name;
      code[unit] = c;
      if (unit.find("hello.src") != std::string::npos) given = c;
      units += c;
      in_unit = 0;
    }
  }
  EXPECT_EQ(total, units);
  // the program's own unit, against the start-up unit and the library routines linked
  EXPECT_EQ(own, given);
  EXPECT_EQ(own + lib, total);
  EXPECT_GE(functions, 4u);
  for (const char *f : {"strlen", "puts", "main", "__start"})
    EXPECT_GT(code[f], 0u) << f;
  EXPECT_EQ(code.count("__mult16"), 0u) << "a routine the program does not call is left out";
  // PSHX, LDD #_msg, JSR _puts, LDD #_msg, JSR _strlen, SUBD #13, STD __SET__, PULX, RTS
  EXPECT_EQ(code["main"], 1u + 3 + 3 + 3 + 3 + 3 + 3 + 1 + 1);
}

TEST_F(Cli, BadProfileOrMapFilesAreReported) {
  struct Case {
    const char *opts, *message;
    int status;
  } cases[] = {
      {"--profile /nonexistent/p.folded", "tovsim: cannot write /nonexistent/p.folded", 126},
      {"--profile", "--profile needs a file name", 2},
      {"--stack-limit", "--stack-limit needs an address", 2},
  };
  for (const Case &c : cases) {
    testrun::Outcome o = tovcc(std::string("--run ") + example("echo.src") + " " + c.opts);
    EXPECT_EQ(o.status, c.status) << c.opts << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

TEST_F(Cli, ListingOfACFileGivesTheCyclesTovsimCountsForAStraightLineFunction) {
  testrun::spit(dir + "/s.c",
                "int x, y;\nint f() { x = 3; y = x + 4; return y; }\nmain() { return f() - 7; }\n");
  testrun::Outcome o = tovcc("--no-opt -l s.lst --run --profile s.folded s.c");
  ASSERT_EQ(o.status, 0) << o.err;
  std::string lst = testrun::slurp(dir + "/s.lst");
  EXPECT_NE(lst.find("int f() {"), std::string::npos) << "the echo of the C line";
  unsigned bytes = 0, cycles = 0;
  size_t at = lst.find("---- _f: ");
  ASSERT_NE(at, std::string::npos) << lst;
  ASSERT_EQ(sscanf(lst.c_str() + at, "---- _f: %u bytes, %u cycles", &bytes, &cycles), 2);
  // f is one line: its echo line carries the whole function.
  size_t echo = lst.find("int f() {");
  std::string head = lst.substr(lst.rfind('\n', echo) + 1, 34);
  unsigned echo_bytes = 0;
  ASSERT_EQ(sscanf(head.c_str(), "%u bytes", &echo_bytes), 1) << head;
  EXPECT_EQ(echo_bytes, bytes);
  EXPECT_EQ(std::stoul(head.substr(30, 3)), cycles);
  uint64_t counted = 0;
  std::istringstream f(testrun::slurp(dir + "/s.folded"));
  for (std::string s; std::getline(f, s);)
    if (s.rfind("__start;main;f ", 0) == 0) counted = std::stoull(s.substr(s.rfind(' ') + 1));
  EXPECT_EQ(counted, cycles);
}

}  // namespace
