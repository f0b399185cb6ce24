// Function definitions, statements, conditions, loads and calls: the lines they write.
#include <gtest/gtest.h>

#include <algorithm>

#include "codecheck.h"
#include "declrun.h"

TEST(Function, EmptyFunctionSetsTheFlagsAndReturns) {
  Compiled c = compile("f() { }\n");
  EXPECT_EQ(function_lines(c.src, "f"),
            (Lines{"_f:", "\tPSHX", "L1:", "\tEXTERN\t__SET__", "", "\tSTD\t__SET__", "\tPULX",
                   "\tRTS"}));
  EXPECT_NE(c.src.find("\tGLOBAL\t_f\n_f:\n"), std::string::npos);
  EXPECT_NE(c.src.find(";* Function <f>\n;* Executive step count 0\n"
                       ";* Used stack size ===4 Byte===\n\tPAGE\n"),
            std::string::npos);
}

// Only jumps reach the end of the loop; the decrement through X left the flags telling
// nothing of D, so the function sets them before it returns.
TEST(Function, LoopEndingInAJumpStoresTheFlags) {
  Compiled c = compile("int i;\nf() { while (i) i--; }\n");
  EXPECT_EQ(function_lines(c.src, "f"),
            (Lines{"_f:", "\tPSHX", "L3:", "\tLDD\ti", "\tBEQ\tL2", "\tLDX\ti", "\tDEX",
                   "\tSTX\ti", "\tJMP\tL3", "L2:", "L1:", "\tEXTERN\t__SET__", "",
                   "\tSTD\t__SET__", "\tPULX", "\tRTS"}));
}

TEST(Function, ParameterReturnedForSpeedAndForSize) {
  const char *src = "g(a) int a; { return a; }\n";
  Lines speed = compiled_function(src, "g");
  Lines size = compiled_function(src, "g", {"-O"});
  Lines head = {"_g:", "\tPSHX", "\tPSHB", "\tPSHA", "\tTSX", "\tLDD\t0,X"};
  EXPECT_TRUE(in_order(speed, head));
  EXPECT_TRUE(in_order(size, head));
  Lines tail_speed(speed.end() - 4, speed.end());
  Lines tail_size(size.end() - 3, size.end());
  EXPECT_EQ(tail_speed, (Lines{"\tINS", "\tINS", "\tPULX", "\tRTS"}));
  EXPECT_EQ(tail_size, (Lines{"\tPULX", "\tPULX", "\tRTS"}));
}

TEST(Function, InterruptFunctionAndTheOneAfterIt) {
  Compiled c = compile("interrupt h() { }\nj() { }\n");
  Lines h = function_lines(c.src, "h");
  EXPECT_EQ(count(h, "\tPSHX"), 0u);
  EXPECT_EQ(h.back(), "\tRTI");
  EXPECT_NE(c.src.find(";* Function <h>\n;* Executive step count 0\n;* Used stack size ===7 Byte==="),
            std::string::npos);
  Lines j = function_lines(c.src, "j");
  EXPECT_EQ(j[1], "\tPSHX");
  EXPECT_EQ(j.back(), "\tRTS");
}

TEST(Function, FramesOfLocals) {
  struct Case {
    const char *src;
    std::vector<std::string> options;
    Lines prologue, epilogue;
  } cases[] = {
      {"m() { int a, b; }", {}, {"_m:", "\tPSHX", "\tTSX", "\tDES", "\tDES", "\tDES", "\tDES", "\tPSHX"},
       {"\tPULX", "\tTXS", "\tPULX", "\tRTS"}},
      {"m() { int a, b; }", {"-O"},
       {"_m:", "\tPSHX", "\tEXTERN\t__flm0", "\tJSR\t__flm0", "\tDB\t4"},
       {"\tPULX", "\tTXS", "\tPULX", "\tRTS"}},
      {"m() { char a[20]; }", {},
       {"_m:", "\tPSHX", "\tTSX", "\tXGDX", "\tTSX", "\tXGDX", "\tSUBD\t#20", "\tXGDX", "\tTXS",
        "\tPSHB", "\tPSHA"},
       {"\tPULX", "\tTXS", "\tPULX", "\tRTS"}},
      {"m(p) int p; { char a[20]; }", {"-O"},
       {"_m:", "\tPSHX", "\tTSX", "\tPSHB", "\tPSHA", "\tEXTERN\t__flm1", "\tJSR\t__flm1", "\tDB\t20"},
       {"\tPULX", "\tTXS", "\tPULX", "\tRTS"}},
      {"m() { char a; }", {}, {"_m:", "\tPSHX", "\tDES"}, {"\tINS", "\tPULX", "\tRTS"}},
      {"m() { int a; }", {"-O"}, {"_m:", "\tPSHX", "\tDES", "\tDES"}, {"\tPULX", "\tPULX", "\tRTS"}},
  };
  for (const Case &c : cases) {
    Lines have = compiled_function(c.src, "m", c.options);
    ASSERT_GE(have.size(), c.prologue.size() + c.epilogue.size()) << c.src;
    Lines first(have.begin(), have.begin() + c.prologue.size());
    EXPECT_EQ(first, c.prologue) << c.src;
    Lines last(have.end() - c.epilogue.size(), have.end());
    EXPECT_EQ(last, c.epilogue) << c.src;
  }
}

TEST(Function, ParameterOffsets) {
  struct Case { const char *src, *load; } cases[] = {
      {"k(a, b, c) int a, b, c; { return a; }", "\tLDD\t0,X"},
      {"k(a, b, c) int a, b, c; { return b; }", "\tLDD\t2,X"},
      {"k(a, b, c) int a, b, c; { return c; }", "\tLDD\t6,X"},
      {"k(a, b, c) int a, b, c; { int y; return c; }", "\tLDD\t8,X"},
      {"k(a, b, c) int a, b, c; { int y, z; return a; }", "\tLDD\t6,X"},
      {"k(a, b, c) int a, b, c; { char y[3]; return c; }", "\tLDD\t11,X"},
  };
  for (const Case &c : cases) EXPECT_TRUE(in_order(compiled_function(c.src, "k"), {c.load})) << c.src;
}

TEST(Function, LocalValueMap) {
  Compiled c = compile("k(a, b) int a, b; { int y; }\n");
  EXPECT_NE(c.src.find(";** Local value mapping information \n;** y\tEQU\t0\n;** b\tEQU\t4\n;** a\tEQU\t2\n"),
            std::string::npos)
      << c.src;
}

TEST(Function, CalledButNeverDefined) {
  Scratch s;
  s.write("m.c", "main() { foo(1); bar(); }\nbar() { }\n");
  RunResult r = s.tovik({"m"});
  EXPECT_EQ(r.status, 0);
  std::string src = s.read("m.src");
  EXPECT_NE(src.find("\tJSR\t_foo\n"), std::string::npos);
  EXPECT_NE(src.find("\tEXTERN\t_foo\n"), std::string::npos);
  EXPECT_EQ(src.find("\tEXTERN\t_bar\n"), std::string::npos);
  EXPECT_NE(r.out.find("Warning No Declared Functions are founded!\n"), std::string::npos);
  EXPECT_EQ(s.read("m.rex"), "/** External referlence List **/\nextern\tfoo();\n");
}

TEST(Function, Errors) {
  struct Case { const char *src, *msg; int line; } cases[] = {
      {"f() { char a[241]; }\n", "amount of local variable & argument is over", 1},
      {"static int f() { }\n", "Declare 19 error at assign", 1},
      {"f() { y + 1; }\n", " undefined label (y) ", 1},
      {"f() { int i; i(); }\n", " 24Expression error ", 1},
      {"f() { &5; }\n", " 5Expression error 7", 1},
      {"f() { sizeof x; }\n", " sizeof Expression error ", 1},
      {"f() { int a[3]; a = 1; }\n", " 13 Illegal assgin Expression error ", 1},
      {"f() { int x; switch (x) { default: ; default: ; } }\n", " Unmatched Default Exist ", 1},
      {"f() { int x; switch (x) { default: ; case 1: ; } }\n", " Case after Default ", 1},
      {"f() { int x; switch (x) { case x: ; } }\n", "Not Constant", 1},
      {"f() { goto 3; }\n", " goto Label not identical ", 1},
      {"int v;\nf() { goto v; }\n", " Goto label error ", 2},
      {"f() { int x; x: ; }\n", " Miss use label ", 1},
      {"f() { do ; until (1); }\n", " Do while statement format error ", 1},
      {"f() { for x; }\n", " For statement format error ", 1},
      {"f() { 4 / 0; }\n", " 16Expression error ", 1},
      {"f() { 7 % 0; }\n", " 17Expression error ", 1},
  };
  for (const Case &c : cases) {
    Compiled r = compile(std::string(c.src) + "int end;\n");
    EXPECT_EQ(r.run.out, error_line(c.msg, c.line)) << c.src;
    EXPECT_EQ(r.run.status, 1) << c.src;
  }
  Compiled ok = compile("f() { char a[240]; }\n");
  EXPECT_EQ(ok.run.status, 0);
}

// An if without else takes one label number and the return label one more: 48 of
// them fill the 49 numbers of a function, the 49th if is one error on its own line.
TEST(Function, FortyEightIfsFillTheLabelNumbers) {
  auto ifs = [](int n) {
    std::string src = "f(a)\nint a;\n{\n";
    for (int i = 0; i < n; i++) src += "if (a) a = 1;\n";
    return src + "return a;\n}\n";
  };
  Compiled full = compile(ifs(48));
  EXPECT_EQ(full.run.out, "");
  EXPECT_EQ(full.run.status, 0);
  Compiled over = compile(ifs(49));
  EXPECT_EQ(over.run.out, error_line("Inner Label overflow ", 3 + 49));
  EXPECT_EQ(over.run.status, 1);
}

TEST(Function, AnErrorCostsOneMessageAndTheNextFunctionCompiles) {
  Compiled c = compile("int x;\nf() { while (x) { x = ; x = 1; }\n  x = 2; }\ng() { x = 3; }\n");
  EXPECT_EQ(c.run.out, error_line(" 10Expression error ", 2));
  Lines g = function_lines(c.src, "g");
  EXPECT_TRUE(in_order(g, {"_g:", "\tLDD\t#3", "\tSTD\tx", "\tRTS"}));
  Lines f = function_lines(c.src, "f");
  // D is 0 where only the loop's BEQ arrives: the constant 2 needs only B
  EXPECT_TRUE(in_order(f, {"\tBEQ\tL2", "\tJMP\tL3", "L2:", "\tLDAB\t#2", "\tSTD\tx", "\tRTS"}));
}

TEST(Statement, Loops) {
  struct Case { const char *src; Lines want; } cases[] = {
      {"f() { int i; while (i) i = i - 1; }",
       {"L3:", "\tLDD\t0,X", "\tBEQ\tL2", "\tLDD\t0,X", "\tSUBD\t#1", "\tSTD\t0,X", "\tJMP\tL3", "L2:"}},
      {"int x; f() { do x = x + 1; while (x < 10); }",
       {"L4:", "\tLDD\tx", "\tADDD\t#1", "\tSTD\tx", "L3:", "\tLDD\t#10", "\tSUBD\tx", "\tBGT\tL4", "L2:"}},
      {"int i, s; f() { for (i = 0; i < 10; i = i + 1) s = s + i; }",
       {"\tCLRA", "\tCLRB", "\tSTD\ti", "L3:", "\tLDD\t#10", "\tSUBD\ti", "\tBLE\tL2", "\tLDD\ti",
        "\tADDD\ts", "\tSTD\ts", "L4:", "\tLDD\ti", "\tADDD\t#1", "\tSTD\ti", "\tJMP\tL3", "L2:"}},
      {"int x; f() { for (;;) { x = 1; } }", {"L3:", "\tJMP\tL3", "L2:"}},
      {"int x; f() { while (0) x = 1; }", {"L3:", "\tJMP\tL2"}},
      {"int x; f() { if (0) x = 1; }", {"\tJMP\tL2", "L2:"}},
      {"int x; f() { goto out; x = 1; out: x = 2; }", {"\tJMP\tL2", "L2:", "\tSTD\tx"}},
      {"int x; f() { in: x = 1; goto in; }", {"L2:", "\tSTD\tx", "\tJMP\tL2"}},
      {"f() { stack(0x7f); wait(); enable(); disable(); }", {"\tLDS\t#127", "\tWAI", "\tCLI", "\tSEI"}},
  };
  for (const Case &c : cases) EXPECT_TRUE(in_order(compiled_function(c.src, "f"), c.want)) << c.src;
  Lines forever = compiled_function("int x; f() { for (;;) { x = 1; } }", "f");
  EXPECT_EQ(count(forever, "\tBEQ\tL2") + count(forever, "\tBNE\tL2"), 0u);
}

TEST(Statement, Switch) {
  struct Case { const char *src; Lines want; } cases[] = {
      // a char value: A is 0, the tests are byte forms with the running difference
      {"char c; int x; f() { switch (c) { case 1: x = 1; case 2: x = 2; } }",
       {"\tCLRA", "\tLDAB\tc", "\tJMP\tL3", "L3:", "\tDECB", "\tBNE\tL4", "\tINCB", "\tSTD\tx", "\tJMP\tL5",
        "L4:", "\tDECB", "\tBNE\tL6", "L5:", "L6:", "L2:"}},
      // one group on an int value
      {"int v, x; f() { switch (v) { case 3: case 5: x = 1; } }",
       {"\tLDD\tv", "\tJMP\tL3", "L3:", "\tSUBD\t#5", "\tBEQ\tL4", "\tADDD\t#2", "\tBNE\tL5", "L4:", "L5:",
        "L2:"}},
      // without default the values that match nothing leave the switch
      {"int v, x; f() { switch (v) { case 1: x = 1; break; default: x = 2; } }",
       {"\tSUBD\t#1", "\tBNE\tL4", "\tJMP\tL2", "L4:", "L5:", "L2:"}},
  };
  for (const Case &c : cases) EXPECT_TRUE(in_order(compiled_function(c.src, "f"), c.want)) << c.src;
}

TEST(Condition, Comparisons) {
  struct Case { const char *src; Lines want; } cases[] = {
      {"int b; f(a) int a; { if (a > b) b = 1; }", {"\tLDD\tb", "\tSUBD\t0,X", "\tBGE\tL2"}},
      // a char through a pointer needs code of its own: it is the one subtracted from
      {"char *p; int b, q; f() { if (*p > b) q = 1; }", {"\tLDAB\t0,X", "\tSUBD\tb", "\tBLE\tL2"}},
      {"int p, q; f() { if (!p) q = 1; }", {"\tLDD\tp", "\tBNE\tL2"}},
      {"char c; int q; f() { if (c) q = 1; }", {"\tLDAB\tc", "\tBEQ\tL2"}},
      {"int a, b, q; f() { if (a && b) q = 1; }", {"\tLDD\ta", "\tBEQ\tL2", "\tLDD\tb", "\tBEQ\tL2"}},
      {"int a, b, q; f() { if (a || b) q = 1; }", {"\tLDD\ta", "\tBNE\tL3", "\tLDD\tb", "\tBEQ\tL2", "L3:"}},
      {"unsigned u; int q; f() { if (u < 10) q = 1; }", {"\tLDD\t#10", "\tSUBD\tu", "\tBLS\tL2"}},
      {"int i, q; f() { if (i < 10) q = 1; }", {"\tLDD\t#10", "\tSUBD\ti", "\tBLE\tL2"}},
      {"int x, q; f() { if (x == 3) q = 0; }", {"\tLDD\tx", "\tSUBD\t#3", "\tBNE\tL2", "\tSTD\tq"}},
      // an 8-bit subtraction compares bytes: the unsigned branches
      {"char c; int q; f() { if (c > 100) q = 1; }", {"\tLDAB\tc", "\tSUBB\t#100", "\tBLS\tL2"}},
      {"extern char low(); int q; f() { if (low() > 100) q = 1; }",
       {"\tJSR\t_low", "\tCLRA", "\tTSTB", "\tSUBB\t#100", "\tBLS\tL2"}},
      {"extern char low(); int q; f() { if (low() >= 0) q = 1; }", {"\tJSR\t_low", "\tBCS\tL2"}},
      {"char c; int q; f() { if (c < 128) q = 1; }", {"\tSUBB\t#128", "\tBCC\tL2"}},
  };
  for (const Case &c : cases) EXPECT_TRUE(in_order(compiled_function(c.src, "f"), c.want)) << c.src;
  // the equal path of x == 3 knows D is 0: the store of 0 needs no load
  Lines eq = compiled_function("int x, q; f() { if (x == 3) q = 0; }", "f");
  EXPECT_EQ(count(eq, "\tCLRA"), 0u);
}

TEST(Load, ConstantsFromKnownRegisters) {
  struct Case { const char *first, *second; Lines want; } cases[] = {
      {"4", "5", {"\tLDD\t#4", "\tSTD\tx", "\tINCB", "\tSTD\ty"}},
      {"5", "5", {"\tLDD\t#5", "\tSTD\tx", "\tSTD\ty"}},
      {"0x0A00", "0x0500", {"\tLDD\t#2560", "\tSTD\tx", "\tLSRD", "\tSTD\ty"}},
      {"0x0280", "0x0500", {"\tLDD\t#640", "\tSTD\tx", "\tASLD", "\tSTD\ty"}},
      {"0", "0x100", {"\tCLRA", "\tCLRB", "\tSTD\tx", "\tINCA", "\tSTD\ty"}},
      {"0x1234", "0x1235", {"\tLDD\t#4660", "\tSTD\tx", "\tINCB", "\tSTD\ty"}},
      {"-2", "0x7FFF", {"\tLDD\t#65534", "\tSTD\tx", "\tLDD\t#32767", "\tSTD\ty"}},
  };
  for (const Case &c : cases) {
    std::string src = std::string("int x, y; f() { x = ") + c.first + "; y = " + c.second + "; }";
    Lines have = compiled_function(src, "f");
    // the body between the prologue and the return label is exactly these lines
    auto end = std::find(have.begin(), have.end(), "L1:");
    ASSERT_GE(end - have.begin(), 2) << src;
    EXPECT_EQ(Lines(have.begin() + 2, end), c.want) << src;
  }
}

TEST(Call, ArgumentsInDXAndOnTheStack) {
  const char *four = "int a, b, c, d; f() { g(a, b, c, d); }";
  Lines speed = compiled_function(four, "f");
  EXPECT_TRUE(in_order(speed, {"\tLDD\td", "\tPSHB", "\tPSHA", "\tLDD\tc", "\tPSHB", "\tPSHA", "\tLDX\tb",
                               "\tLDD\ta", "\tJSR\t_g", "\tINS", "\tINS", "\tINS", "\tINS"}));
  Lines size = compiled_function(four, "f", {"-O"});
  EXPECT_TRUE(in_order(size, {"\tJSR\t_g", "\tPULX", "\tPULX"}));
  const char *seven = "f() { g(1, 2, 3, 4, 5, 6, 7); }";
  EXPECT_TRUE(in_order(compiled_function(seven, "f"), {"\tJSR\t_g", "\tTSX", "\tXGDX", "\tADDD\t#10", "\tXGDX", "\tTXS",
                                             "\tEXTERN\t__SET__", "", "\tSTD\t__SET__"}));
  EXPECT_TRUE(in_order(compiled_function(seven, "f", {"-O"}), {"\tJSR\t_g", "\tPULX", "\tPULX", "\tPULX", "\tPULX",
                                                     "\tPULX"}));
  EXPECT_TRUE(in_order(compiled_function("extern char h(); int q; f() { q = h(); }", "f"),
                       {"\tJSR\t_h", "\tCLRA", "\tTSTB", "\tSTD\tq"}));
  EXPECT_TRUE(in_order(compiled_function("int (*fp)(); f() { (*fp)(1, 2); }", "f"),
                       {"\tLDD\t#L2", "\tPSHB", "\tPSHA", "\tLDD\tfp", "\tPSHB", "\tPSHA", "\tLDX\t#2",
                        "\tLDD\t#1", "\tRTS", "L2:"}));
  // after the call the frame copy is taken again at once
  EXPECT_TRUE(in_order(compiled_function("f(a) int a; { int y; y = g(a, a); }", "f"),
                       {"\tJSR\t_g", "\tTSX", "\tSTD\t0,X"}));
}

TEST(Expression, FoldedNamesAndOperands) {
  struct Case { const char *src; Lines want; } cases[] = {
      {"int g[5], x; f() { x = g[2]; }", {"\tLDD\tg+4", "\tSTD\tx"}},
      {"struct t { char a; int b; } s; int x; f() { x = s.b; }", {"\tLDD\ts+1", "\tSTD\tx"}},
      {"int g[5], *p; f() { p = &g[0]; }", {"\tLDD\t#g+0", "\tSTD\tp"}},
      {"int g[5], *p; f() { p = &g[-2]; }", {"\tLDD\t#g-04", "\tSTD\tp"}},
      {"int x; f() { x = 3 + 4; }", {"\tLDD\t#7", "\tSTD\tx"}},
      {"int x; f() { x = -7 / 2; }", {"\tLDD\t#65533", "\tSTD\tx"}},
      {"int x, y; f() { x = 3 + y; }", {"\tLDD\ty", "\tADDD\t#3", "\tSTD\tx"}},
      {"int x, y; f() { x = y + 256; }", {"\tLDD\ty", "\tINCA", "\tSTD\tx"}},
      {"int x, y; f() { x = y + 0x300; }", {"\tLDD\ty", "\tADDA\t#3", "\tSTD\tx"}},
      {"int x, y; f() { x = y & 0xFF00; }", {"\tLDD\ty", "\tCLRB", "\tSTD\tx"}},
      {"int x, y; f() { x = y ^ 0xFFFF; }", {"\tLDD\ty", "\tCOMA", "\tCOMB", "\tSTD\tx"}},
      {"int x, y; f() { x = y | 0x0100; }", {"\tLDD\ty", "\tORAA\t#1", "\tSTD\tx"}},
      {"int x, y; f() { x = y & ~1; }", {"\tLDD\ty", "\tANDB\t#254", "\tSTD\tx"}},
      {"int x, y; char c; f() { x = (y + 1) | c; }", {"\tADDD\t#1", "\tORAB\tc", "\tSTD\tx"}},
      {"int x, y; char c; f() { x = (y + 1) & c; }", {"\tADDD\t#1", "\tCLRA", "\tANDB\tc", "\tSTD\tx"}},
      // a word variable on the left goes to the right, where it needs no code of its own
      {"int x, y; char c; f() { x = y | c; }", {"\tCLRA", "\tLDAB\tc", "\tORAA\ty", "\tORAB\ty+1", "\tSTD\tx"}},
      {"int *p, x; f() { p[3] = x; }", {"\tLDX\tp", "\tLDD\tx", "\tSTD\t6,X"}},
      {"int a, b, c, y; f() { y = c ? a : b; }",
       {"\tLDD\tc", "\tBEQ\tL2", "\tLDD\ta", "\tJMP\tL3", "L2:", "\tLDD\tb", "L3:", "\tSTD\ty"}},
  };
  for (const Case &c : cases) EXPECT_TRUE(in_order(compiled_function(c.src, "f"), c.want)) << c.src;
}

TEST(Expression, HoldsNestedTooDeepAreAnError) {
  std::string e = "g()";
  for (int i = 0; i < 17; i++) e = "(" + e + " - g())";
  Compiled c = compile("extern int g();\nf() { return " + e + "; }\nint end;\n");
  EXPECT_EQ(c.run.out, error_line(" Expression too complex ", 2));
  std::string ok = "g()";
  for (int i = 0; i < 5; i++) ok = "(" + ok + " - g())";
  EXPECT_EQ(compile("extern int g();\nf() { return " + ok + "; }\n").run.status, 0);
}

TEST(Function, TraceComments) {
  const char *src = "int g;\nf(a, b, c) int a, b, c; { int y; y = a + g; return h(a, b, c); }\n";
  Compiled z = compile(src, {"-Z"});
  for (const char *want : {";* ARGC 3 \n", "\n;*** Disp 0\n", ";* Lvar 0 Lsize 0\n",
                           ";* REGMGR mode= INIT Er:1000 Af:-1 Bf:-1 Zf:0 cfg[0]=0\n",
                           ";** Gexpr20 \n"})
    EXPECT_NE(z.src.find(want), std::string::npos) << want;
  Compiled x = compile(src, {"-X"});
  EXPECT_NE(x.src.find("\n;* PUSHD 3\n"), std::string::npos);
  EXPECT_NE(x.src.find(";* index \n"), std::string::npos);
  EXPECT_EQ(x.src.find(";* REGMGR"), std::string::npos) << "only under -Z";
  Compiled quiet = compile(src);
  EXPECT_EQ(quiet.src.find(";* PUSHD"), std::string::npos);
}

TEST(Function, DebugHookAtEveryEntry) {
  Lines f = compiled_function("f() { }\n", "f", {"-D"});
  Lines want = {"_f:", "\tPSHX", "\tPSHB", "\tPSHA", "\tJSR\t__dbg0", "\tPULA", "\tPULB", "\tPULX", "\tPSHX", "L1:"};
  EXPECT_EQ(Lines(f.begin(), f.begin() + want.size()), want);
}

TEST(Function, SourceEndingInsideABodyIsNoSuccess) {
  Compiled c = compile("int x;\nf() { x = 1;\n");
  EXPECT_EQ(c.run.out, "\nMany Errors so Good_bye !! 0\n");
  EXPECT_EQ(c.run.status, 1);
  EXPECT_EQ(c.src.find("\tEND\n"), std::string::npos);
}

TEST(Function, DeclaredWithoutExternIsStillAFunction) {
  Compiled c = compile("int h();\nf() { char g(); h(); g(); }\n");
  EXPECT_NE(c.src.find("\tEXTERN\t_h\n"), std::string::npos);
  EXPECT_NE(c.src.find("\tEXTERN\t_g\n"), std::string::npos);
  EXPECT_EQ(c.src.find("h:\n"), std::string::npos) << "no storage under the name";
  EXPECT_TRUE(in_order(function_lines(c.src, "f"), {"\tJSR\t_h", "\tJSR\t_g", "\tCLRA", "\tTSTB"}));
}
