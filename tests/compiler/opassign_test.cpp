// Compound assignment of ints and chars, the run-time operators, the comma and
// conditions as values, as exact lines: each case compiles one function and looks
// for its blocks of instruction lines, in order.
#include <gtest/gtest.h>

#include "codecheck.h"
#include "declrun.h"

namespace {

struct Case {
  const char *decls;                       // file-level declarations
  const char *body;                        // the body of f()
  std::vector<std::string> blocks;         // each a run of whole lines, in this order
  const char *absent = nullptr;            // a text that must not appear
  const char *once = nullptr;              // a text that must appear exactly once
};

std::string times(int n, const std::string &s) {
  std::string r;
  while (n-- > 0) r += s;
  return r;
}

void check(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    std::string src = std::string(c.decls) + "\nf()\n{\n" + c.body + "\n}\n";
    Compiled out = compile(src);
    EXPECT_EQ(out.run.status, 0) << src << out.run.out;
    std::string code = code_of(out.src);
    EXPECT_TRUE(has_blocks(code, c.blocks)) << src;
    if (c.once) {
      EXPECT_TRUE(has_once(code, c.once)) << src;
    }
    if (c.absent) {
      EXPECT_TRUE(lacks(code, c.absent)) << src;
    }
  }
}

}  // namespace

TEST(OpAssign, DirectPageWordsTakeAimOimEimPerByte) {
  check({
      {"direct int g;", "g &= 0x00F0; g ^= 0; g |= 0x0100;",
       {"\tAIM\t#0,g\n\tAIM\t#240,g+1\n\tOIM\t#1,g\n"}, "EIM"},
      {"direct int g; int y;", "y = (g |= 3);", {"\tOIM\t#3,g+1\n\tLDD\tg\n\tSTD\ty\n"}},
      {"direct int g;", "g ^= 0xFFFF;", {"\tEIM\t#255,g\n\tEIM\t#255,g+1\n"}},
  });
}

TEST(OpAssign, ConstantFormsThroughX) {
  const std::string lddx = "\tLDX\t#x\n\tLDD\t0,X\n";
  check({
      {"int x;", "x &= 0xFF00;", {"\tLDX\t#x\n\tCLR\t1,X\n"}, "AIM"},
      {"", "int x; x &= 0xFF00;", {"\tTSX\n\tCLR\t1,X\n"}, "AIM"},
      {"int x;", "x *= 7;", {lddx + "\tASLD\n\tASLD\n\tASLD\n\tSUBD\t0,X\n\tSTD\t0,X\n"}},
      {"int x;", "x *= 10; x /= 4;",
       {lddx + "\tASLD\n\tASLD\n\tADDD\t0,X\n\tASLD\n\tSTD\t0,X\n" + lddx +
        "\tASRA\n\tRORB\n\tASRA\n\tRORB\n\tSTD\t0,X\n"}},
      {"int x;", "x *= 0; x *= 256;",
       {"\tLDX\t#x\n\tCLRA\n\tCLRB\n\tSTD\t0,X\n\tLDX\t#x\n\tLDAA\t1,X\n\tCLRB\n\tSTD\t0,X\n"}},
      {"int x;", "x <<= 9; x <<= 16;",
       {lddx + "\tASLD\n\tTBA\n\tCLRB\n\tSTD\t0,X\n\tLDX\t#x\n\tCLRA\n\tCLRB\n\tSTD\t0,X\n"}},
      {"unsigned u;", "u /= 256; u >>= 8;",
       {"\tLDX\t#u\n\tLDAB\t0,X\n\tCLRA\n\tSTD\t0,X\n\tLDX\t#u\n\tLDD\t0,X\n\tTAB\n\tCLRA\n"
        "\tSTD\t0,X\n"}},
      {"int x, y;", "y = (x &= 3);",
       {"\tLDX\t#x\n\tCLR\t0,X\n\tAIM\t#3,1,X\n\tLDD\t0,X\n\tSTD\ty\n"}},
  });
}

TEST(OpAssign, MaskedBitTestsTakeTim) {
  check({
      {"direct char dc; int x;", "if ((dc & 8) == 0) x = 1;", {"\tTIM\t#8,dc\n\tBNE\tL#\n"}, "AND"},
      {"int x;", "char c; if ((c & 8) == 0) x = 1;", {"\tTIM\t#8,"}, "AND"},
      {"char c; int x;", "if ((c & 8) == 0) x = 1;", {"\tLDAB\tc\n\tANDB\t#8\n"}, "TIM"},
      {"int y, x;", "if ((y & 8) == 0) x = 1;", {"\tLDD\ty\n\tCLRA\n\tANDB\t#8\n"}, "TIM"},
  });
}

TEST(OpAssign, GeneralForms) {
  check({
      {"int x;", "x *= 11;",
       {"\tLDD\tx\n\tLDX\t#11\n\tEXTERN\t__mult16\n\tJSR\t__mult16\n\tSTD\tx\n"}},
      {"int x, y;", "x += y;", {"\tLDD\tx\n\tADDD\ty\n\tSTD\tx\n"}},
      {"int *p, y;", "*p -= y;",
       {"\tLDX\tp\n\tPSHX\n\tLDD\ty\n\tPULX\n\tSUBD\t0,X\n\tCOMA\n\tCOMB\n\tADDD\t#1\n"
        "\tSTD\t0,X\n"}},
      {"int *p, y;", "*p /= y;",
       {"\tLDX\tp\n\tPSHX\n\tLDD\ty\n\tPULX\n\tPSHX\n\tLDX\t0,X\n\tXGDX\n\tEXTERN\t__div16\n"
        "\tJSR\t__div16\n\tPULX\n\tSTD\t0,X\n"}},
      {"int *p, y;", "*p |= y;",
       {"\tLDX\tp\n\tPSHX\n\tLDD\ty\n\tPULX\n\tORAA\t0,X\n\tORAB\t1,X\n\tSTD\t0,X\n"}},
  });
}

TEST(RunTime, ShiftsByConstants) {
  check({
      {"int x, y;", "x = y << 0;",
       {"\tLDD\ty\n\tLDX\t#0\n\tEXTERN\t__lshift\n\tJSR\t__lshift\n\tSTD\tx\n"}},
      {"unsigned u, v;", "u = v >> 0;", {"\tLDD\tv\n\tSTD\tu\n"}},
      {"int x, y;", "x = y << 8; x = y << 20;",
       {"\tLDD\ty\n\tTBA\n\tCLRB\n\tSTD\tx\n\tLDD\ty\n\tCLRA\n\tCLRB\n\tSTD\tx\n"}},
      {"unsigned u, v;", "u = v >> 7; u = v >> 10;",
       {"\tLDD\tv\n\tASLD\n\tTAB\n\tLDAA\t#0\n\tROLA\n\tSTD\tu\n\tLDD\tv\n\tTAB\n\tCLRA\n"
        "\tLSRB\n\tLSRB\n\tSTD\tu\n"}},
      {"int x, y;", "x = y >> 3; x = y >> 5;",
       {"\tLDD\ty\n" + times(3, "\tASRA\n\tRORB\n") +
        "\tSTD\tx\n\tLDD\ty\n\tLDX\t#5\n\tEXTERN\t__rshift\n\tJSR\t__rshift\n\tSTD\tx\n"}},
  });
}

TEST(RunTime, DivideAndRemainderByConstants) {
  check({
      {"int x, y;", "x = y % 512; x = y % 256;",
       {"\tLDD\ty\n\tANDA\t#1\n\tSTD\tx\n\tLDD\ty\n\tCLRA\n\tANDB\t#255\n\tSTD\tx\n"}},
      {"unsigned u, v;", "u = v % 4;",
       {"\tLDD\tv\n\tLDX\t#4\n\tEXTERN\t__umod16\n\tJSR\t__umod16\n\tSTD\tu\n"}},
      {"int x, y;", "x = y / 64; x = y / 128;",
       {"\tLDD\ty\n" + times(6, "\tASRA\n\tRORB\n") +
        "\tSTD\tx\n\tLDD\ty\n\tLDX\t#128\n\tEXTERN\t__div16\n\tJSR\t__div16\n\tSTD\tx\n"}},
  });
}

TEST(RunTime, MultiplyForms) {
  check({
      {"char c; int x;", "x = c * 300; x = c * -1;",
       {"\tCLRA\n\tLDAB\tc\n\tLDX\t#300\n\tEXTERN\t__mult16\n\tJSR\t__mult16\n\tSTD\tx\n",
        "\tLDAB\tc\n\tLDX\t#65535\n\tJSR\t__mult16\n\tSTD\tx\n"}},
      {"int x;", "char a, b; x = a * b;", {"\tMUL\n\tSTD\tx\n"}, "__mult16"},
      {"char g; int x;", "char l; x = g * l;", {"\tLDAA\tg\n\tMUL\n\tSTD\tx\n"}, "__mult16"},
      {"char c, d; int x;", "x = c * d;", {"\tLDAB\tc\n\tLDAA\td\n\tMUL\n\tSTD\tx\n"}},
      {"int x, y;", "x = x * y; y = y * x;",
       {"\tEXTERN\t__mult16\n\tJSR\t__mult16\n\tSTD\tx\n", "\tJSR\t__mult16\n\tSTD\ty\n"},
       nullptr, "EXTERN\t__mult16"},
      {"int a, x; h() { return 7; }", "x = a / h();",
       {"\tJSR\t_h\n", "\tPSHB\n\tPSHA\n\tLDD\ta\n\tPULX\n\tEXTERN\t__div16\n\tJSR\t__div16\n"}},
  });
}

TEST(CharOpAssign, MemoryForms) {
  check({
      {"direct char dc;", "dc |= 4; dc |= 0;", {"\tOIM\t#4,dc\n"}, "\tLDAB\tdc\n"},
      {"direct char dc; int x;", "x = (dc |= 0);", {"\tCLRA\n\tLDAB\tdc\n\tSTD\tx\n"}},
      {"char c;", "c &= 0; c <<= 3; c >>= 9;",
       {"\tLDX\t#c\n\tCLR\t0,X\n\tASL\tc\n\tASL\tc\n\tASL\tc\n\tCLR\tc\n"}},
      {"char *q;", "*q >>= 12;", {"\tLDX\tq\n" + times(12, "\tLSR\t0,X\n")}},
      {"char c;", "c *= 16; c *= 3;",
       {"\tLDX\t#c\n" + times(4, "\tASL\t0,X\n") +
        "\tCLRA\n\tLDAB\tc\n\tLDAA\t#3\n\tMUL\n\tSTAB\tc\n"}},
      {"char c; int x;", "x = (c <<= 1);", {"\tASL\tc\n\tCLRA\n\tLDAB\tc\n\tSTD\tx\n"}},
  });
}

TEST(CharOpAssign, GeneralFormsGiveTheStoredByte) {
  check({
      {"char *q; int d;", "*q /= d;",
       {"\tLDX\tq\n\tPSHX\n\tLDD\td\n\tPULX\n\tPSHX\n\tPSHB\n\tPSHA\n\tLDAB\t0,X\n\tCLRA\n"
        "\tPULX\n\tEXTERN\t__div16\n\tJSR\t__div16\n\tPULX\n\tSTAB\t0,X\n"}},
      {"char c; int i;", "i = (c += 100);",
       {"\tCLRA\n\tLDAB\tc\n\tADDD\t#100\n\tSTAB\tc\n\tCLRA\n\tSTD\ti\n"}},
      {"char *q; int i;", "i = (*q -= 20);",
       {"\tSUBB\t0,X\n\tSBCA\t#0\n\tCOMA\n\tCOMB\n\tADDD\t#1\n\tSTAB\t0,X\n\tCLRA\n\tSTD\ti\n"}},
  });
}

TEST(CharOpAssign, ConditionsAsValues) {
  check({
      {"int a, b, x;", "x = (a < b);", {"\tLDD\t#0\n\tBRA\tL#\nL#:\n\tLDD\t#1\nL#:\n\tSTD\tx\n"}},
  });
}

// The look-up of a direct-page name leaves the lexer's identifier alone: a for loop's
// increment is compiled after its body, once the next statement's first name is read.
TEST(OpAssign, DirectLookupKeepsTheNextName) {
  Compiled c = compile(
      "direct char dc;\nint x;\nf() { int i; for (i = 0; i < 2; dc |= 1) x = 1; zork + 1; }\n");
  EXPECT_EQ(c.run.out.find(error_line(" undefined label (zork) ", 3)), 0u) << c.run.out;
}

// Trace comments under -Z, each with the code it explains.
TEST(OpAssign, TraceComments) {
  struct Trace { const char *decls, *body, *text; };
  const Trace cases[] = {
      {"direct int g;", "g &= 0x00F0;", ";** Gexpr2 \n;* ASSOP\n;* ASSOP CONST 46 240 1\n\tAIM\t#0,g\n"},
      {"direct char dc;", "dc |= 4;", ";** Gexpr2 \n;** Gexpr2 \n;* CASSOP 7 48\n;* DOR 1\n\tOIM\t#4,dc\n"},
      {"char c; int y;", "c += y;", ";* CASSOP 2 30\n;*check-0 2\n;** Gexpr2 \n"},
      {"int x, y;", "x = y << 20;", ";;;* check 6\n\tCLRA\n\tCLRB\n"},
      {"int x, y;", "x = y << 20;", ";* Binexpr 6\n"},
      {"int a, b, x;", "x = (a < b);", ";** Gexpr2 \n;*check*parser**;40\n"},
  };
  for (const Trace &t : cases) {
    std::string src = std::string(t.decls) + "\nf()\n{\n" + t.body + "\n}\n";
    Compiled c = compile(src, {"-Z"});
    EXPECT_NE(c.src.find(t.text), std::string::npos) << src << c.src;
  }
}
