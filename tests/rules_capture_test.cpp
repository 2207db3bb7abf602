#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rules/board_geometry.h"
#include "rules/capture.h"

namespace crossrace {
namespace {

class CaptureTest : public ::testing::Test {
 protected:
  CaptureTest() : geo_(480, 800) {
    for (int c = 1; c <= 4; ++c)
      for (int t = 1; t <= 4; ++t) at(c, t) = geo_.yardSlot(c, t);
  }

  eng::Point& at(int colour, int token) {
    return points_[static_cast<std::size_t>(colour - 1)][static_cast<std::size_t>(token - 1)];
  }
  void onSquare(int colour, int token, int square) { at(colour, token) = geo_.grid(square); }
  std::optional<TokenRef> check(int mover) { return findCut(mover, points_, geo_.safePoints()); }

  // Runs the check until it finds nothing, sending each cut token home.
  std::vector<TokenRef> cutAll(int mover) {
    std::vector<TokenRef> cuts;
    while (auto cut = check(mover)) {
      cuts.push_back(*cut);
      at(cut->colour, cut->token) = geo_.yardSlot(cut->colour, cut->token);
      if (cuts.size() > 16) break;
    }
    return cuts;
  }

  BoardGeometry geo_;
  TokenPoints points_{};
};

TEST_F(CaptureTest, NothingOnTheBoardCutsNothing) {
  for (int mover = 1; mover <= 4; ++mover) EXPECT_FALSE(check(mover)) << mover;
}

TEST_F(CaptureTest, ScanOrderOfEachMover) {
  const struct {
    int mover;
    std::array<int, 3> order;
  } cases[] = {{Blue, {Green, Yellow, Red}},
               {Yellow, {Green, Blue, Red}},
               {Green, {Blue, Yellow, Red}},
               {Red, {Green, Yellow, Blue}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mover);
    for (int colour = 1; colour <= 4; ++colour) onSquare(colour, 2, 30);
    EXPECT_EQ(captureScanOrder(c.mover), c.order);
    const std::vector<TokenRef> expected = {{c.order[0], 2}, {c.order[1], 2}, {c.order[2], 2}};
    EXPECT_EQ(cutAll(c.mover), expected);
    at(c.mover, 2) = geo_.yardSlot(c.mover, 2);
  }
}

TEST_F(CaptureTest, TwoTokensOfOneOpponentLowerNumberFirst) {
  onSquare(Blue, 1, 40);
  onSquare(Red, 4, 40);
  onSquare(Red, 2, 40);
  const std::vector<TokenRef> expected = {{Red, 2}, {Red, 4}};
  EXPECT_EQ(cutAll(Blue), expected);
}

TEST_F(CaptureTest, NoTokenIsCutOnAnEntrySquare) {
  for (int square : {9, 22, 35, 48}) {
    SCOPED_TRACE(square);
    for (int colour = 1; colour <= 4; ++colour) onSquare(colour, 1, square);
    for (int mover = 1; mover <= 4; ++mover) EXPECT_FALSE(check(mover)) << mover;
  }
}

TEST_F(CaptureTest, OwnTokensSharingASquareCauseNothing) {
  onSquare(Yellow, 1, 12);
  onSquare(Yellow, 2, 12);
  onSquare(Yellow, 3, 12);
  EXPECT_FALSE(check(Yellow));
  EXPECT_FALSE(check(Blue));
}

TEST_F(CaptureTest, AnyOfTheMoversTokensCounts) {
  onSquare(Green, 1, 5);   // moved this turn, meets nobody
  onSquare(Green, 4, 17);  // stood still, but an opponent stands on it
  onSquare(Yellow, 3, 17);
  EXPECT_EQ(check(Green), (TokenRef{Yellow, 3}));
}

TEST_F(CaptureTest, TwoOpponentsOnTheLandingSquare) {
  onSquare(Blue, 1, 3);
  onSquare(Yellow, 1, 3);
  onSquare(Green, 3, 3);
  const std::vector<TokenRef> expected = {{Green, 3}, {Yellow, 1}};
  EXPECT_EQ(cutAll(Blue), expected);
}

TEST_F(CaptureTest, PointsMustBeExactlyEqual) {
  onSquare(Blue, 1, 3);
  eng::Point near = geo_.grid(3);
  near.x = std::nextafter(near.x, 1000.0f);
  at(Red, 1) = near;
  EXPECT_FALSE(check(Blue));
}

TEST_F(CaptureTest, LaneAndYardTokensAreNeverMet) {
  at(Blue, 1) = geo_.progressPoint(Blue, 1, 57);
  at(Green, 1) = geo_.progressPoint(Green, 1, 57);
  at(Red, 1) = geo_.progressPoint(Red, 1, 55);
  EXPECT_FALSE(check(Blue));
  EXPECT_FALSE(check(Green));
}

TEST_F(CaptureTest, ApplyCutSendsTheTokenToTheYard) {
  MatchState s;
  s.colour(Yellow).progress = {12, 30, 0, 57};
  s.colour(Yellow).awaitingTouch = true;
  s.colour(Yellow).touchMode = 1;
  applyCut(s, {Yellow, 2});
  EXPECT_EQ(s.colour(Yellow).progress, (std::array<int, 4>{12, 0, 0, 57}));
  EXPECT_FALSE(s.colour(Yellow).awaitingTouch);
  EXPECT_EQ(s.colour(Yellow).touchMode, 1);
}

}  // namespace
}  // namespace crossrace
