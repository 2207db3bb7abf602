#include "match/match_layout.h"

#include <gtest/gtest.h>

#include "rules/match_state.h"

namespace crossrace {
namespace {

TEST(MatchLayoutTest, DiePlaces) {
  const struct {
    int player;
    BoardPoint corner, throwAt;      // 480 x 800
    BoardPoint bigCorner, bigThrow;  // 720 x 1280
  } cases[] = {
      {Blue, {37, 195}, {240, 600}, {55.5f, 312}, {360, 960}},
      {Yellow, {443, 195}, {41, 412}, {664.5f, 312}, {61.5f, 659.2000122070312f}},
      {Green, {443, 630}, {240, 215}, {664.5f, 1008}, {360, 344}},
      {Red, {37, 630}, {436, 412}, {55.5f, 1008}, {654, 659.2000122070312f}},
  };
  for (const auto& c : cases) {
    const DiePlace design = diePlace(c.player, 480, 800);
    EXPECT_EQ(design.corner.point(), c.corner) << c.player;
    EXPECT_EQ(design.throwPoint.point(), c.throwAt) << c.player;
    const DiePlace big = diePlace(c.player, 720, 1280);
    EXPECT_EQ(big.corner.point(), c.bigCorner) << c.player;
    EXPECT_EQ(big.throwPoint.point(), c.bigThrow) << c.player;
  }
  EXPECT_EQ(diePlace(0, 480, 800).corner.point(), BoardPoint{});
}

}  // namespace
}  // namespace crossrace
