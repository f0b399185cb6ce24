// Tokens, numbers, character constants and string literals.
#include <gtest/gtest.h>

#include "driver/tovik.h"
#include "harness.h"

namespace {

struct NumberCase { const char *src; int value; };

TEST(Lexer, NumbersInEveryBaseWrapAt16Bits) {
  const NumberCase cases[] = {
      {"0x7fff", 32767}, {"32767", 32767}, {"077777", 32767}, {"0b111111111111111", 32767},
      {"65535", -1}, {"0xffff", -1}, {"0XFFFF", -1}, {"70000", 4464}, {"0", 0}, {"0B101", 5},
      {"'A'", 65}, {"'\\n'", 10}, {"'\\101'", 65}, {"'\\377'", -1}, {"'\\t'", 9}, {"'\\\\'", 92},
      {"'\\''", 39}, {"'\\x'", 'x'}, {"'\\0'", 0}, {"'\\b'", 8}, {"'\\f'", 12}, {"'\\r'", 13},
  };
  for (const auto &c : cases) {
    auto t = lex(std::string(c.src) + "\n");
    ASSERT_EQ(t.size(), 1u) << c.src;
    EXPECT_EQ(t[0].code, T_NUMBER) << c.src;
    EXPECT_EQ(t[0].value, c.value) << c.src;
  }
}

TEST(Lexer, OperatorsAndTheCompoundRule) {
  struct { const char *src; std::vector<int> codes; } cases[] = {
      {"! != ~ ~= ++ -- -> * *= / /= % %=", {14, 45, 15, 115, 16, 21, 66, 24, 124, 26, 126, 28, 128}},
      {"+ += - -= >> >>= << <<= > >= < <=", {30, 130, 31, 131, 32, 132, 33, 133, 36, 38, 40, 42}},
      {"== = & &= ^ ^= | |= && || ? ,", {44, 52, 46, 146, 47, 147, 48, 148, 49, 50, 51, 56}},
      {"( ) [ ] { } : ; . = = a ~= b", {57, 58, 59, 60, 61, 62, 63, 64, 65, 52, 52, -26, 115, -26}},
  };
  for (const auto &c : cases) {
    auto t = lex(std::string(c.src) + "\n");
    std::vector<int> got;
    for (auto &k : t) got.push_back(k.code);
    EXPECT_EQ(got, c.codes) << c.src;
  }
}

TEST(Lexer, KeywordsAndIdentifiers) {
  auto t = lex("int void short long char unsigned Int x1_y _a 1x sizeof interrupt stack\n");
  std::vector<int> got;
  for (auto &k : t) got.push_back(k.code);
  EXPECT_EQ(got, (std::vector<int>{-1, -1, -1, -1, -2, -3, -26, -26, -26, 7, -26, -43, -44, -55}));
}

TEST(Lexer, LongNamesAreOneNameToFifteenCharacters) {
  auto t = lex("abcdefghijklmnoXYZ abcdefghijklmnoQ abcdefghijklmn\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].value, t[1].value);
  EXPECT_NE(t[0].value, t[2].value);
}

TEST(Lexer, ErrorsCostTheRestOfTheLine) {
  std::string out;
  auto t = lex("'ab' x\na$b y\n'\nz\n", &out);
  std::vector<int> got;
  for (auto &k : t) got.push_back(k.code);
  // " Not '" and the Symbol Error each drop their line; so does a newline in a constant
  EXPECT_EQ(got, (std::vector<int>{9999, -26, 9999, 9999, -26}));
}

TEST(Lexer, SymbolErrorMessage) {
  Scratch s;
  s.write("p.c", ";\na$b;\n;\n");
  RunResult r = s.tovik({"p"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nERROR Symbol Error '$' 36 b;\n in line 2\n");
}

TEST(Lexer, StringsJoinPoolAndWriteDbBlocks) {
  std::string out;
  auto t = lex("\"ab\"\n  \"cd\", \"0123456789abcdef\", \"abcd\";\n", &out);
  ASSERT_EQ(t.size(), 6u);
  for (int i : {0, 2, 4}) EXPECT_EQ(t[i].code, T_STRING);
  // "ab" "cd" is one literal of 5 bytes; its later twin shares label S0
  std::string want = "\n\tCSEG\nS1:\n"
                     "\tDB\t48,49,50,51,52,53,54,55\n"
                     "\tDB\t56,57,97,98,99,100,101,102\n"
                     "\tDB\t0\n"
                     "S0:\n\tDB\t97,98,99,100,0\n" +
                     summary(0, 0, 22, 0, 0);
  ASSERT_GE(out.size(), want.size());
  EXPECT_EQ(out.substr(out.size() - want.size()), want);
}

TEST(Lexer, StringEscapesAndUnterminatedString) {
  std::string out;
  auto t = lex("\"a\\tb\\0c\\\"\";\n\"open\n;\n", &out);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[2].code, 9999);
  EXPECT_EQ(t[3].code, T_SEMI);
  EXPECT_NE(out.find("S0:\n\tDB\t97,9,98,0,99,34,0\n"), std::string::npos);
}

// After a backslash every character stands for itself, a newline too: the literal
// goes on with the next line.
TEST(Lexer, BackslashNewlineIsANewlineCharacter) {
  std::string out;
  auto t = lex("\"ab\\\ncd\";\n'\\\n';\n", &out);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].code, T_STRING);
  EXPECT_EQ(t[2].code, T_NUMBER);
  EXPECT_EQ(t[2].value, 10);
  EXPECT_NE(out.find("S0:\n\tDB\t97,98,10,99,100,0\n"), std::string::npos) << out;
}

TEST(Lexer, PooledLiteralSharesTheFirstLabel) {
  auto t = lex("\"hi\", \"x\", \"hi\";\n");
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(caddr(t[0].value), caddr(t[4].value));
  EXPECT_EQ(caddddr(t[0].value), caddddr(t[4].value));
  EXPECT_EQ(cadddddr(t[4].value), 1);
  EXPECT_STREQ(chp[caddr(t[0].value)], "S0");
  EXPECT_STREQ(chp[caddr(t[2].value)], "S1");
  EXPECT_EQ(strpc, 5);
}

TEST(Lexer, TextModeAndOddBytes) {
  // CR LF read as LF, Ctrl-Z ends the file, NUL bytes carry nothing, high bytes are errors
  auto t = lex(std::string("a\r\nb\0c\n\xc3\xa9\nd\x1a" "e f\n", 17));
  std::vector<int> got;
  for (auto &k : t) got.push_back(k.code);
  EXPECT_EQ(got, (std::vector<int>{-26, -26, 9999, -26}));
}

}  // namespace
