// Addition and subtraction as exact statement text, by the class of each operand:
// constants, globals, locals, values through pointers, operands that need code of
// their own, and the constant handed back to be folded into n,X or a later ADDD.
#include <gtest/gtest.h>

#include "codecheck.h"

namespace {

const char *const decls =
    "int x, y, z; char c, d; int *p; char *cp; char s[10]; extern int g();";
// l at 7,X, k at 6,X, q at 4,X, cq at 2,X
const char *const locals = "f() { int l; char k; int *q; char *cq;";
// t at 2,X
const char *const array = "f() { char t[4];";
const char *const plain = "f() {";

}  // namespace

TEST(Addition, ConstantRightOperand) {
  check_statements(decls, {
      {plain, "z = y + 1;", "\tLDD\ty\n\tADDD\t#1\n\tSTD\tz\n"},
      {plain, "z = y + 0;", "\tLDD\ty\n\tSTD\tz\n"},
      // a zero low byte leaves B alone
      {plain, "z = y + 256;", "\tLDD\ty\n\tINCA\n\tSTD\tz\n"},
      {plain, "z = y + 0x300;", "\tLDD\ty\n\tADDA\t#3\n\tSTD\tz\n"},
      {plain, "z = y + 0x101;", "\tLDD\ty\n\tADDD\t#257\n\tSTD\tz\n"},
      {plain, "z = y + 255;", "\tLDD\ty\n\tADDD\t#255\n\tSTD\tz\n"},
      {plain, "z = y + 65535;", "\tLDD\ty\n\tADDD\t#65535\n\tSTD\tz\n"},
      {plain, "z = c + 256;", "\tCLRA\n\tLDAB\tc\n\tINCA\n\tSTD\tz\n"},
  });
}

TEST(Addition, MemoryRightOperand) {
  check_statements(decls, {
      // a word variable on the left goes to the right
      {plain, "z = x + y;", "\tLDD\ty\n\tADDD\tx\n\tSTD\tz\n"},
      {plain, "z = x + c;", "\tCLRA\n\tLDAB\tc\n\tADDD\tx\n\tSTD\tz\n"},
      {plain, "z = c + d;", "\tCLRA\n\tLDAB\tc\n\tADDB\td\n\tADCA\t#0\n\tSTD\tz\n"},
      {locals, "z = c + l;", "\tTSX\n\tCLRA\n\tLDAB\tc\n\tADDD\t7,X\n\tSTD\tz\n"},
      {locals, "z = c + k;", "\tTSX\n\tCLRA\n\tLDAB\tc\n\tADDB\t6,X\n\tADCA\t#0\n\tSTD\tz\n"},
      {locals, "z = x + k;", "\tTSX\n\tCLRA\n\tLDAB\t6,X\n\tADDD\tx\n\tSTD\tz\n"},
      {plain, "z = c + *p;", "\tCLRA\n\tLDAB\tc\n\tLDX\tp\n\tADDD\t0,X\n\tSTD\tz\n"},
      // X was lost: the end of the statement takes the frame copy again
      {locals, "z = c + *q;", "\tTSX\n\tCLRA\n\tLDAB\tc\n\tLDX\t4,X\n\tADDD\t0,X\n\tSTD\tz\n\tTSX\n"},
      {locals, "z = c + *cq;",
       "\tTSX\n\tCLRA\n\tLDAB\tc\n\tLDX\t2,X\n\tADDB\t0,X\n\tADCA\t#0\n\tSTD\tz\n\tTSX\n"},
  });
}

TEST(Addition, RightOperandNeedingCode) {
  check_statements(decls, {
      {plain, "cp = s + (y + 1);", "\tLDD\ty\n\tADDD\t#s\n\tADDD\t#1\n\tSTD\tcp\n"},
      {plain, "z = c + (y + 1);", "\tLDD\ty\n\tADDB\tc\n\tADCA\t#0\n\tADDD\t#1\n\tSTD\tz\n"},
      {locals, "z = k + (y + 1);", "\tTSX\n\tLDD\ty\n\tADDB\t6,X\n\tADCA\t#0\n\tADDD\t#1\n\tSTD\tz\n"},
      // both need code: the left value waits on the stack
      {plain, "z = *p + (y + 1);",
       "\tLDX\tp\n\tLDX\t0,X\n\tPSHX\n\tLDD\ty\n\tTSX\n\tADDD\t0,X\n\tADDD\t#1\n\tINS\n\tINS\n\tSTD\tz\n"},
      // the address of a local: the frame copy is added to D by the run-time routine
      {array, "cp = t + (y + 1);", "\tTSX\n\tLDD\ty\n\tEXTERN\t__adddx\n\tJSR\t__adddx\n\tADDD\t#3\n\tSTD\tcp\n"},
      // ... or, when the right value fits in B, by ABX
      {array, "*(t + (c + 1)) = d;", "\tTSX\n\tCLRA\n\tLDAB\tc\n\tABX\n\tLDAB\td\n\tSTAB\t3,X\n\tTSX\n"},
  });
}

// A constant part of the sum is handed back to the caller: added at the end of an
// outer sum, or used as the n of n,X.
TEST(Addition, DisplacementHandedBack) {
  check_statements(decls, {
      {plain, "z = (y + 5) + x;", "\tLDD\ty\n\tADDD\tx\n\tADDD\t#5\n\tSTD\tz\n"},
      // n,X reaches 0 to 255 only: a negative constant is added at once
      {plain, "z = (y + -5) + x;", "\tLDD\ty\n\tADDD\t#65531\n\tADDD\tx\n\tSTD\tz\n"},
      {plain, "z = s[y + 5];", "\tLDD\ty\n\tADDD\t#s\n\tXGDX\n\tCLRA\n\tLDAB\t5,X\n\tSTD\tz\n"},
      {plain, "z = s[y + -5];", "\tLDD\ty\n\tADDD\t#65531\n\tADDD\t#s\n\tXGDX\n\tCLRA\n\tLDAB\t0,X\n\tSTD\tz\n"},
      {plain, "z = (y + 255) + x;", "\tLDD\ty\n\tADDD\tx\n\tADDD\t#255\n\tSTD\tz\n"},
      {plain, "z = (y + 256) + x;", "\tLDD\ty\n\tINCA\n\tADDD\tx\n\tSTD\tz\n"},
      {plain, "*(p + y) = z;", "\tLDD\ty\n\tASLD\n\tADDD\tp\n\tXGDX\n\tLDD\tz\n\tSTD\t0,X\n"},
      {plain, "*(p + y + 1) = z;", "\tLDD\ty\n\tASLD\n\tADDD\tp\n\tXGDX\n\tLDD\tz\n\tSTD\t2,X\n"},
      {plain, "*(cp + y + 255) = c;", "\tLDD\ty\n\tADDD\tcp\n\tXGDX\n\tLDAB\tc\n\tSTAB\t255,X\n"},
      {plain, "*(cp + y + 256) = c;",
       "\tLDD\ty\n\tADDD\tcp\n\tXGDX\n\tXGDX\n\tADDD\t#256\n\tXGDX\n\tLDAB\tc\n\tSTAB\t0,X\n"},
  });
}

// The second argument of a call is built in X.
TEST(Addition, SumWantedInX) {
  const std::string call = "\tCLRA\n\tLDAB\tc\n\tJSR\t_g\n\tTSX\n";
  check_statements(decls, {
      {plain, "g(c, cp + 3);", ("\tLDX\tcp\n\tINX\n\tINX\n\tINX\n" + call).c_str()},
      {plain, "g(c, cp + 4);", ("\tLDX\tcp\n\tXGDX\n\tADDD\t#4\n\tXGDX\n" + call).c_str()},
      {plain, "g(c, cp + -2);", ("\tLDX\tcp\n\tDEX\n\tDEX\n" + call).c_str()},
      {plain, "g(c, y + x);", ("\tLDD\tx\n\tADDD\ty\n\tXGDX\n" + call).c_str()},
      {plain, "g(c, s + d);", ("\tLDX\t#s\n\tLDAB\td\n\tABX\n" + call).c_str()},
  });
}

TEST(Subtraction, ByRightOperand) {
  const std::string set = "\tEXTERN\t__SET__\n\n\tSTD\t__SET__\n";
  check_statements(decls, {
      {plain, "z = y - x;", "\tLDD\ty\n\tSUBD\tx\n\tSTD\tz\n"},
      {plain, "z = cp - &c;", "\tLDD\tcp\n\tSUBD\t#c\n\tSTD\tz\n"},
      {locals, "z = y - l;", "\tTSX\n\tLDD\ty\n\tSUBD\t7,X\n\tSTD\tz\n"},
      {locals, "z = y - *q;", "\tTSX\n\tLDD\ty\n\tLDX\t4,X\n\tSUBD\t0,X\n\tSTD\tz\n\tTSX\n"},
      // a char subtrahend borrows from A, and the flags are set from all of D
      {plain, "z = y - c;", ("\tLDD\ty\n\tSUBB\tc\n\tSBCA\t#0\n" + set + "\tSTD\tz\n").c_str()},
      {locals, "z = y - k;", ("\tTSX\n\tLDD\ty\n\tSUBB\t6,X\n\tSBCA\t#0\n" + set + "\tSTD\tz\n").c_str()},
      {plain, "z = y - *cp;",
       ("\tLDD\ty\n\tLDX\tcp\n\tSUBB\t0,X\n\tSBCA\t#0\n" + set + "\tSTD\tz\n").c_str()},
      {plain, "z = c - d;", ("\tCLRA\n\tLDAB\tc\n\tSUBB\td\n\tSBCA\t#0\n" + set + "\tSTD\tz\n").c_str()},
      {plain, "z = y - (x + 1);",
       "\tLDD\tx\n\tADDD\t#1\n\tPSHB\n\tPSHA\n\tLDD\ty\n\tTSX\n\tSUBD\t0,X\n\tINS\n\tINS\n\tSTD\tz\n"},
      {plain, "g(c, cp - d);",
       "\tLDD\tcp\n\tSUBB\td\n\tSBCA\t#0\n\tXGDX\n\tCLRA\n\tLDAB\tc\n\tJSR\t_g\n\tTSX\n"},
  });
}

TEST(Subtraction, Constants) {
  check_statements(decls, {
      {plain, "z = y - 5;", "\tLDD\ty\n\tSUBD\t#5\n\tSTD\tz\n"},
      // the load already set N and Z from D
      {plain, "z = y - 0;", "\tLDD\ty\n\tSTD\tz\n"},
      // a char's value used further: all 16 bits
      {plain, "z = c - 5;", "\tCLRA\n\tLDAB\tc\n\tSUBD\t#5\n\tSTD\tz\n"},
      // the subtraction is the whole statement: only B
      {plain, "c - 5;", "\tCLRA\n\tLDAB\tc\n\tSUBB\t#5\n"},
      {plain, "c - 255;", "\tCLRA\n\tLDAB\tc\n\tSUBB\t#255\n"},
      {plain, "c - 256;", "\tCLRA\n\tLDAB\tc\n\tSUBD\t#256\n"},
      {plain, "c - d;", "\tCLRA\n\tLDAB\tc\n\tSUBB\td\n"},
  });
}
