// Random fragments of C and directives through the compiler: every run ends with an
// ordinary status, never a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include <random>

#include "harness.h"

namespace {

const char *const kFragments[] = {
    "#define ", "#undef ", "#ifdef ", "#else", "#endif", "#include \"x.h\"", "#include <",
    "#pragma origin ", "#pragma acode", "#pragma adata", "#pragma debug", "#asm", "#endasm", "/*",
    "*/", "\"", "'", "\\", "(", ")", ",", "A", "B", "F(", "SQ(a)", "a*a", "0x", "077", "09", "\n",
    "\n", "\n", " ", "\t", "$", "__LINE__", "__FILE__", "int", "char", "struct", "union", "x", "=",
    ";", "{", "}", "[", "]", "*", "&", "typedef", "static", "direct", "extern", "0b1", "99999",
    "+", "-", "/", "%", "\x1a", "\r", "\xff",
};

TEST(Robustness, RandomSourcesEndCleanly) {
  Scratch s;
  s.write("x.h", "#define A B\n#define B A\nA\nint inc;\n");
  std::mt19937 rng(20261220);
  const size_t n = sizeof kFragments / sizeof *kFragments;
  for (int round = 0; round < 150; round++) {
    std::string src;
    int len = 1 + static_cast<int>(rng() % 300);
    for (int i = 0; i < len; i++) {
      size_t k = rng() % (n + 1);
      src += k == n ? std::string(1, '\0') : std::string(kFragments[k]);
    }
    s.write("f.c", src);
    RunResult r = s.tovik({round % 3 == 0 ? "-Z" : "-O", "f"});
    EXPECT_GE(r.status, 0) << "round " << round;
    EXPECT_LE(r.status, 255) << "round " << round;
    EXPECT_NE(r.status, 124) << "round " << round << ": no end within the time limit";
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << "round " << round << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << "round " << round << "\n" << r.err;
  }
}

}  // namespace
