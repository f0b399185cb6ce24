// Equality tests by subtraction, as exact statement text: in conditions, where the
// branch follows at once, and as values 0 or 1. The byte forms apply to a value whose
// high byte is known to be 0, inside a larger statement; operands are exchanged when
// only the left one can be the memory operand.
#include <gtest/gtest.h>

#include "codecheck.h"

namespace {

const char *const decls = "int x, y, z; char c, d; int *p; char *cp; extern int g();";
// l at 7,X, k at 6,X, q at 4,X, cq at 2,X
const char *const locals = "f() { int l; char k; int *q; char *cq;";
const char *const plain = "f() {";
const std::string set = "\tEXTERN\t__SET__\n\n\tSTD\t__SET__\n";

// An if with an empty then-part: the test and its branch to L2 (the label follows
// the next line, read to look for an else).
std::string test(const std::string &code, const char *branch = "BNE") {
  return code + "\t" + branch + "\tL2\n";
}

}  // namespace

TEST(Equality, Constants) {
  check_statements(decls, {
      {plain, "if (x == 3) ;", test("\tLDD\tx\n\tSUBD\t#3\n").c_str()},
      {plain, "if (x == 65535) ;", test("\tLDD\tx\n\tSUBD\t#65535\n").c_str()},
      // the load set N and Z from D already
      {plain, "if (x == 0) ;", test("\tLDD\tx\n").c_str()},
      {plain, "if (x != 0) ;", test("\tLDD\tx\n", "BEQ").c_str()},
      // A is 0: the byte forms
      {plain, "if (c == 0) ;", test("\tCLRA\n\tLDAB\tc\n").c_str()},
      {plain, "if (c == 1) ;", test("\tCLRA\n\tLDAB\tc\n\tDECB\n").c_str()},
      {plain, "if (c == 255) ;", test("\tCLRA\n\tLDAB\tc\n\tINCB\n").c_str()},
      {plain, "if (c != 100) ;", test("\tCLRA\n\tLDAB\tc\n\tSUBB\t#100\n", "BEQ").c_str()},
      {plain, "if (c == 256) ;", test("\tCLRA\n\tLDAB\tc\n\tSUBD\t#256\n").c_str()},
      {plain, "if ((y & 8) == 0) ;", test("\tLDD\ty\n\tCLRA\n\tANDB\t#8\n").c_str()},
      // a masked char against 0: one bit test, no accumulator
      {locals, "if ((k & 8) == 0) ;", test("\tTSX\n\tTIM\t#8,6,X\n").c_str()},
  });
}

// A for condition is a statement of one comparison: a constant takes all of D.
TEST(Equality, SingleComparison) {
  check_statements(decls, {
      {plain, "for (; c == 1;) ;", "L3:\n\tCLRA\n\tLDAB\tc\n\tSUBD\t#1\n\tBNE\tL2\n"},
      // ... while a char from memory is compared as a byte
      {plain, "for (; c == d;) ;", "L3:\n\tCLRA\n\tLDAB\tc\n\tSUBB\td\n\tBNE\tL2\n"},
      {plain, "for (; c == *cp;) ;", "L3:\n\tCLRA\n\tLDAB\tc\n\tLDX\tcp\n\tSUBB\t0,X\n\tBNE\tL2\n"},
  });
}

TEST(Equality, MemoryOperands) {
  check_statements(decls, {
      {plain, "if (x == y) ;", test("\tLDD\tx\n\tSUBD\ty\n").c_str()},
      {plain, "if (p == &x) ;", test("\tLDD\tp\n\tSUBD\t#x\n").c_str()},
      {locals, "if (x == l) ;", test("\tLDD\tx\n\tTSX\n\tSUBD\t7,X\n").c_str()},
      {plain, "if (x == *p) ;", test("\tLDD\tx\n\tLDX\tp\n\tSUBD\t0,X\n").c_str()},
      // X is taken again before the branch
      {locals, "if (x == *q) ;", test("\tLDD\tx\n\tTSX\n\tLDX\t4,X\n\tSUBD\t0,X\n\tTSX\n").c_str()},
      // a char from memory: the high byte of an int takes part through SBCA
      {plain, "if (x == c) ;", test("\tLDD\tx\n\tSUBB\tc\n\tSBCA\t#0\n" + set).c_str()},
      {locals, "if (x == k) ;", test("\tLDD\tx\n\tTSX\n\tSUBB\t6,X\n\tSBCA\t#0\n" + set).c_str()},
      {plain, "if (x == *cp) ;", test("\tLDD\tx\n\tLDX\tcp\n\tSUBB\t0,X\n\tSBCA\t#0\n" + set).c_str()},
      // a char against a char, inside a larger statement, takes SBCA as well
      {plain, "if (c == d) ;", test("\tCLRA\n\tLDAB\tc\n\tSUBB\td\n\tSBCA\t#0\n" + set).c_str()},
      {locals, "if (c == k) ;", test("\tCLRA\n\tLDAB\tc\n\tTSX\n\tSUBB\t6,X\n\tSBCA\t#0\n" + set).c_str()},
      {locals, "if (c == *cq) ;",
       test("\tCLRA\n\tLDAB\tc\n\tTSX\n\tLDX\t2,X\n\tSUBB\t0,X\n\tSBCA\t#0\n" + set + "\tTSX\n").c_str()},
  });
}

TEST(Equality, ExchangedAndStackOperands) {
  check_statements(decls, {
      {plain, "if (x == *p + 1) ;", test("\tLDX\tp\n\tLDD\t0,X\n\tADDD\t#1\n\tSUBD\tx\n").c_str()},
      {plain, "if (g(x) == y) ;", test("\tLDD\tx\n\tJSR\t_g\n\tTSX\n\tSUBD\ty\n").c_str()},
      {plain, "if (c == *p + 1) ;",
       test("\tLDX\tp\n\tLDD\t0,X\n\tADDD\t#1\n\tSUBB\tc\n\tSBCA\t#0\n" + set).c_str()},
      {plain, "if (x + 1 == y + 2) ;",
       test("\tLDD\ty\n\tADDD\t#2\n\tPSHB\n\tPSHA\n\tLDD\tx\n\tADDD\t#1\n\tTSX\n\tSUBD\t0,X\n\tINS\n"
            "\tINS\n").c_str()},
  });
}

// As a value: branch to the 1 when the condition holds. The BRA over it is not a
// jump the label knows of, so the 1 is loaded from what the fall-through path left;
// after a != that fell through, D is known to be 0 already.
TEST(Equality, AsValues) {
  check_statements(decls, {
      {plain, "z = (x == 3);",
       "\tLDD\tx\n\tSUBD\t#3\n\tBEQ\tL2\n\tLDD\t#0\n\tBRA\tL3\nL2:\n\tLDD\t#1\nL3:\n\tSTD\tz\n"},
      {plain, "z = (x != 3);", "\tLDD\tx\n\tSUBD\t#3\n\tBNE\tL2\n\tBRA\tL3\nL2:\n\tLDD\t#1\nL3:\n\tSTD\tz\n"},
      {plain, "z = (c == 1);",
       "\tCLRA\n\tLDAB\tc\n\tDECB\n\tBEQ\tL2\n\tLDAB\t#0\n\tBRA\tL3\nL2:\n\tLDAB\t#1\nL3:\n\tSTD\tz\n"},
  });
}
