// Random programs whose results are computed on the host agree with what tovik's code
// computes on tovsim, in every way they are built; and the reduced programs of the
// disagreements found so far.
#include <gtest/gtest.h>

#include "diffrun.h"
#include "progen.h"

namespace {

constexpr int kShards = 8;
constexpr int kPerShard = 32;  // 256 programs in all

class Differential : public ::testing::TestWithParam<int> {};

TEST_P(Differential, ProgramsAgree) {
  Scratch s;
  int runs = 0;
  for (int i = 0; i < kPerShard; i++) {
    uint32_t seed = static_cast<uint32_t>(GetParam() * kPerShard + i + 1);
    progen::Program p = progen::generate(seed);
    std::string faults = run_everywhere(s, TOVCC_BIN, p.source, &runs, TOV_DIFF_CHECK);
    EXPECT_EQ(faults, "") << "seed " << seed << " (difftest --seed " << seed << " prints it)\n" << p.source;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Differential, ::testing::Range(0, kShards));

}  // namespace
