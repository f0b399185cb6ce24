// The S-record loader: data, entry address and every kind of damaged record.
#include <gtest/gtest.h>

#include "harness.h"
#include "sim.h"

namespace {

TEST(Srec, LoadsDataAndEntry) {
  tovsim::Cpu c;
  std::string err;
  std::optional<uint16_t> entry;
  std::string text = "S00600004844521B\n" + simtest::s1(0x8000, {0x86, 0x01, 0x39}) +
                     simtest::s1(0xFFFE, {0x80, 0x00}) + "S5030002FA\r\nS90380007C\r\n";
  ASSERT_TRUE(tovsim::load_s19(c, text, err, &entry)) << err;
  EXPECT_EQ(c.mem[0x8000], 0x86);
  EXPECT_EQ(c.mem[0x8002], 0x39);
  EXPECT_EQ(c.mem[0xFFFE], 0x80);
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry, 0x8000);
}

TEST(Srec, S2AndS3WithinSixtyFourK) {
  tovsim::Cpu c;
  std::string err;
  ASSERT_TRUE(tovsim::load_s19(c, "S205001234AA0A\nS30600001235BBF7\n", err)) << err;
  EXPECT_EQ(c.mem[0x1234], 0xAA);
  EXPECT_EQ(c.mem[0x1235], 0xBB);
}

TEST(Srec, DamagedRecordsAreRejectedWithTheirLine) {
  struct Bad {
    const char* text;
    const char* error;
  } cases[] = {
      {"S104800086F4\n", "line 1: checksum mismatch"},
      {"S104800086F5\nS107800086\n", "line 2: record shorter than its byte count"},
      {"S104800086\n", "line 1: record shorter than its byte count"},
      {"S103800086017500\n", "line 1: record longer than its byte count"},
      {"S10480008GF5\n", "line 1: bad hex digit"},
      {"S104800086F\n", "line 1: odd number of hex digits"},
      {"\nX104800086F5\n", "line 2: record does not start with 'S'"},
      {"S404800086F5\n", "line 1: unknown record type"},
      {"S1\n", "line 1: record shorter than its byte count"},
      {"S10200FD\n", "line 1: byte count too small for the record type"},
      {"S105FFFF0102F9\n", "line 1: data past address $FFFF"},
      {"S2060100000102F5\n", "line 1: data past address $FFFF"},
      {"", "no S-records"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.text);
    tovsim::Cpu c;
    std::string err;
    EXPECT_FALSE(tovsim::load_s19(c, b.text, err));
    EXPECT_EQ(err, b.error);
  }
}

TEST(Srec, MissingFile) {
  tovsim::Cpu c;
  std::string err;
  EXPECT_FALSE(tovsim::load_s19_file(c, "/nonexistent/prog.s19", err));
  EXPECT_EQ(err, "cannot open /nonexistent/prog.s19");
}

}  // namespace
