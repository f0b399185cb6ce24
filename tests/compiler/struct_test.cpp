// Structures and unions: packed offsets, sizes, tags, shared members, nesting, messages.
#include <gtest/gtest.h>

#include "declrun.h"

namespace {

struct Member { const char *name; int offset; };

void expect_members(DeclRun &r, const std::vector<Member> &ms, bool local = false) {
  for (const Member &m : ms) {
    const Entry *e = local ? r.local(m.name) : r.global(m.name);
    ASSERT_NE(e, nullptr) << m.name;
    EXPECT_EQ(e->sc, SC_MEMBER) << m.name;
    EXPECT_EQ(e->dsp, m.offset) << m.name;
  }
}

}  // namespace

TEST(Struct, PackedOffsetsAndSizes) {
  DeclRun r("struct pt { int x; char c; int y; } p;\nunion u { int i; char cs[3]; } v;\n"
            "struct pt q;\nstruct { int a; } s;\nstruct list { struct list *next; int val; };\n"
            "struct { char c1; int i1; } s2;");
  expect_members(r, {{"x", 0}, {"c", 2}, {"y", 3}, {"i", 0}, {"cs", 0}, {"a", 0}, {"next", 0},
                     {"val", 2}, {"c1", 0}, {"i1", 1}});
  EXPECT_EQ(tystr(r.global("p")->ty), "(-6 5)");
  EXPECT_EQ(tystr(r.global("v")->ty), "(-7 3)");
  EXPECT_EQ(r.global("q")->ty, r.global("p")->ty) << "a tag's uses share its list";
  EXPECT_EQ(r.global("pt")->sc, SC_TAG);
  EXPECT_EQ(tystr(r.global("s")->ty), "(-6 2)");
  EXPECT_EQ(tystr(r.global("list")->ty), "(-6 4)");
  EXPECT_EQ(tystr(r.global("next")->ty), "(-4 (-6 4))");
  EXPECT_EQ(r.err(), "");
}

TEST(Struct, SizesInTheOutput) {
  Compiled c = compile(
      "struct pt { int x; char c; int y; } p;\nunion u { int i; char cs[3]; } v;\nstruct pt q, *pq, aq[2];\n"
      "static struct { int a; } s;\nunion u uu;\nint after;\n");
  EXPECT_EQ(c.run.status, 0) << c.run.out;
  const std::string &out = c.src;
  for (const char *want : {"\tGLOBAL\tp\n\tDSEG\np:\n\tDS\t5\n", "\tGLOBAL\tv\nv:\n\tDS\t3\n",
                           "\tGLOBAL\tq\nq:\n\tDS\t5\n\tGLOBAL\tpq\npq:\n\tDS\t2\n\tGLOBAL\taq\naq:\n\tDS\t10\n",
                           "s:\n\tDS\t2\n", "\tGLOBAL\tuu\nuu:\n\tDS\t3\n", "\tGLOBAL\tafter\nafter:\n\tDS\t2\n"})
    EXPECT_NE(out.find(want), std::string::npos) << want;
  EXPECT_EQ(out.find("\tGLOBAL\ts\n"), std::string::npos) << "static: not exported";
  EXPECT_NE(out.find(summary(0, 5 + 3 + 5 + 2 + 10 + 2 + 3 + 2, 0, 0, 0)), std::string::npos);
}

// A later structure declares a shared member name again: the entry takes the later place.
TEST(Struct, SharedMemberTakesTheLaterOffset) {
  DeclRun r("struct a1 { int m; char k; } x1;\nstruct b1 { char k; char pad; int m; } x2;");
  expect_members(r, {{"m", 2}, {"k", 0}});
  EXPECT_EQ(r.global("m")->ty, TY_INT);
  EXPECT_EQ(r.err(), "");
}

// A nested declaration keeps the running offset of the enclosing one.
TEST(Struct, NestedDeclarations) {
  DeclRun r("struct o { char a; struct in { int b; char c; } i; int d; } ov;\nstruct in iv;\n"
            "union w { struct { char l, h; } half; int whole; } wv;");
  expect_members(r, {{"a", 0}, {"b", 0}, {"c", 2}, {"i", 1}, {"d", 4}, {"l", 0}, {"h", 1},
                     {"half", 0}, {"whole", 0}});
  EXPECT_EQ(tystr(r.global("ov")->ty), "(-6 6)");
  EXPECT_EQ(tystr(r.global("iv")->ty), "(-6 3)");
  EXPECT_EQ(tystr(r.global("wv")->ty), "(-7 2)");
}

TEST(Struct, MembersInsideAFunctionAreLocal) {
  DeclRun r("f() { struct { int a; char b; } s; union { char c; int d; } t; int e; }");
  expect_members(r, {{"a", 0}, {"b", 2}, {"c", 0}, {"d", 0}}, true);
  EXPECT_EQ(r.global("a")->sc, SC_NAMED) << "the global range only records the name";
  EXPECT_EQ(r.local("s")->dsp, -1);
  EXPECT_EQ(r.local("t")->dsp, -3);
  EXPECT_EQ(r.local("e")->dsp, -5);
}

// The declarator after a known tag belongs to the function, not to the global range.
TEST(Struct, DeclaratorAfterAKnownTagInAFunction) {
  DeclRun r("struct pt { int x; char c; };\nf() { struct pt q; char z; }");
  const Entry *q = r.local("q");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->sc, SC_LOCAL);
  EXPECT_EQ(q->dsp, -1);
  EXPECT_EQ(r.local("z")->dsp, -2);
  const Entry *g = r.global("q");
  EXPECT_TRUE(g == nullptr || g->sc == SC_NAMED) << "q must not become a global entry";
  EXPECT_EQ(r.err(), "");
}

// A tag first declared in a function is global; its type outlives the function's lists.
TEST(Struct, TagDeclaredInAFunctionKeepsItsType) {
  DeclRun r("f() { struct t { int a; char b; } v; }\ng() { int big[20]; struct t w; }");
  EXPECT_EQ(r.err(), "");
  EXPECT_EQ(tystr(r.global("t")->ty), "(-6 3)");
  ASSERT_NE(r.local("w"), nullptr);
  EXPECT_EQ(r.local("w")->dsp, 2 - 40 - 3);
}

TEST(Struct, Messages) {
  struct Case { const char *src, *msg; int line; } cases[] = {
      {"struct pt { int x; };\nstruct pt { int y; };", "Declare 16 error at strage assign ", 2},
      {"struct nope r;", "Declare 17 error at strage assign ", 1},
      {"int k;\nstruct k r;", "Declare 17 error at strage assign ", 2},
      {"struct 5 r;", "Declare 18 error at strage assign ", 1},
      {"struct s { struct s inner; };", "Declare 10 error at strage assign ", 1},
      {"struct s { int f() { } };", "Declare 19 error at assign", 1},
      {"struct s { int a }", "Declare 5 error at strage assign  a", 1},
  };
  for (const Case &c : cases) {
    std::string out = compile(std::string(c.src) + "\nint last;\n").run.out;
    EXPECT_NE(out.find(error_line(c.msg, c.line)), std::string::npos) << c.src << "\n" << out;
  }
}

TEST(Struct, UnknownTagWritesItsKind) {
  std::string out = compile("int k;\nstruct k r;\nint last;\n").src;
  EXPECT_NE(out.find(";* k 1 \n"), std::string::npos) << out;
}

// A member list may hold a pointer to the structure being declared, not the structure.
TEST(Struct, SelfReference) {
  Compiled c = compile("struct n { struct n *l, *r; int v; } node;\nint last;\n");
  EXPECT_EQ(c.run.status, 0);
  EXPECT_NE(c.src.find("node:\n\tDS\t6\n"), std::string::npos);
}
