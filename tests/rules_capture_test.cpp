/*
 * Checks which opposing token a mover cuts, in which order several are found, and what a cut
 * changes. Tests put tokens on shared track squares through onSquare, which turns a square into
 * each colour's own progress. They then ask findCut once through check, or repeatedly through
 * cutAll, which sends each victim home so that the next can be found. The last test calls applyCut
 * on a whole match state instead of the fixture's colours.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/board_geometry.h"
#include "rules/capture.h"

namespace crossrace {
namespace {

class CaptureTest : public ::testing::Test {
 protected:
  // Colours and tokens are numbered from 1; idx turns both into array positions.
  int& at(int colour, int token) { return colours_[idx(colour)].progress[idx(token)]; }
  // Puts the token on a track square by the progress that reaches it.
  void onSquare(int colour, int token, int square) {
    // Progress 1 is the entry square, and the added 52 keeps the remainder from going negative.
    // Red enters on 22, so square 4 gives (4 - 22 + 52) % 52 + 1 = 35.
    const int progress = (square - entrySquare(colour) + 52) % 52 + 1;
    // A colour does not stand on the square just behind its entry, so such a request is a mistake
    // in the test. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_LE(progress, kLastTrackProgress) << "colour " << colour << " never stands on " << square;
    at(colour, token) = progress;
    ASSERT_EQ(trackSquare(colour, progress), square);
  }
  std::optional<TokenRef> check(int mover) { return findCut(mover, colours_); }

  // Runs the check until it finds nothing, sending each cut token home.
  std::vector<TokenRef> cutAll(int mover) {
    std::vector<TokenRef> cuts;
    while (auto cut = check(mover)) {
      cuts.push_back(*cut);
      at(cut->colour, cut->token) = 0;
      // Three opponents with four tokens give at most 12 cuts. Passing 16 means the check keeps
      // finding something, and the loop must not run forever.
      if (cuts.size() > 16) break;
    }
    return cuts;
  }

  // New for each test, with every token at progress 0, the yard.
  std::array<ColourState, kColours> colours_{};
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
    // cutAll has already sent the three opponents home, so clearing the mover's token leaves an
    // empty board for the next case.
    at(c.mover, 2) = 0;
  }
}

// Token 4 is placed before token 2 to show that the number decides, not the order of placing.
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
    // On its own entry a colour has progress 1, on the others 14, 27 or 40. All four colours stand
    // together, so each mover is tried on its own entry as well as on foreign ones.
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

// findCut is not told which token moved, so a meeting that involves a resting token must be found
// too.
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

TEST_F(CaptureTest, OnlyTheSameSquareMeets) {
  onSquare(Blue, 1, 3);
  onSquare(Red, 1, 4);
  onSquare(Green, 1, 2);
  EXPECT_FALSE(check(Blue));
  onSquare(Red, 2, 3);
  EXPECT_EQ(check(Blue), (TokenRef{Red, 2}));
}

// Progress 55 and 57 lie off the shared track. Blue and Green hold the same number here but are in
// different places, and the other tokens wait at 0.
TEST_F(CaptureTest, LaneAndYardTokensAreNeverMet) {
  at(Blue, 1) = 57;
  at(Green, 1) = 57;
  at(Red, 1) = 55;
  EXPECT_FALSE(check(Blue));
  EXPECT_FALSE(check(Green));
}

TEST_F(CaptureTest, ApplyCutSendsTheTokenToTheYard) {
  MatchState s;
  TurnInput in;
  s.colour(Yellow).progress = {12, 30, 0, 57};
  in.awaitingTouch[idx(Yellow)] = true;
  in.awaitingTouch[idx(Blue)] = true;
  s.colour(Yellow).pending = Pending::Steps;
  // Tokens count from 1, so token 2 is the 30 at index 1. The victim's touch flag is cleared,
  // while its pending roll is left as it was.
  applyCut(s, in, {Yellow, 2});
  EXPECT_EQ(s.colour(Yellow).progress, (std::array<int, 4>{12, 0, 0, 57}));
  EXPECT_FALSE(in.awaitingTouch[idx(Yellow)]);
  EXPECT_TRUE(in.awaitingTouch[idx(Blue)]);  // only the victim's
  EXPECT_EQ(s.colour(Yellow).pending, Pending::Steps);
}

}  // namespace
}  // namespace crossrace
