// The portable draws that tests and tools record transcripts with: in range,
// without bias, and the same values on every platform.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "engine/random.h"

namespace {

TEST(PortableDraws, StayInRangeAndReachBothEnds) {
  struct Case {
    int lo;
    int hi;
  };
  const Case cases[] = {{0, 0}, {1, 4}, {0, 40}, {-3, 3}, {20, 2000}, {INT_MIN, INT_MAX}};
  for (const Case& c : cases) {
    eng::PortableDraws draws(99);
    bool sawLo = false;
    bool sawHi = false;
    for (int i = 0; i < 20000; ++i) {
      const int v = draws.between(c.lo, c.hi);
      ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
      ASSERT_LE(v, c.hi) << c.lo << ".." << c.hi;
      sawLo |= v == c.lo;
      sawHi |= v == c.hi;
    }
    if (static_cast<long long>(c.hi) - c.lo < 1000) {
      EXPECT_TRUE(sawLo && sawHi) << c.lo << ".." << c.hi;
    }
  }
  eng::PortableDraws draws(5);
  for (int i = 0; i < 1000; ++i) {
    const double u = draws.unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    EXPECT_EQ(draws.below(1), 0u);
  }
}

// Six faces over 60,000 draws: each within five standard deviations of
// 10,000 (a biased reduction such as a plain remainder of a small range
// would not show here, but a broken one that skips a value would).
TEST(PortableDraws, EveryValueAsLikely) {
  eng::PortableDraws draws(2024);
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) ++counts[draws.below(6)];
  for (int c : counts) EXPECT_NEAR(c, 10000, 5 * 91);
}

// The engine under the draws is the standard's 64-bit Mersenne Twister,
// whose output the standard fixes (its 10000th value from the default seed
// is given there). The reduced values were recorded once; a standard
// library that turned the same numbers into other draws would differ here.
TEST(PortableDraws, TheSameValuesEverywhere) {
  eng::PortableDraws standard(5489);
  std::uint64_t x = 0;
  for (int i = 0; i < 10000; ++i) x = standard.next();
  EXPECT_EQ(x, 9981545732273789042ULL);

  eng::PortableDraws draws(7);
  const int faces[] = {4, 1, 1, 1, 2, 1};
  for (int face : faces) EXPECT_EQ(draws.between(1, 6), face);
  EXPECT_EQ(draws.below(1000), 609u);
  EXPECT_EQ(draws.unit(), 0.90071047645970825);
}

}  // namespace
