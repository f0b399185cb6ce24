// Macros seen through the declarations they feed: array sizes and initialisers,
// #pragma origin, and the errors of definitions and expansions.
#include <gtest/gtest.h>

#include "declrun.h"

namespace {

// The lines that reserve an exported object, after the section line if any.
std::string reserved(const char *name, int bytes) {
  return "\n" + std::string(name) + ":\n\tDS\t" + std::to_string(bytes) + "\n";
}

}  // namespace

// Each source ends in a char array whose size is the expansion's value.
TEST(Macro, ExpansionsGiveTheSize) {
  struct Case { const char *src; int size; std::vector<std::string> options; } cases[] = {
      {"#define N 10\nchar a[N];", 10, {}},
      {"#define SQ(a) a*a\nchar a[SQ(3)];", 9, {}},
      {"#define SQ(a) a*a\nchar a[SQ(1+2)];", 5, {}},  // 1+2*1+2: no parentheses added
      {"#define F(a,b) a+b\nchar a[F(b,1)];", 2, {}},  // the argument b is read as parameter b
      {"#define F(a,b) a-b\nchar a[F(7, 2)];", 5, {}},
      {"#define Z() 4\nchar a[Z()];", 4, {}},
      {"#define A B+1\n#define B 2\nchar a[A];", 3, {}},
      {"char a[X];", 5, {"-DX=5"}},
      {"char a[Y];", 1, {"-DY"}},
      {"#define E\nchar a[E 6 E];", 6, {}},
      {"#define N 2\n#undef N\n#define N 3\nchar a[N];", 3, {}},
  };
  for (const Case &c : cases) {
    Compiled r = compile(std::string(c.src) + "\nint last;\n", c.options);
    EXPECT_EQ(r.run.status, 0) << c.src << "\n" << r.run.out;
    EXPECT_NE(r.src.find(reserved("a", c.size)), std::string::npos) << c.src << "\n" << r.src;
  }
}

TEST(Macro, CommandLineNameAlreadyDeclaredIsIgnored) {
  Compiled r = compile("int z;\n", {"-Dint=5"});
  EXPECT_EQ(r.run.status, 0);
  EXPECT_NE(r.src.find(reserved("z", 2)), std::string::npos);
}

TEST(Macro, PredefinedNamesAreStrings) {
  Compiled r = compile("int pad;\nchar ln[] = __LINE__;\nchar fn[] = __FILE__;\n");
  EXPECT_NE(r.src.find("ln:\n\tDB\t50\n\tDB\t0\n"), std::string::npos) << r.src;
  EXPECT_NE(r.src.find("fn:\n\tDB\t109\n\tDB\t46\n\tDB\t99\n\tDB\t0\n"), std::string::npos) << r.src;
}

TEST(Macro, TypedefNamesExpandToTypes) {
  Compiled r = compile("typedef unsigned word;\ntypedef struct { word lo, hi; char f; } rec;\n"
                       "word w;\nrec r1, r2[2];\n");
  EXPECT_EQ(r.run.status, 0) << r.run.out;
  EXPECT_NE(r.src.find(reserved("w", 2)), std::string::npos);
  EXPECT_NE(r.src.find("r1:\n\tDS\t5\n\tGLOBAL\tr2\nr2:\n\tDS\t10\n"), std::string::npos) << r.src;
}

TEST(Macro, PragmaOriginEvaluatesLeftToRight) {
  std::string src =
      "#pragma acode\n#pragma origin 0x100+0x10*2\nchar k[] = \"\";\n#pragma origin 2+3*4\n"
      "#define BASE 0x8000\n#pragma origin BASE+1\n#pragma origin (1+1)*3 + 010\n";
  Compiled r = compile(src);
  EXPECT_EQ(r.run.status, 0) << r.run.out;
  std::string want = banner() + echo(1) + "#pragma acode\n\tASEG\n" + echo(2) +
                     "#pragma origin 0x100+0x10*2\n\tORG\t544\n" + echo(3) +
                     "char k[] = \"\";\n\tGLOBAL\tk\nk:\n\tDB\t0\n" + echo(4) +
                     "#pragma origin 2+3*4\n\tORG\t20\n" + echo(5) + "#define BASE 0x8000\n" + echo(6) +
                     "#pragma origin BASE+1\n\tORG\t32769\n" + echo(7) +
                     "#pragma origin (1+1)*3 + 010\n\tORG\t14\n" + echo(8) + "\n" + summary(0, 1, 0, 0, 0);
  EXPECT_EQ(r.src, want);
}

TEST(Macro, Messages) {
  struct Case { const char *src, *msg; int line; } cases[] = {
      {"#define SQ(a) a*a\nchar a[SQ (3)];", "macro function style error", 2},
      {"#define SQ(a) a*a\nchar a[SQ];", "macro function style error", 2},
      {"#define M(a,a) a\nint x;", "Macro argument duplicate", 1},
      {"#define M(a b) a\nint x;", "Functional Macro format error", 1},
      {"#define F(a,b) a+b\nchar a[F(1)];", "macro parameter count mismatch", 2},
      {"#define N 1\n#define N 2\nint x;", " Macro duplicate define ", 2},
      {"int v;\n#define v 1\nint x;", " Macro duplicate define ", 2},
  };
  for (const Case &c : cases) {
    Compiled r = compile(std::string(c.src) + "\nint last;\n");
    EXPECT_NE(r.run.out.find(error_line(c.msg, c.line)), std::string::npos) << c.src << "\n" << r.run.out;
    EXPECT_NE(r.src.find(reserved("last", 2)), std::string::npos) << c.src;
  }
}

// A macro that names itself, directly or through another, ends in an error and the
// compilation goes on with the next line.
TEST(Macro, RecursionEndsInAnError) {
  for (const char *src : {"#define R R+1\nchar r[R];\nchar ok;\n",
                          "#define P Q+1\n#define Q P+1\nchar r[P];\nchar ok;\n",
                          "#define S(a) S(a)\nchar r[S(1)];\nchar ok;\n"}) {
    Compiled r = compile(src);
    EXPECT_EQ(r.run.status, 1) << src << "\n" << r.run.out;
    EXPECT_NE(r.run.out.find("\nERROR "), std::string::npos) << src;
    EXPECT_EQ(r.src.find("\nr:\n"), std::string::npos) << src;
    EXPECT_NE(r.src.find(reserved("ok", 1)), std::string::npos) << src << "\n" << r.src;
  }
}

// An error inside a macro body ends every open expansion: the next line is source text,
// and its names are not taken for the parameters of the abandoned macro.
TEST(Macro, ErrorEndsTheExpansion) {
  for (const char *src : {"#define BAD 1 $\nchar b[BAD];\nchar a;\n",
                          "#define G(a) a $\nchar g[G(3)];\nchar a;\n",
                          "#define H(a) (a @\n#define K H(2)\nchar g[K];\nchar a;\n"}) {
    Compiled r = compile(src);
    EXPECT_EQ(r.run.status, 1) << src << "\n" << r.run.out;
    EXPECT_NE(r.src.find(reserved("a", 1)), std::string::npos) << src << "\n" << r.src;
  }
}

TEST(Macro, ParameterAndArgumentLimits) {
  std::string p32, a32, p33, a33;
  for (int i = 0; i < 33; i++) {
    std::string n = "p" + std::to_string(i);
    if (i < 32) p32 += (i ? "," : "") + n;
    p33 += (i ? "," : "") + n;
    if (i < 32) a32 += i ? ",0" : "1";
    a33 += i ? ",0" : "1";
  }
  Compiled ok = compile("#define P(" + p32 + ") p0+p31+4\nchar a[P(" + a32 + ")];\n");
  EXPECT_EQ(ok.run.status, 0) << ok.run.out;
  EXPECT_NE(ok.src.find(reserved("a", 5)), std::string::npos);
  Compiled names = compile("#define P(" + p33 + ") 1\nint last;\n");
  EXPECT_EQ(names.run.status, 1);
  EXPECT_NE(names.run.out.find(" in line 1\n"), std::string::npos) << names.run.out;
  EXPECT_NE(names.src.find(reserved("last", 2)), std::string::npos);
  Compiled args = compile("#define P(" + p32 + ") 1\nchar a[P(" + a33 + ")];\nint last;\n");
  EXPECT_EQ(args.run.status, 1);
  EXPECT_NE(args.run.out.find(" in line 2\n"), std::string::npos) << args.run.out;
  EXPECT_NE(args.src.find(reserved("last", 2)), std::string::npos);
}
