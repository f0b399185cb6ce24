// The mnemonic table, hash tables and the text routines on operands.
#include <gtest/gtest.h>

#include "optimizer/zarvo.h"

using namespace zarvo;

class Tables : public ::testing::Test {
 protected:
  void SetUp() override { zinit(); }
  void TearDown() override { tblfree(); }
};

TEST_F(Tables, MnemonicNumbersFollowTheTable) {
  struct { const char* m; int n; } cases[] = {
      {"BRA", 0},   {"JMP", 1},    {"BSR", 8},   {"JSR", 9},   {"BVC", 17},    {"BRN", 18},
      {"ADDA", 19}, {"STS", 43},   {"CLR", 44},  {"TST", 54},  {"ADDD", 55},   {"LDS", 60},
      {"AIM", 61},  {"TIM", 64},   {"ABA", 65},  {"MUL", 78},  {"XGDX", 109},  {"TPA", 123},
      {"ASEG", 124}, {"EQU", 128}, {".DBYTE", 131}, {"EXTERN", 133},
      {"ldaa", 150}, {"", 150},    {"LDAAX", 150}, {"LDA", 150},
  };
  for (auto& c : cases) EXPECT_EQ(nmrcg(c.m), c.n) << c.m;
  for (int i = 0; i < NMNCNUM; i++) EXPECT_EQ(nmrcg(nmtbl[i]), i) << nmtbl[i];
}

TEST_F(Tables, CollidingLabelsAreBothFound) {
  // two names in one bucket of the label table
  std::string a = "L0", b;
  for (int i = 1; b.empty(); i++) {
    std::string t = "L" + std::to_string(i);
    if (hash(t, LBBUCKETS) == hash(a, LBBUCKETS)) b = t;
  }
  hashrcd(lbtbl, a, 0);
  hashrcd(lbtbl, b, 1);
  hashrcd(lbtbl, a, 2);  // a second entry of the same name is found after the first
  EXPECT_EQ(hashsrch(lbtbl, a), 0);
  EXPECT_EQ(hashsrch(lbtbl, b), 1);
  EXPECT_EQ(hashsrch(lbtbl, "L"), -1);
}

TEST_F(Tables, HashIsTheWeightedSumModuloTheSize) {
  EXPECT_EQ(hash("0", 499), 0);
  EXPECT_EQ(hash("A", 499), 17);                                 // 'A' - 48
  EXPECT_EQ(hash("AB", 3999), (17 * 7 + 18) % 3999);
  EXPECT_EQ(hash(" ", 1997), static_cast<uint16_t>(32 - 48) % 1997);  // wraps in 16 bits
}

TEST_F(Tables, Numbers) {
  struct { const char* s; uint16_t v; } cases[] = {
      {"$FF", 255}, {"%101", 5}, {"200", 200}, {"$ff", 255}, {"0", 0}, {"$", 0},
      {"65535", 65535}, {"65536", 0}, {"$8000", 32768},
      {"#5", 65535}, {"_x", 65535}, {"", 65535}, {"12,X", 65535}, {"1G", 65535},
  };
  for (auto& c : cases) EXPECT_EQ(atb(c.s), c.v) << c.s;
}

TEST_F(Tables, NumberErrorsAreReported) {
  testing::internal::CaptureStderr();
  atb("#5");
  atb("12,X");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# not number string\nnot number char\n");
}

TEST_F(Tables, Names) {
  struct { const char* s; const char* name; } cases[] = {
      {"L12:", "L12"}, {"#_x", "_x"}, {"_x+1", "_x"}, {"!_f", "_f"}, {"_a1b2,X", "_a1b2"},
      {"$20", ""}, {"", ""}, {"12", ""}, {"S0", "S0"}, {"[x]", "[x]"},
  };
  for (auto& c : cases) EXPECT_EQ(getname(c.s), c.name) << c.s;
}

TEST_F(Tables, Indexed) {
  for (const char* s : {"0,X", "12,x", "_t,X", ",X"}) EXPECT_EQ(ixrcg(s), 1) << s;
  for (const char* s : {"X", "0,X+1", "$20", "", "0,Y", "0X"}) EXPECT_EQ(ixrcg(s), 0) << s;
}

TEST_F(Tables, DataItems) {
  struct { const char* ope; const char* rest; int n; } cases[] = {
      {"1,2,3", "", 3}, {"0", "", 1}, {"", "", 1}, {"'AB'", "", 2}, {"'AB',0", "", 3},
      {"'It''s'", "", 4}, {"'A", " B',0\t; text", 4}, {"1,','", "", 2}, {"_x", " ; a,b", 1}, {"1", "\r;a,b", 1},
  };
  for (auto& c : cases) {
    LineRec r;
    r.ope = c.ope;
    r.comnt = c.rest;
    EXPECT_EQ(nfactor(r), c.n) << c.ope << c.rest;
  }
}

TEST_F(Tables, DirectMarker) {
  struct { const char* in; const char* out; } cases[] = {
      {"#$0F,_x", "#$0F,!_x"}, {"#12,_x", "#12,!_x"}, {"_x+1", "!_x+1"},
      {"#$FF,$2F", "#$FF,$2F"}, {"#1,!_x", "#1,!_x"}, {"$20", "$20"},
  };
  for (auto& c : cases) {
    std::string s = c.in;
    putex(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}
