/*
 * Compares the places and picture files of each colour's die, roll button and name picture with
 * fixed tables, for a 480 x 800 and a 720 x 1280 screen. The layout functions are given a player
 * and a screen size and their answers are checked directly, so no match has to be started. Across
 * the two sizes x grows by 720 / 480 = 1.5 and y by 1280 / 800 = 1.6, each on its own. Players
 * outside the four colours are tried as well.
 */
#include "match/match_layout.h"

#include <gtest/gtest.h>

#include <string>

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
  // For Yellow's throw, 41 * 1.5 = 61.5 and 412 * 1.6 = 659.2, so a single scale for both
  // directions would fail.
  for (const auto& c : cases) {
    const DiePlace design = diePlace(c.player, 480, 800);
    EXPECT_EQ(design.corner.point(), c.corner) << c.player;
    EXPECT_EQ(design.throwPoint.point(), c.throwAt) << c.player;
    const DiePlace big = diePlace(c.player, 720, 1280);
    EXPECT_EQ(big.corner.point(), c.bigCorner) << c.player;
    EXPECT_EQ(big.throwPoint.point(), c.bigThrow) << c.player;
  }
  // 0 is no colour, and the answer is a default point.
  EXPECT_EQ(diePlace(0, 480, 800).corner.point(), BoardPoint{});
}

// The roll buttons of every colour, and the computer colours' name
// pictures: Yellow's and Red's where their buttons are, Green's a little to
// the left of its button.
TEST(MatchLayoutTest, RollButtonsAndNamePictures) {
  const struct {
    int player;
    const char* button;
    eng::Point design, large;  // 480 x 800, 720 x 1280
    const char* picture;
    eng::Point pictureDesign, pictureLarge;
  } cases[] = {
      {Blue, "rollDiceBlue.jpg", {85, 195}, {127.5f, 312}, nullptr, {}, {}},
      {Yellow,
       "rollDiceYellow.jpg",
       {460, 258},
       {690, 412.8f},
       "yellowAI.png",
       {460, 258},
       {690, 412.8f}},
      {Green,
       "rollDiceGreen.jpg",
       {391, 630},
       {586.5f, 1008},
       "greenAI.png",
       {382, 630},
       {573, 1008}},
      {Red, "rollDiceRed.jpg", {25, 568}, {37.5f, 908.8f}, "redAI.png", {25, 568}, {37.5f, 908.8f}},
  };
  // Products such as 258 * 1.6 = 412.8 have no exact float, so the coordinates are compared with a
  // tolerance of a few rounding steps.
  const auto expectAt = [](eng::Point got, eng::Point want, const std::string& what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
  };
  for (const auto& c : cases) {
    const std::string who = "player " + std::to_string(c.player);
    EXPECT_STREQ(rollButtonFile(c.player), c.button) << who;
    expectAt(rollButtonPoint(c.player, {480, 800}), c.design, who + " button");
    expectAt(rollButtonPoint(c.player, {720, 1280}), c.large, who + " large button");
    // Whether a picture exists is compared first, so that a null on one side alone is reported.
    // The names are compared only where one is expected.
    EXPECT_EQ(namePictureFile(c.player) == nullptr, c.picture == nullptr) << who;
    if (c.picture) {
      EXPECT_STREQ(namePictureFile(c.player), c.picture) << who;
    }
    // This runs for Blue too, which has no picture and must get the default point.
    expectAt(namePicturePoint(c.player, {480, 800}), c.pictureDesign, who + " picture");
    expectAt(namePicturePoint(c.player, {720, 1280}), c.pictureLarge, who + " large picture");
  }
  EXPECT_EQ(rollButtonFile(0), nullptr);
  EXPECT_EQ(rollButtonPoint(5, {480, 800}), eng::Point{});
  EXPECT_EQ(namePictureFile(5), nullptr);
}

}  // namespace
}  // namespace crossrace
