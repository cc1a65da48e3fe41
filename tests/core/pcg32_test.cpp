#include "core/pcg32.h"

#include <gtest/gtest.h>

#include <vector>

using quorne::Pcg32;

// The published PCG32 reference, initial state 42 and sequence 54. If this
// fails, every recorded match stops replaying.
TEST(Pcg32, MatchesTheReferenceOutputsForSeed42) {
  Pcg32 g(42);
  const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                          0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t e : expected) EXPECT_EQ(g.next(), e);
}

TEST(Pcg32, RangeDrawsFollowTheRejectionRule) {
  // Each range draw consumes exactly the outputs the rule says: bound 10 has
  // threshold 6, which none of the reference outputs fall below.
  Pcg32 g(42);
  EXPECT_EQ(g.range(0, 9), int64_t(0xa15c02b7u % 10));
  EXPECT_EQ(g.range(5, 5), 5);  // one-value range still consumes a draw
  EXPECT_EQ(g.range(-3, 3), -3 + int64_t(0xba1d3330u % 7));
  EXPECT_EQ(g.next(), 0x83d2f293u);
}

TEST(Pcg32, RealIsOneDrawOver2To32) {
  Pcg32 g(42);
  EXPECT_DOUBLE_EQ(g.real(), double(0xa15c02b7u) / 4294967296.0);
  EXPECT_EQ(g.next(), 0x7b47f409u);
}

TEST(Pcg32, NegativeSeedIsUnpredictableButValid) {
  Pcg32 a(-1), b(-1);
  // Two unpredictable seedings virtually never agree on eight outputs.
  bool all_same = true;
  for (int i = 0; i < 8; ++i) all_same &= (a.next() == b.next());
  EXPECT_FALSE(all_same);
  for (int i = 0; i < 1000; ++i) {
    int64_t v = a.range(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
  }
}
