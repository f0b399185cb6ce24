// Exact code of access through pointers, the char at *p, address-of, negation,
// complement, increments and decrements and multiply or divide by constants.
#include <gtest/gtest.h>

#include "codecheck.h"
#include "declrun.h"

namespace {

// One statement compiled inside a function: the declarations before it, the
// function head up to and including its locals, the statement, and its code.
// An empty statement before the case takes the prologue, so the text between
// the statement's echo line and the next echo line is the statement's own code.
struct Case {
  const char *decls, *head, *stmt, *code;
  bool exact;  // the whole text of the statement, else a block within it
};

void check(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    std::string code = statement_code(c.decls, c.head, c.stmt);
    if (c.exact) EXPECT_EQ(code, c.code) << c.decls << " | " << c.head << " | " << c.stmt;
    else EXPECT_NE(code.find(c.code), std::string::npos) << c.stmt << "\n" << code;
  }
}

}  // namespace

TEST(PointerAccess, WordsThroughPointers) {
  check({
      {"int *gp;", "f() {", "return *gp;", "\tLDX\tgp\n\tLDD\t0,X\n", true},
      {"int *gp;\nchar c;", "f() {", "c = *gp;", "\tLDX\tgp\n\tLDAB\t1,X\n", false},
      {"", "f(p) int *p; {", "return p[3];", "\tTSX\n\tLDX\t0,X\n\tLDD\t6,X\n", true},
      {"", "f(p) int *p; {", "return p[200];",
       "\tTSX\n\tLDD\t0,X\n\tADDD\t#400\n\tXGDX\n\tLDD\t0,X\n", true},
      {"int a[10];\nint i;", "f() {", "return a[i];",
       "\tLDD\ti\n\tASLD\n\tADDD\t#a\n\tXGDX\n\tLDD\t0,X\n", true},
      // the displacement of i + 1, doubled, becomes the n of n,X
      {"int a[10];\nint i;", "f() {", "return a[i + 1];",
       "\tLDD\ti\n\tASLD\n\tADDD\t#a\n\tXGDX\n\tLDD\t2,X\n", true},
  });
}

TEST(PointerAccess, PostStepOfWordPointers) {
  check({
      {"", "f(p) int *p; {", "return *p++;",
       "\tTSX\n\tLDD\t0,X\n\tPSHB\n\tPSHA\n\tADDD\t#2\n\tSTD\t0,X\n\tPULX\n\tLDD\t0,X\n", true},
      {"", "f(p) int *p; {", "return *p--;",
       "\tTSX\n\tLDD\t0,X\n\tSUBD\t#2\n\tSTD\t0,X\n\tXGDX\n\tLDD\t2,X\n", true},
      {"int *gp;", "f() {", "return *gp++;",
       "\tLDX\tgp\n\tLDD\t0,X\n\tINX\n\tINX\n\tSTX\tgp\n", true},
      // wanted in X: the old pointer is loaded, not the stepped one
      {"", "f(pp) int **pp; {", "return **pp++;",
       "\tTSX\n\tLDD\t0,X\n\tPSHB\n\tPSHA\n\tADDD\t#2\n\tSTD\t0,X\n\tPULX\n\tLDX\t0,X\n"
       "\tLDD\t0,X\n", true},
      {"int **gpp;", "f() {", "return **gpp++;",
       "\tLDX\tgpp\n\tINX\n\tINX\n\tSTX\tgpp\n\tDEX\n\tDEX\n\tLDX\t0,X\n\tLDD\t0,X\n", true},
      {"int **gpp;", "f() {", "return **gpp--;",
       "\tLDX\tgpp\n\tDEX\n\tDEX\n\tSTX\tgpp\n\tLDX\t2,X\n\tLDD\t0,X\n", true},
      {"char **cpp;", "f() {", "return **cpp++;",
       "\tLDX\tcpp\n\tINX\n\tINX\n\tSTX\tcpp\n\tDEX\n\tDEX\n\tLDX\t0,X\n\tCLRA\n\tLDAB\t0,X\n",
       true},
  });
}

// The seventh parameter of a function with 240 bytes of locals lies at 256,X.
TEST(PointerAccess, LongFrameOffsets) {
  const char *head =
      "f(a, b, c, d, e, g, p) int a, b, c, d, e, g; char *p; { char big[240];";
  const char *whead = "f(a, b, c, d, e, g, p) int a, b, c, d, e, g, *p; { char big[240];";
  check({
      {"", whead, "return *p;",
       "\tTSX\n\tPSHB\n\tPSHA\n\tLDD\t#256\n\tEXTERN\t__addxd\n\tJSR\t__addxd\n\tPULA\n\tPULB\n"
       "\tLDX\t0,X\n\tLDD\t0,X\n", true},
      {"", head, "return *p++;",
       "\tTSX\n\tLDD\t#256\n\tEXTERN\t__addxd\n\tJSR\t__addxd\n\tLDD\t0,X\n\tADDD\t#1\n"
       "\tSTD\t0,X\n\tXGDX\n\tDEX\n\tCLRA\n\tLDAB\t0,X\n\tTSX\n", true},
  });
}

TEST(CharIndirection, PointerForms) {
  check({
      {"char *gp;", "f() {", "return *gp;", "\tCLRA\n\tLDX\tgp\n\tLDAB\t0,X\n", true},
      {"", "f(p) char *p; {", "return *p++;",
       "\tTSX\n\tLDD\t0,X\n\tADDD\t#1\n\tSTD\t0,X\n\tXGDX\n\tDEX\n\tCLRA\n\tLDAB\t0,X\n\tTSX\n",
       true},
      {"", "f(p) char *p; {", "return *p--;",
       "\tTSX\n\tLDD\t0,X\n\tSUBD\t#1\n\tSTD\t0,X\n\tXGDX\n\tCLRA\n\tLDAB\t1,X\n\tTSX\n", true},
      {"char *gp;", "f() {", "return *gp++;",
       "\tCLRA\n\tLDX\tgp\n\tLDAB\t0,X\n\tINX\n\tSTX\tgp\n", true},
      {"", "f(p) char *p; {", "return p[3];", "\tTSX\n\tLDX\t0,X\n\tCLRA\n\tLDAB\t3,X\n", true},
      {"", "f(p) char *p; {", "return p[300];",
       "\tTSX\n\tLDX\t0,X\n\tXGDX\n\tADDD\t#300\n\tXGDX\n\tCLRA\n\tLDAB\t0,X\n", true},
  });
}

TEST(CharIndirection, IndexedGlobalArrays) {
  check({
      {"char buf[10];", "f() { char i;", "return buf[i];",
       "\tCLRA\n\tTSX\n\tLDAB\t0,X\n\tADDD\t#buf\n\tXGDX\n\tCLRA\n\tLDAB\t0,X\n", true},
      {"char buf[10];\nint i;", "f() {", "return buf[i];",
       "\tLDD\t#buf\n\tADDD\ti\n\tXGDX\n\tCLRA\n\tLDAB\t0,X\n", true},
      {"char buf[10];\nchar gc;", "f() {", "return buf[gc];",
       "\tLDX\t#buf\n\tPSHB\n\tLDAB\tgc\n\tABX\n\tPULB\n\tCLRA\n\tLDAB\t0,X\n", true},
      {"char buf[10];\nchar gc;", "f() {", "return buf[gc++];",
       "\tLDX\t#buf\n\tCLRA\n\tLDAB\tgc\n\tINC\tgc\n\tABX\n\tLDAB\t0,X\n", true},
  });
}

TEST(UnaryOperators, NegationAndComplement) {
  check({
      {"int x;", "f() {", "return -x;", "\tLDD\tx\n\tCOMA\n\tCOMB\n\tADDD\t#1\n", true},
      {"int x;", "f() {", "return *~x;", "\tLDD\tx\n\tCOMA\n\tCOMB\n\tXGDX\n\tLDD\t0,X\n", true},
      // COMB sets N and Z from B alone, so the truth test stores D first
      {"int x;", "f() {", "if (~x) ;",
       "\tLDD\tx\n\tCOMA\n\tCOMB\n\tEXTERN\t__SET__\n\n\tSTD\t__SET__\n\tBEQ\tL", false},
  });
}

TEST(Increments, WordsValueUsedAndNot) {
  check({
      {"int i;", "f() {", "i++;", "\tLDX\ti\n\tINX\n\tSTX\ti\n", true},
      {"int i;", "f() {", "return i++;", "\tLDX\ti\n\tINX\n\tSTX\ti\n\tDEX\n\tXGDX\n", true},
      {"int i;", "f() {", "return ++i;", "\tLDX\ti\n\tINX\n\tSTX\ti\n\tXGDX\n", true},
      {"int i;", "f() {", "return i--;", "\tLDX\ti\n\tDEX\n\tSTX\ti\n\tINX\n\tXGDX\n", true},
      {"int *gp;", "f() {", "gp++;", "\tLDD\tgp\n\tADDD\t#2\n\tSTD\tgp\n", true},
      {"int *gp;", "f() {", "return gp++;", "\tLDD\tgp\n\tADDD\t#2\n\tSTD\tgp\n\tSUBD\t#2\n", true},
      {"", "f() { int x;", "x++;", "\tTSX\n\tLDD\t0,X\n\tADDD\t#1\n\tSTD\t0,X\n", true},
      {"", "f() { int x;", "return x++;",
       "\tTSX\n\tLDD\t0,X\n\tADDD\t#1\n\tSTD\t0,X\n\tSUBD\t#1\n", true},
      {"", "f() { int x;", "return x--;",
       "\tTSX\n\tLDD\t0,X\n\tSUBD\t#1\n\tSTD\t0,X\n\tADDD\t#1\n", true},
  });
}

TEST(Increments, Chars) {
  check({
      {"char c;", "f() {", "c++;", "\tINC\tc\n", true},
      {"char c;", "f() {", "return --c;", "\tCLRA\n\tDEC\tc\n\tLDAB\tc\n", true},
      {"char c;", "f() {", "return c++;", "\tCLRA\n\tLDAB\tc\n\tINC\tc\n", true},
      {"", "f() { char c;", "return ++c;", "\tTSX\n\tCLRA\n\tINC\t0,X\n\tLDAB\t0,X\n", true},
  });
}

TEST(ConstantMultiplyDivide, Forms) {
  check({
      {"int x;", "f() {", "return x * 0;", "\tCLRA\n\tCLRB\n", true},
      {"int x;", "f() {", "return x * 8;", "\tLDD\tx\n\tASLD\n\tASLD\n\tASLD\n", true},
      {"int x;", "f() {", "return x * 256;", "\tLDD\tx\n\tTBA\n\tCLRB\n", true},
      {"int x;", "f() {", "return x * 64;",
       "\tLDD\tx\n\tASLD\n\tASLD\n\tASLD\n\tASLD\n\tASLD\n\tASLD\n", true},
      {"char c;", "f() {", "return c * 10;", "\tCLRA\n\tLDAB\tc\n\tLDAA\t#10\n\tMUL\n", true},
      {"char c;", "f() {", "return c * 257;", "\tCLRA\n\tLDAB\tc\n\tTBA\n", true},
      {"int x;", "f() {", "return x * 10;",
       "\tLDD\tx\n\tLDX\t#10\n\tEXTERN\t__mult16\n\tJSR\t__mult16\n", true},
      {"int x;", "f() {", "return (x + 5) * 4;", "\tLDD\tx\n\tASLD\n\tASLD\n\tADDD\t#20\n", true},
      {"unsigned u;", "f() {", "return u / 32;", "\tLDD\tu\n\tLSRD\n\tLSRD\n\tLSRD\n\tLSRD\n\tLSRD\n",
       true},
      {"int x;", "f() {", "return x / 4;", "\tLDD\tx\n\tASRA\n\tRORB\n\tASRA\n\tRORB\n", true},
  });
}

// Faults of the written forms, mended.
TEST(ConstantMultiplyDivide, Mends) {
  check({
      // a left operand with an effect is evaluated before the product 0
      {"int i;", "f() {", "return i++ * 0;",
       "\tLDX\ti\n\tINX\n\tSTX\ti\n\tDEX\n\tXGDX\n\tCLRA\n\tCLRB\n", true},
      // in B the displacement of the operand is added, not handed back
      {"char c;\nint x;", "f() {", "c = (x + 5) * 4;", "\tLDD\tx\n\tASLD\n\tASLD\n\tADDD\t#20\n",
       false},
  });
}

// The trace comments of these forms: every one under -Z, none of them under -X.
TEST(PointerOpsTrace, CommentsUnderZ) {
  struct T { const char *src, *line; } cases[] = {
      {"f(p) int *p; {\nreturn *p++;\n}\n", ";* PT 2 4 \n;* REGMGR mode= UGET"},
      {"f(p) int *p; {\nreturn *p++;\n}\n", ";* Lsize -2 e2 2 mo 2\n"},
      {"f(p) int *p; {\nreturn *p;\n}\n", ";* READ INDIRECT RLVAR \n"},
      {"f(p) char *p; {\nreturn *p++;\n}\n", ";* Lsize -2 e3 2\n"},
      {"int x;\nf() {\nreturn x * 8;\n}\n", ";* Trace MUL/UMUL \n"},
      {"int x;\nf() {\nreturn &x;\n}\n", ";* ADDRE__SS 1 x \n"},
      {"int x, y;\nf() {\nreturn x + y;\n}\n", ";* gexpr defa 30 1\n"},
      {"char b[4];\nf() { int i, j;\nreturn b[i - j];\n}\n", ";* Xdeff 31\n"},
      {"f() { int i;\ni++;\n}\n", ";* Lsize 0 e2 0\n"},
  };
  for (const T &t : cases) {
    Compiled z = compile(t.src, {"-Z"});
    EXPECT_NE(z.src.find(t.line), std::string::npos) << t.src;
    Compiled x = compile(t.src, {"-X"});
    EXPECT_EQ(x.src.find(t.line), std::string::npos) << t.src;
  }
  Compiled z = compile("f() { int i;\ni++;\n}\n", {"-Z"});
  EXPECT_NE(z.run.out.find("Base Pointer Bugs before V1.984"), std::string::npos);
}
