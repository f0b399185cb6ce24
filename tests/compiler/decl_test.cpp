// Declarators: types, initialiser chains, parameter offsets, locals, typedef, messages.
#include <gtest/gtest.h>

#include "declrun.h"

// The error lines a source gives.
static std::string messages(const std::string &src) { return compile(src).run.out; }

TEST(Declarator, TypesOfDeclarators) {
  struct Case { const char *src, *name, *type; } cases[] = {
      {"char s[10][4];", "s", "(-5 -2 40)"},
      {"int a[3][2];", "a", "(-5 -1 6)"},
      {"int *x[5];", "x", "(-5 (-4 -1) 5)"},
      {"int (*f)();", "f", "(-4 (-8 -1))"},
      {"int (*p)[5];", "p", "(-4 (-5 -1 5))"},
      {"char **pp;", "pp", "(-4 (-4 -2))"},
      {"char *(*q)[3];", "q", "(-4 (-5 (-4 -2) 3))"},
      {"long l;", "l", "-1"},
      {"short h;", "h", "-1"},
      {"void v;", "v", "-1"},
      {"x;", "x", "-1"},
      {"unsigned u;", "u", "-3"},
      {"interrupt i;", "i", "-1"},
      {"char e[];", "e", "(-5 -2 1)"},
      {"char m[2][];", "m", "(-5 -2 2)"},
      {"#define N 3\nint an[N*2+1];", "an", "(-5 -1 7)"},
      {"int pr[(1+2)*2];", "pr", "(-5 -1 6)"},
  };
  for (const Case &c : cases) {
    DeclRun r(c.src);
    const Entry *e = r.global(c.name);
    ASSERT_NE(e, nullptr) << c.src;
    EXPECT_EQ(e->sc, SC_GLOBAL) << c.src;
    EXPECT_EQ(tystr(e->ty), c.type) << c.src;
    EXPECT_EQ(r.err(), "") << c.src;
    EXPECT_EQ(lfree, HEAPSIZE) << c.src;  // file-level lists come from the bottom
  }
}

TEST(Declarator, DeclaratorsShareTheBaseType) {
  DeclRun r("int a, *b, c[4];");
  EXPECT_EQ(tystr(r.global("a")->ty), "-1");
  EXPECT_EQ(tystr(r.global("b")->ty), "(-4 -1)");
  EXPECT_EQ(tystr(r.global("c")->ty), "(-5 -1 4)");
  EXPECT_EQ(r.global("b")->dsp, 2);
  EXPECT_EQ(r.global("c")->dsp, 4);
  EXPECT_NE(r.out().find("\tGLOBAL\ta\n\tDSEG\na:\n\tDS\t2\n\tGLOBAL\tb\nb:\n\tDS\t2\n"
                         "\tGLOBAL\tc\nc:\n\tDS\t8\n"),
            std::string::npos);
}

TEST(Declarator, StringInitialisesACharArray) {
  // the literal's length unless the brackets ask for more (the rest is padded with zeros)
  struct {
    const char *src, *ty;
    int size;
  } cases[] = {{"char e[] = \"abc\";", "(-5 -2 4)", 4},
               {"char e[2] = \"abc\";", "(-5 -2 4)", 4},
               {"char e[10] = \"abc\";", "(-5 -2 10)", 10}};
  for (const auto &c : cases) {
    DeclRun r(c.src);
    const Entry *e = r.global("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(tystr(e->ty), c.ty) << c.src;
    EXPECT_EQ(chainstr(e->ty), "7:97 7:98 7:99 7:0") << c.src;
    EXPECT_EQ(e->yobi, 1);
    EXPECT_EQ(glist, 0) << "the literal is no longer in the pool";
    EXPECT_EQ(strpc, 0);
    EXPECT_EQ(gpc, c.size);
  }
}

TEST(Declarator, BraceInitialiserChain) {
  DeclRun r("int x;\nint t[3] = {1, &x, \"s\"};\nint w[] = {4, 5, 6};");
  const Entry *t = r.global("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tystr(t->ty), "(-5 -1 3)");
  EXPECT_EQ(chainstr(t->ty), "7:1 -26:" + std::to_string(r.slot(r.global("x"))) + " -27:0");
  // empty brackets keep the count 1 while every element is kept
  const Entry *w = r.global("w");
  EXPECT_EQ(tystr(w->ty), "(-5 -1 1)");
  EXPECT_EQ(chainstr(w->ty), "7:4 7:5 7:6");
  EXPECT_EQ(gpc, 2 + 6 + 2);
}

TEST(Declarator, MinusEndsTheInitialiserList) {
  DeclRun r("int t[2] = {-1, 2};");
  EXPECT_EQ(chainstr(r.global("t")->ty), "");
  EXPECT_EQ(r.err(), error_line("Declare 5 error at strage assign  t", 1));
}

TEST(Declarator, ParameterOffsets) {
  DeclRun r("int f(a, b, c) int a; char b; { }");
  const Entry *a = r.local("a"), *b = r.local("b"), *c = r.local("c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->sc, SC_LOCAL);
  EXPECT_EQ(a->dsp, 2);
  EXPECT_EQ(a->ty, TY_INT);
  EXPECT_EQ(b->dsp, 5);  // a char sits in the low byte of its slot
  EXPECT_EQ(b->ty, TY_CHAR);
  EXPECT_EQ(c->dsp, 8);  // past the return address
  EXPECT_EQ(c->ty, TY_INT);
  EXPECT_EQ(ARGC, 2);
  EXPECT_EQ(r.global("f")->sc, SC_FUNC);
  EXPECT_EQ(r.global("f")->ty, TY_INT);
  EXPECT_EQ(r.err(), "");

  DeclRun k("k(p, q, r, s, t) char *p; char s[]; { }");
  int want[] = {2, 4, 8, 10, 12};
  const char *names[] = {"p", "q", "r", "s", "t"};
  for (int i = 0; i < 5; i++) EXPECT_EQ(k.local(names[i])->dsp, want[i]) << names[i];
  EXPECT_EQ(tystr(k.local("p")->ty), "(-4 -2)");
  EXPECT_EQ(tystr(k.local("s")->ty), "(-5 -2 1)");
  EXPECT_EQ(k.local("s")->yobi, -49);
}

// A parameter declaration for a name outside the list is counted and stays undeclared.
TEST(Declarator, ParameterOutsideTheList) {
  DeclRun r("g(a) int a; int z; { }");
  EXPECT_EQ(ARGC, 2);
  EXPECT_EQ(r.local("z")->sc, SC_NAMED);
  EXPECT_EQ(r.err(), "");
}

TEST(Declarator, LocalsGoDownAndJoinTheMap) {
  DeclRun r("f(a) int a; { int l; char m; struct { char c; int i; } s; static int st; extern int ex; }");
  const Entry *a = r.local("a"), *l = r.local("l"), *m = r.local("m"), *s = r.local("s");
  const Entry *c = r.local("c"), *i = r.local("i");
  ASSERT_TRUE(a && l && m && s && c && i);
  EXPECT_EQ(l->dsp, 0);
  EXPECT_EQ(m->dsp, -1);
  EXPECT_EQ(s->dsp, -4);
  EXPECT_EQ(tystr(s->ty), "(-6 3)");
  EXPECT_EQ(c->sc, SC_MEMBER);
  EXPECT_EQ(c->dsp, 0);
  EXPECT_EQ(i->dsp, 1);
  // newest first: s, i, c, m, l, a
  EXPECT_EQ(s->lnk, r.slot(i));
  EXPECT_EQ(i->lnk, r.slot(c));
  EXPECT_EQ(c->lnk, r.slot(m));
  EXPECT_EQ(m->lnk, r.slot(l));
  EXPECT_EQ(l->lnk, r.slot(a));
  EXPECT_EQ(a->lnk, -1);
  const Entry *st = r.local("st");
  EXPECT_EQ(st->sc, SC_GLOBAL);
  EXPECT_EQ(st->lnk, 0);
  EXPECT_EQ(r.global("ex")->sc, SC_GLOBAL);
  EXPECT_EQ(r.local("ex"), nullptr);
  EXPECT_EQ(vptr, -1) << "the function is closed";
  std::string out = r.out();
  EXPECT_NE(out.find("\tDSEG\nst:\n\tDS\t2\n\tEXTERN\tex\n\tCSEG\n\tGLOBAL\t_f\n_f:\n"), std::string::npos);
}

TEST(Declarator, TypedefMakesTypeMacros) {
  DeclRun r("typedef char byte;\ntypedef unsigned word;\nbyte b;\nword w[2];\n"
            "typedef struct { int x; char y; } pt;\npt p1;\npt p2;");
  EXPECT_EQ(r.global("byte")->sc, SC_MACRO);
  EXPECT_EQ(r.global("byte")->dsp, TY_CHAR);
  EXPECT_EQ(r.global("b")->ty, TY_CHAR);
  EXPECT_EQ(tystr(r.global("w")->ty), "(-5 -3 2)");
  const Entry *pt = r.global("pt");
  EXPECT_EQ(pt->dsp, TY_STRUCT);
  EXPECT_STREQ(chp[pt->yobi], "struct { int x; char y; }");
  // each use declares an untagged structure of its own
  EXPECT_EQ(tystr(r.global("p1")->ty), "(-6 3)");
  EXPECT_NE(r.global("p1")->ty, r.global("p2")->ty);
  EXPECT_EQ(r.global("p2")->dsp, 1 + 4 + 3);
  EXPECT_EQ(r.err(), "");
}

// The member list of a typedef'd structure may begin on a later line.
TEST(Declarator, TypedefStructOverSeveralLines) {
  DeclRun r("typedef struct\n{\n  int x;\n  char y;\n} pair;\npair q;\nint after;");
  EXPECT_EQ(tystr(r.global("q")->ty), "(-6 3)");
  EXPECT_EQ(r.global("after")->dsp, 3);
  EXPECT_EQ(r.err(), "");
}

TEST(Declarator, Messages) {
  struct Case { const char *src, *msg; int line; } cases[] = {
      {"f() { direct int d; }", "Declare 1 error at strage assign ", 1},
      {"struct s { extern int a; };", "Declare 2 error at strage assign ", 1},
      {"struct s { static int a; };", "Declare 3 error at strage assign ", 1},
      {"int f(), g(a);", "Declare 4 error at strage assign ", 1},
      {"int x = 5;", "Declare 5 error at strage assign  x", 1},
      {"int ok;\nint y z;", "Declare 5 error at strage assign  z", 2},
      {"int (*p;", "Declare 6 error at strage assign ", 1},
      {"register int r;", "Declare 7 error at strage assign ", 1},
      {"extern int f(a);", "Declare 9 error at strage assign ", 1},
      {"f(a) struct { int m; } *a; int m; { }", "Declare 13 error at strage assign ", 1},
      {"f(a) struct { int m; } a; { }", "Declare 14 error at strage assign ", 1},
      {"static int f() { }", "Declare 19 error at assign", 1},
      {"int x {", "Declare 19 error at assign", 1},
      {"int t[2] = {1 2};", "Declare 80 error at array strage assign ", 1},
      {"int f(1) { }", "Argument not identical ", 1},
      {"int f(a b) { }", "Not close error ", 1},
      {"int a[3;", "Array Declare missing ']' assign ", 1},
      {"int n;\nint a[n];", "Not Constant", 2},
      {"f() { int a[2] = {1}; }", "Declare not in phase ", 1},
      {"int v[2] = 3;", "Array Initialize missing left par", 1},
      {"unsigned v[] = \"ab\";", "Array Initialize missing left par", 1},
      {"int x;\nint x;", "Not identical assign 1 x", 2},
      {"typedef float f;", " typedef define error ", 1},
      {"int y;\ntypedef int y;", " typedef not ident error ", 2},
      {"typedef struct tag { int x; } pt;", " typedef struct error ", 1},
      {"typedef char byte;\ntypedef char byte;", " typedef struct error ", 2},
      {"typedef struct { int x; } 5;", " typedef struct error ", 1},
  };
  for (const Case &c : cases) {
    std::string out = messages(c.src);
    EXPECT_NE(out.find(error_line(c.msg, c.line)), std::string::npos) << c.src << "\n" << out;
  }
}

// The parameter declaration that names a member writes its kind first.
TEST(Declarator, RejectedParameterTraces) {
  EXPECT_NE(compile("f(a) struct { int m; } *a; int m; { }\n").src.find(";** AD -25\n"), std::string::npos);
}

TEST(Declarator, AddressOfANumberIsAnExpressionError) {
  EXPECT_NE(messages("int t[1] = {&5};").find("\nERROR  5Expression error "), std::string::npos);
}

TEST(Declarator, InterruptMarksTheNextFunction) {
  DeclRun r("interrupt x;");
  EXPECT_EQ(iflg, 0);
  DeclRun f("interrupt h() { }");
  EXPECT_EQ(iflg, 1) << "set back once the function is done";
}

// A function abandoned in its parameter declarations leaves no chain behind: the next
// function's map starts empty instead of running into released slots.
TEST(Declarator, AbandonedFunctionLeavesNoChain) {
  DeclRun r("f(a, b) int a; int 5; { }\nint x;\ng(c) { }");
  EXPECT_NE(r.err().find(error_line("Declare 7 error at strage assign ", 1)), std::string::npos);
  ASSERT_NE(r.local("c"), nullptr);
  EXPECT_EQ(r.local("c")->lnk, -1);
}

TEST(Declarator, TraceComments) {
  Compiled c = compile("struct pt { int x; } p;\nint a[2][3];\nint *;\nint last;\n", {"-Z"});
  // a dimension is an expression: its number and the end of its primary are traced first
  for (const char *want : {";** pt\n", ";* Dbg002x 2\n;* Dbg004 60\n;Dim() 2\n",
                           ";* Dbg002x 3\n;* Dbg004 60\n;Dim() 6\n", ";* decl1 sym=64\n"})
    EXPECT_NE(c.src.find(want), std::string::npos) << want;
}

// Nesting deeper than the parser keeps track of is an error, never a stack overflow.
TEST(Declarator, DeepNestingIsAnError) {
  const std::string deep[] = {
      "int " + std::string(400, '(') + "x" + std::string(400, ')') + ";",
      "int a[" + std::string(400, '(') + "1" + std::string(400, ')') + "];",
  };
  for (const std::string &line : deep) {
    std::string src;
    for (size_t i = 0; i < line.size(); i += 200) src += line.substr(i, 200) + "\n";
    Compiled c = compile(src + "int after;\n");
    EXPECT_NE(c.run.out.find(" Declaration nesting too deep "), std::string::npos);
    EXPECT_GT(c.run.status, 0);
    EXPECT_LT(c.run.status, 255);
    EXPECT_NE(c.src.find("after:\n"), std::string::npos);
  }
  std::string structs;
  for (int i = 0; i < 300; i++) structs += "struct {\n";
  structs += "int z;\n";
  for (int i = 0; i < 300; i++) structs += "} m;\n";
  Compiled s = compile(structs + "int after;\n");
  EXPECT_NE(s.run.out.find(" Declaration nesting too deep "), std::string::npos);
  EXPECT_NE(s.src.find("after:\n"), std::string::npos);
}
