// Assignment to words and chars and the bitwise operators, as exact statement text:
// globals, locals near and beyond the reach of n,X, stores through pointers, chains,
// and each byte of a bitwise constant.
#include <gtest/gtest.h>

#include "codecheck.h"

namespace {

const char *const decls = "int x, y, z; char c, d; int *p; char *cp;";
// l at 7,X, k at 6,X, q at 4,X, cq at 2,X
const char *const locals = "f() { int l; char k; int *q; char *cq;";
const char *const plain = "f() {";

}  // namespace

TEST(Assignment, ToGlobalsAndLocals) {
  check_statements(decls, {
      {plain, "z = 5;", "\tLDD\t#5\n\tSTD\tz\n"},
      {plain, "z = 0;", "\tCLRA\n\tCLRB\n\tSTD\tz\n"},
      {plain, "z = -1;", "\tLDD\t#65535\n\tSTD\tz\n"},
      {plain, "z = c;", "\tCLRA\n\tLDAB\tc\n\tSTD\tz\n"},
      // a char takes only B: the low byte of a word, of a constant
      {plain, "c = 5;", "\tLDAB\t#5\n\tSTAB\tc\n"},
      {plain, "c = 256;", "\tCLRB\n\tSTAB\tc\n"},
      {plain, "c = 300;", "\tLDAB\t#44\n\tSTAB\tc\n"},
      {plain, "c = y;", "\tLDAB\ty+1\n\tSTAB\tc\n"},
      {locals, "l = y;", "\tTSX\n\tLDD\ty\n\tSTD\t7,X\n"},
      {locals, "k = c;", "\tTSX\n\tLDAB\tc\n\tSTAB\t6,X\n"},
  });
}

// With 240 bytes of locals the sixth parameter, a char, is at 255,X and the seventh
// at 256,X, past the reach of n,X.
TEST(Assignment, FrameOffsetReach) {
  const char *head = "f(a, b, e, g, h, m, w) int a, b, e, g, h, w; char m; { char big[240];";
  check_statements(decls, {
      {head, "m = c;", "\tTSX\n\tLDAB\tc\n\tSTAB\t255,X\n"},
      {head, "w = y;",
       "\tTSX\n\tLDD\ty\n\tPSHB\n\tPSHA\n\tLDD\t#256\n\tEXTERN\t__addxd\n\tJSR\t__addxd\n\tPULA\n"
       "\tPULB\n\tSTD\t0,X\n\tTSX\n"},
  });
}

TEST(Assignment, Chains) {
  check_statements(decls, {
      {plain, "x = y = 5;", "\tLDD\t#5\n\tSTD\ty\n\tSTD\tx\n"},
      {plain, "c = d = 5;", "\tLDD\t#5\n\tSTAB\td\n\tSTAB\tc\n"},
      {plain, "x = c = d;", "\tCLRA\n\tLDAB\td\n\tSTAB\tc\n\tSTD\tx\n"},
      // the value of a char assignment is the stored byte, widened
      {plain, "z = c = 300;", "\tLDD\t#300\n\tSTAB\tc\n\tCLRA\n\tSTD\tz\n"},
      {plain, "z = (c = y) + 1;", "\tLDD\ty\n\tSTAB\tc\n\tCLRA\n\tADDD\t#1\n\tSTD\tz\n"},
  });
}

TEST(Assignment, ThroughPointers) {
  check_statements(decls, {
      // a simple value: the address first, then the value, stored with its displacement
      {plain, "*p = 5;", "\tLDX\tp\n\tLDD\t#5\n\tSTD\t0,X\n"},
      {plain, "*cp = 5;", "\tLDX\tcp\n\tLDAB\t#5\n\tSTAB\t0,X\n"},
      {plain, "*p = c;", "\tLDX\tp\n\tCLRA\n\tLDAB\tc\n\tSTD\t0,X\n"},
      {plain, "*(p + 3) = z;", "\tLDX\tp\n\tLDD\tz\n\tSTD\t6,X\n"},
      {plain, "p[200] = z;", "\tLDX\tp\n\tXGDX\n\tADDD\t#400\n\tXGDX\n\tLDD\tz\n\tSTD\t0,X\n"},
      {locals, "*q = 5;", "\tTSX\n\tLDX\t4,X\n\tLDD\t#5\n\tSTD\t0,X\n\tTSX\n"},
      // any other value first, then the address
      {locals, "*p = l;", "\tTSX\n\tLDD\t7,X\n\tLDX\tp\n\tSTD\t0,X\n\tTSX\n"},
      {locals, "*q = l;", "\tTSX\n\tLDD\t7,X\n\tLDX\t4,X\n\tSTD\t0,X\n\tTSX\n"},
      {locals, "*cq = k;", "\tTSX\n\tCLRA\n\tLDAB\t6,X\n\tLDX\t2,X\n\tSTAB\t0,X\n\tTSX\n"},
      {locals, "*p++ = l;", "\tTSX\n\tLDD\t7,X\n\tLDX\tp\n\tSTD\t0,X\n\tINX\n\tINX\n\tSTX\tp\n\tTSX\n"},
      {locals, "*q++ = l;", "\tTSX\n\tLDD\t7,X\n\tLDX\t4,X\n\tSTD\t0,X\n\tINX\n\tINX\n\tXGDX\n\tTSX\n\tSTD\t4,X\n"},
      {locals, "*++p = l;", "\tTSX\n\tLDD\t7,X\n\tLDX\tp\n\tINX\n\tINX\n\tSTX\tp\n\tSTD\t0,X\n\tTSX\n"},
      {locals, "*(p + 3) = l;", "\tTSX\n\tLDD\t7,X\n\tLDX\tp\n\tSTD\t6,X\n\tTSX\n"},
      {locals, "*(q + 3) = l;", "\tTSX\n\tLDD\t7,X\n\tLDX\t4,X\n\tSTD\t6,X\n\tTSX\n"},
      // the value waits on the stack while the address is built
      {locals, "*(p + y) = l;",
       "\tTSX\n\tLDD\t7,X\n\tPSHB\n\tPSHA\n\tLDD\ty\n\tASLD\n\tADDD\tp\n\tXGDX\n\tPULA\n\tPULB\n"
       "\tSTD\t0,X\n\tTSX\n"},
  });
}

TEST(Bitwise, ConstantBytes) {
  check_statements(decls, {
      {plain, "z = y & 0xFF00;", "\tLDD\ty\n\tCLRB\n\tSTD\tz\n"},
      {plain, "z = y & 0x00FF;", "\tLDD\ty\n\tCLRA\n\tSTD\tz\n"},
      {plain, "z = y & 0x0F0F;", "\tLDD\ty\n\tANDA\t#15\n\tANDB\t#15\n\tSTD\tz\n"},
      {plain, "z = y & 0xFFFF;", "\tLDD\ty\n\tSTD\tz\n"},
      {plain, "z = y & 0;", "\tLDD\ty\n\tCLRA\n\tCLRB\n\tSTD\tz\n"},
      {plain, "z = y | 0;", "\tLDD\ty\n\tSTD\tz\n"},
      {plain, "z = y | 0x8001;", "\tLDD\ty\n\tORAA\t#128\n\tORAB\t#1\n\tSTD\tz\n"},
      {plain, "z = y ^ 0x00FF;", "\tLDD\ty\n\tCOMB\n\tSTD\tz\n"},
      {plain, "z = y ^ 0x1234;", "\tLDD\ty\n\tEORA\t#18\n\tEORB\t#52\n\tSTD\tz\n"},
      // A is known to be 0 already
      {plain, "z = c & 3;", "\tCLRA\n\tLDAB\tc\n\tANDB\t#3\n\tSTD\tz\n"},
  });
}

TEST(Bitwise, MemoryAndStackOperands) {
  check_statements(decls, {
      {plain, "z = y & x;", "\tLDD\tx\n\tANDA\ty\n\tANDB\ty+1\n\tSTD\tz\n"},
      {plain, "z = *p | c;", "\tLDX\tp\n\tLDD\t0,X\n\tORAB\tc\n\tSTD\tz\n"},
      {plain, "z = *p & c;", "\tLDX\tp\n\tLDD\t0,X\n\tCLRA\n\tANDB\tc\n\tSTD\tz\n"},
      {locals, "z = c ^ l;", "\tTSX\n\tCLRA\n\tLDAB\tc\n\tEORA\t7,X\n\tEORB\t8,X\n\tSTD\tz\n"},
      {locals, "z = *p & k;", "\tTSX\n\tLDX\tp\n\tLDD\t0,X\n\tTSX\n\tCLRA\n\tANDB\t6,X\n\tSTD\tz\n"},
      {plain, "z = c | *p;", "\tCLRA\n\tLDAB\tc\n\tLDX\tp\n\tORAA\t0,X\n\tORAB\t1,X\n\tSTD\tz\n"},
      {plain, "z = *p & *cp;", "\tLDX\tp\n\tLDD\t0,X\n\tLDX\tcp\n\tCLRA\n\tANDB\t0,X\n\tSTD\tz\n"},
      {plain, "z = c & (y + 1);",
       "\tCLRA\n\tLDAB\tc\n\tPSHB\n\tPSHA\n\tLDD\ty\n\tADDD\t#1\n\tTSX\n\tANDA\t0,X\n\tANDB\t1,X\n"
       "\tINS\n\tINS\n\tSTD\tz\n"},
      // the right value's A is 0: AND leaves it so
      {plain, "z = *p & (d = c);",
       "\tLDX\tp\n\tLDD\t0,X\n\tPSHB\n\tPSHA\n\tCLRA\n\tLDAB\tc\n\tSTAB\td\n\tTSX\n\tANDB\t1,X\n\tINS\n"
       "\tINS\n\tSTD\tz\n"},
  });
}

TEST(Conditional, CharCondition) {
  check_statements(decls, {
      {plain, "z = c ? x : y;", "\tLDAB\tc\n\tBEQ\tL2\n\tLDD\tx\n\tJMP\tL3\nL2:\n\tLDD\ty\nL3:\n\tSTD\tz\n"},
  });
}
