// Every operator routine of 630X.LIB against its contract: operands in D and X, the
// result in D, the stack as it was. Expected values come from reference functions
// that state the library's documented choices.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "libharness.h"

namespace {

using Ref = std::function<uint16_t(uint16_t, uint16_t)>;

int16_t s(uint16_t v) { return static_cast<int16_t>(v); }

uint16_t mult(uint16_t a, uint16_t b) { return static_cast<uint16_t>(uint32_t{a} * b); }
uint16_t udiv(uint16_t a, uint16_t b) { return b ? a / b : 0xFFFF; }
uint16_t umod(uint16_t a, uint16_t b) { return b ? a % b : a; }
// Signed: toward zero; a zero divisor gives -1 (dividend >= 0) or 1; -32768 / -1 wraps.
uint16_t sdiv(uint16_t a, uint16_t b) {
  if (b == 0) return s(a) >= 0 ? 0xFFFF : 1;
  if (a == 0x8000 && b == 0xFFFF) return 0x8000;
  return static_cast<uint16_t>(s(a) / s(b));
}
uint16_t smod(uint16_t a, uint16_t b) {
  if (b == 0) return a;
  if (a == 0x8000 && b == 0xFFFF) return 0;
  return static_cast<uint16_t>(s(a) % s(b));
}
// Counts are unsigned: 16 and above (negative ones too) shift everything out.
uint16_t lsh(uint16_t a, uint16_t n) { return n >= 16 ? 0 : static_cast<uint16_t>(a << n); }
uint16_t ursh(uint16_t a, uint16_t n) { return n >= 16 ? 0 : a >> n; }
uint16_t srsh(uint16_t a, uint16_t n) {
  if (n >= 16) return s(a) < 0 ? 0xFFFF : 0;
  return static_cast<uint16_t>(s(a) >> n);
}

const char *const kRoutines[] = {"__mult16", "__div16", "__udiv16", "__mod16", "__umod16",
                                 "__lshift", "__ulshift", "__rshift", "__adddx", "__addxd"};

class Routines : public ::testing::Test {
 protected:
  static LibProgram *p;
  static void SetUpTestSuite() { p = new LibProgram(stubs(kRoutines, 10)); }
  static void TearDownTestSuite() { delete p; }

  // Runs routine on every pair and compares D with ref; reports the first few misses.
  void check(const char *routine, const Ref &ref, const std::vector<std::pair<uint16_t, uint16_t>> &pairs) {
    ASSERT_EQ(p->problems, "");
    int misses = 0;
    for (auto [a, b] : pairs) {
      ASSERT_TRUE(p->call(std::string("c") + routine, a, b)) << routine << " did not return";
      EXPECT_EQ(p->cpu.sp, 0x7FF0) << routine << " left the stack moved";
      uint16_t want = ref(a, b);
      if (p->cpu.d() != want && misses++ < 8)
        ADD_FAILURE() << routine << "(" << a << ", " << b << ") = " << p->cpu.d() << ", want "
                      << want;
    }
  }
};
LibProgram *Routines::p = nullptr;

// Edge values crossed with each other, then a fixed pseudo-random sample.
std::vector<std::pair<uint16_t, uint16_t>> operand_pairs() {
  const uint16_t edges[] = {0, 1, 2, 3, 7, 10, 255, 256, 257, 0x7FFF, 0x8000, 0x8001,
                            0xFFFF, 0xFFFE, 0xFF00, 0x00FF, 1000, 0xFC18 /* -1000 */,
                            127, 128, 129, 0x7F80, 0x4000};
  std::vector<std::pair<uint16_t, uint16_t>> v;
  for (uint16_t a : edges)
    for (uint16_t b : edges) v.push_back({a, b});
  uint32_t r = 12345;
  for (int i = 0; i < 600; i++) {
    r = r * 1103515245 + 12345;
    uint16_t a = static_cast<uint16_t>(r >> 16);
    r = r * 1103515245 + 12345;
    uint16_t b = static_cast<uint16_t>(r >> 16);
    if (i % 3 == 0) b &= 0xFF;  // small divisors too
    v.push_back({a, b});
  }
  // Divisors on each side of 128, 256 and $8000, where the division changes its method.
  for (int i = 0; i < 600; i++) {
    r = r * 1103515245 + 12345;
    uint16_t a = static_cast<uint16_t>(r >> 16);
    r = r * 1103515245 + 12345;
    uint16_t b = static_cast<uint16_t>(r >> 16);
    const uint16_t sides[] = {128, 256, 0x8000};
    b = static_cast<uint16_t>(sides[i % 3] - 128 + (b & 0xFF));
    v.push_back({a, b});
  }
  return v;
}

std::vector<std::pair<uint16_t, uint16_t>> shift_pairs() {
  const uint16_t values[] = {0, 1, 0x8000, 0xFFFF, 0x1234, 0x7FFF, 0x8001, 0x00FF};
  std::vector<std::pair<uint16_t, uint16_t>> v;
  for (uint16_t a : values) {
    for (uint16_t n = 0; n <= 17; n++) v.push_back({a, n});
    for (uint16_t n : {255, 256, 0x8000, 0xFFFF, 0xFFF0}) v.push_back({a, n});
  }
  return v;
}

TEST_F(Routines, MultiplyKeepsTheLow16Bits) { check("__mult16", mult, operand_pairs()); }
TEST_F(Routines, UnsignedDivideAndRemainder) {
  check("__udiv16", udiv, operand_pairs());
  check("__umod16", umod, operand_pairs());
}
TEST_F(Routines, SignedDivideRoundsTowardZero) { check("__div16", sdiv, operand_pairs()); }
TEST_F(Routines, SignedRemainderTakesTheDividendsSign) { check("__mod16", smod, operand_pairs()); }

TEST_F(Routines, SignedEdgeCasesAsDocumented) {
  struct Case { const char *r; uint16_t a, b, want; } cases[] = {
      {"__div16", 0x8000, 0xFFFF, 0x8000}, {"__mod16", 0x8000, 0xFFFF, 0},
      {"__div16", 7, 0, 0xFFFF},           {"__div16", 0xFFF9, 0, 1},
      {"__div16", 0, 0, 0xFFFF},           {"__mod16", 0xFFF9, 0, 0xFFF9},
      {"__udiv16", 1234, 0, 0xFFFF},       {"__umod16", 1234, 0, 1234},
      {"__div16", 0xFFF9 /* -7 */, 2, 0xFFFD /* -3 */},
      {"__mod16", 0xFFF9, 2, 0xFFFF /* -1 */},
      {"__div16", 7, 0xFFFE, 0xFFFD},      {"__mod16", 7, 0xFFFE, 1},
  };
  ASSERT_EQ(p->problems, "");
  for (const Case &c : cases) {
    ASSERT_TRUE(p->call(std::string("c") + c.r, c.a, c.b));
    EXPECT_EQ(p->cpu.d(), c.want) << c.r << "(" << c.a << ", " << c.b << ")";
  }
}

TEST_F(Routines, ShiftsByEveryCount) {
  check("__lshift", lsh, shift_pairs());
  check("__ulshift", ursh, shift_pairs());
  check("__rshift", srsh, shift_pairs());
}

TEST_F(Routines, AdditionsKeepTheOtherRegister) {
  ASSERT_EQ(p->problems, "");
  for (auto [d, x] : operand_pairs()) {
    ASSERT_TRUE(p->call("c__adddx", d, x));
    EXPECT_EQ(p->cpu.d(), static_cast<uint16_t>(d + x));
    EXPECT_EQ(p->cpu.x, x) << "__adddx must keep X";
    ASSERT_TRUE(p->call("c__addxd", d, x));
    EXPECT_EQ(p->cpu.x, static_cast<uint16_t>(d + x));
    EXPECT_EQ(p->cpu.d(), d) << "__addxd must keep D";
    EXPECT_EQ(p->cpu.sp, 0x7FF0);
  }
}

// The routines keep their work above the stack pointer and in no fixed place: an
// interrupt whose handler runs the routines itself, taken at any cycle of a call,
// leaves the result as it was.
TEST(RoutinesUnderInterrupts, AnInterruptAtEveryCycleLeavesTheResult) {
  std::string text;
  for (const char *r : kRoutines)  // each call with interrupts let in
    text += std::string("\tGLOBAL\tc") + r + "\nc" + r + ":\n\tCLI\n\tJSR\t" + r + "\n\tSEI\n\tSTD\t$FFD2\n";
  text = "\tINCLUDE\t630X.LIB\n\tCSEG\n" + text;
  text +=
      "irq:\n\tLDD\t#$9876\n\tLDX\t#$0055\n\tJSR\t__udiv16\n"
      "\tLDD\t#$F234\n\tLDX\t#$00C8\n\tJSR\t__div16\n"
      "\tLDD\t#$1234\n\tLDX\t#$5678\n\tJSR\t__mult16\n"
      "\tLDD\t#$8001\n\tLDX\t#7\n\tJSR\t__rshift\n\tRTI\n"
      "\tASEG\n\tORG\t$FFF8\n\t.DBYTE\tirq\n\tEND\n";
  LibProgram p(text);
  ASSERT_EQ(p.problems, "");
  struct Case { const char *r; uint16_t a, b; Ref ref; } cases[] = {
      {"__mult16", 0xBEEF, 0x1357, mult}, {"__udiv16", 0xFFFF, 0x0003, udiv},
      // the paths for high bytes of 0 and for quotients under 16
      {"__mult16", 0x00EF, 0x0057, mult}, {"__mult16", 0x00EF, 0x1357, mult},
      {"__mult16", 0xBEEF, 0x0057, mult}, {"__udiv16", 0xFEDC, 0x1234, udiv},
      {"__udiv16", 0x0035, 0x0007, udiv}, {"__umod16", 0xFEDC, 0x1234, umod},
      {"__udiv16", 0x3456, 0x0345, udiv}, {"__udiv16", 0x1234, 0x00C8, udiv},
      {"__udiv16", 0xF123, 0x00C5, udiv}, {"__udiv16", 0x4567, 0x00F7, udiv},
      {"__udiv16", 0xFEDC, 0x0123, udiv}, {"__udiv16", 0xFEDC, 0x9123, udiv},
      {"__umod16", 0xFFFF, 0x0003, umod}, {"__umod16", 0xFEDC, 0x0123, umod},
      {"__div16", 0x8000, 0x0007, sdiv},  {"__div16", 0x1234, 0xFF01, sdiv},
      {"__mod16", 0x8001, 0xFFF9, smod},  {"__mod16", 0x7FFF, 0x0100, smod},
      {"__lshift", 0x1234, 13, lsh},      {"__ulshift", 0x8234, 11, ursh},
      {"__rshift", 0x8234, 5, srsh},      {"__rshift", 0x8234, 14, srsh},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(p.call(std::string("c") + c.r, c.a, c.b));
    const uint64_t length = p.last.cycles;
    int misses = 0;
    for (uint64_t at = 1; at + 6 <= length; at++) {  // up to SEI and the exit store
      p.cpu.irq_every = 1000000;  // one interrupt, at cycle `at`
      p.cpu.next_irq_tick = at;
      p.cpu.irq_line = false;
      ASSERT_TRUE(p.call(std::string("c") + c.r, c.a, c.b, 0x7FF0, 20000));
      p.cpu.irq_every = 0;
      ASSERT_GT(p.last.cycles, length) << "the interrupt was taken";
      if ((p.cpu.d() != c.ref(c.a, c.b) || p.cpu.sp != 0x7FF0) && misses++ < 4)
        ADD_FAILURE() << c.r << "(" << c.a << ", " << c.b << ") interrupted at cycle " << at
                      << " = " << p.cpu.d() << ", SP " << p.cpu.sp;
    }
  }
}

TEST_F(Routines, DebugHooksRecordTheirCalls) {
  LibProgram q(
      "\tINCLUDE\t630X.LIB\n\tCSEG\n\tGLOBAL\tgo\ngo:\n"
      "\tJSR\t__dbg0\n\tJSR\t__dbg0\n"
      "\tLDD\t#42\n\tLDX\t#go\n\tJSR\t__dbg1\n\tSTD\t$FFD2\n");
  ASSERT_EQ(q.problems, "");
  for (uint16_t a = q.addr("__dbgcnt"); a < q.addr("__dbgcnt") + 6; a++) q.cpu.mem[a] = 0;
  ASSERT_TRUE(q.call("go", 0, 0));
  auto word = [&](const char *n) {
    uint16_t a = q.addr(n);
    return static_cast<uint16_t>(q.cpu.mem[a] << 8 | q.cpu.mem[static_cast<uint16_t>(a + 1)]);
  };
  EXPECT_EQ(word("__dbgcnt"), 2);
  EXPECT_EQ(word("__dbgline"), 42);
  EXPECT_EQ(word("__dbgfunc"), q.addr("go"));
}

}  // namespace
