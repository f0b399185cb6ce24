// The tovsim program: exit status, messages, console output and options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "harness.h"
#include "run.h"

namespace {

using testrun::Outcome;

// Every test runs in a process of its own, possibly beside the others: names carry the pid.
std::string temp_path(const std::string& name) {
  return testing::TempDir() + "tovsim_cli_" + std::to_string(getpid()) + "_" + name;
}

// The files a test wrote, removed when its process ends.
struct Written {
  std::vector<std::string> paths;
  ~Written() {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
};
Written written;

std::string write_temp(const std::string& name, const std::string& text) {
  std::string path = temp_path(name);
  testrun::spit(path, text);
  written.paths.push_back(path);
  return path;
}

Outcome run_tovsim(const std::string& args) {
  return testrun::run(testing::TempDir(), std::string("'") + TOVSIM_PATH + "' " + args);
}

// Prints "hi", then ends with exit word $0105 (status 5).
const std::vector<uint8_t> kHello = {0x86, 'h', 0xB7, 0xFF, 0xD0, 0x86, 'i', 0xB7, 0xFF, 0xD0,
                                     0xCC, 0x01, 0x05, 0xFD, 0xFF, 0xD2};

TEST(Cli, ExitWordConsoleAndCycles) {
  std::string img = write_temp("hello.s19", simtest::image(kHello));
  Outcome o = run_tovsim("'" + img + "'");
  EXPECT_EQ(o.status, 5);
  EXPECT_EQ(o.out, "hi");
  EXPECT_EQ(o.err, "tovsim: exit 261 after 20 cycles\n");
}

TEST(Cli, ExitWordWithAZeroLowByteIsNoSuccess) {
  std::string img = write_temp("w256.s19", simtest::image({0xCC, 0x01, 0x00, 0xFD, 0xFF, 0xD2}));
  Outcome o = run_tovsim("'" + img + "'");
  EXPECT_EQ(o.status, 255);
  EXPECT_EQ(o.err, "tovsim: exit 256 after 8 cycles\n");
}

TEST(Cli, NegativeExitWordIsPrintedSigned) {
  std::string img = write_temp("neg.s19", simtest::image({0xCC, 0xFF, 0xFF, 0xFD, 0xFF, 0xD2}));
  Outcome o = run_tovsim("'" + img + "'");
  EXPECT_EQ(o.status, 255);
  EXPECT_EQ(o.err, "tovsim: exit -1 after 8 cycles\n");
}

TEST(Cli, StartAddressOverridesTheResetVector) {
  std::string text = simtest::image({0x20, 0xFE}) + simtest::s1(0x9000, {0xCC, 0x00, 0x07, 0xFD, 0xFF, 0xD2});
  std::string img = write_temp("start.s19", text);
  EXPECT_EQ(run_tovsim("--start '$9000' '" + img + "'").status, 7);
  EXPECT_EQ(run_tovsim("--start 0x9000 '" + img + "'").status, 7);
  EXPECT_EQ(run_tovsim("--start 36864 '" + img + "'").status, 7);
}

TEST(Cli, CycleLimit) {
  std::string img = write_temp("loop.s19", simtest::image({0x01, 0x20, 0xFE}));
  Outcome o = run_tovsim("--max-cycles 100 '" + img + "'");
  EXPECT_EQ(o.status, 124);
  EXPECT_EQ(o.err, "tovsim: cycle limit 100 reached at PC=$8001\n");
}

TEST(Cli, IllegalOpcode) {
  std::string img = write_temp("illegal.s19", simtest::image({0x01, 0x87}));
  Outcome o = run_tovsim("'" + img + "'");
  EXPECT_EQ(o.status, 125);
  EXPECT_EQ(o.err, "tovsim: illegal opcode $87 at $8001\n");
}

TEST(Cli, TrapOptionTakesTheTrapVector) {
  std::string text = simtest::image({0x87}) + simtest::s1(0xFFEE, {0x90, 0x00}) +
                     simtest::s1(0x9000, {0xCC, 0x00, 0x03, 0xFD, 0xFF, 0xD2});
  std::string img = write_temp("trap.s19", text);
  EXPECT_EQ(run_tovsim("--trap '" + img + "'").status, 3);
}

TEST(Cli, BadOrMissingImage) {
  std::string bad = write_temp("bad.s19", "S104800086F4\n");
  Outcome o = run_tovsim("'" + bad + "'");
  EXPECT_EQ(o.status, 126);
  EXPECT_EQ(o.err, "tovsim: " + bad + ": line 1: checksum mismatch\n");
  Outcome m = run_tovsim("/nonexistent/prog.s19");
  EXPECT_EQ(m.status, 126);
  EXPECT_EQ(m.err, "tovsim: cannot open /nonexistent/prog.s19\n");
}

TEST(Cli, TraceWritesOneLinePerInstructionToStderr) {
  std::string img = write_temp("trace.s19", simtest::image(kHello));
  Outcome o = run_tovsim("--trace '" + img + "'");
  EXPECT_EQ(o.out, "hi");
  std::istringstream lines(o.err);
  std::vector<std::string> got;
  for (std::string l; std::getline(lines, l);) got.push_back(l);
  ASSERT_EQ(got.size(), 7u);  // six instructions and the closing line
  EXPECT_EQ(got[0].rfind("8000  LDAA #$68", 0), 0u) << got[0];
  EXPECT_NE(got[0].find("A=68"), std::string::npos);
  EXPECT_NE(got[0].find("cycles=2"), std::string::npos);
  EXPECT_EQ(got[5].rfind("800D  STD $FFD2", 0), 0u) << got[5];
  EXPECT_EQ(got[6], "tovsim: exit 261 after 20 cycles");
}

TEST(Cli, IrqEveryDrivesAnInterruptRoutine) {
  // CLI; loop: LDAA $40; CMPA #3; BNE loop; STD $FFD2 (D = $03xx -> status of B)
  std::string text = simtest::image({0x0E, 0x96, 0x40, 0x81, 0x03, 0x26, 0xFA, 0x16, 0xFD, 0xFF, 0xD2}) +
                     simtest::s1(0xFFF8, {0x90, 0x00}) + simtest::s1(0x9000, {0x7C, 0x00, 0x40, 0x3B});
  std::string img = write_temp("irq.s19", text);
  EXPECT_EQ(run_tovsim("--irq-every 1000 '" + img + "'").status, 3);
  EXPECT_EQ(run_tovsim("--max-cycles 50000 '" + img + "'").status, 124);  // no ticks: never 3
}

TEST(Cli, UsageErrors) {
  EXPECT_EQ(run_tovsim("").status, 2);
  EXPECT_EQ(run_tovsim("--bogus x.s19").status, 2);
  EXPECT_EQ(run_tovsim("--start 70000 x.s19").status, 2);
  EXPECT_EQ(run_tovsim("--max-cycles abc x.s19").status, 2);
}

}  // namespace
