/*
 * Checks how a touch on the board becomes a move. tokensUnderTouch marks the tokens within the
 * radius, chooseByTouch picks one of them by the colour's pending value and progress, and
 * applyTouchChoice writes the result into the match and the touch flag. The choice is a move, a
 * refusal or nothing, and the last two differ: a refusal asks for another touch, nothing leaves
 * the flag as it was. The later tests run choosing and applying in turn on one MatchState, so
 * their steps depend on the order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rules/board_geometry.h"
#include "rules/touch_choice.h"
#include "tests/support/choices.h"

namespace crossrace {
namespace {

using Under = std::array<bool, 4>;

// Builds a colour part-way through its turn. The number for pending is cast straight to the enum:
// the rows below use 0 for no choice, 1 for a single value and 2 for a six with a second value in
// steps. Renumbering Pending would change what the rows mean.
ColourState record(int pending, int steps, std::array<int, 4> progress) {
  ColourState c;
  c.pending = static_cast<Pending>(pending);
  c.steps = steps;
  c.progress = progress;
  return c;
}

// The edge belongs to the token: 124 - 100 and 100 - 76 are both exactly the radius of 24 and
// still count.
TEST(TouchChoiceTest, RadiusBoundary) {
  const std::array<BoardPoint, 4> tokens = {{{100, 100}, {300, 300}, {400, 100}, {100, 400}}};
  EXPECT_EQ(tokensUnderTouch(tokens, {124, 100}, 24.0), (Under{true, false, false, false}));
  EXPECT_EQ(tokensUnderTouch(tokens, {100, 76}, 24.0), (Under{true, false, false, false}));
  // The next float above 124, so the distance exceeds 24 by the smallest step a float can make
  // here.
  const float beyond = std::nextafter(124.0f, 200.0f);
  EXPECT_EQ(tokensUnderTouch(tokens, {beyond, 100}, 24.0), (Under{}));
  EXPECT_EQ(tokensUnderTouch(tokens, {300, 300}, 24.0), (Under{false, true, false, false}));
}

TEST(TouchChoiceTest, OverlappingTokensAllCount) {
  const std::array<BoardPoint, 4> tokens = {{{0, 0}, {100, 100}, {110, 100}, {500, 500}}};
  EXPECT_EQ(tokensUnderTouch(tokens, {109, 100}, 24.0), (Under{false, true, true, false}));
}

TEST(TouchChoiceTest, LowestNumberBeatsNearness) {
  // Token 3 is nearer to the touch, token 2 is still under it: token 2 moves.
  const std::array<BoardPoint, 4> tokens = {{{0, 0}, {100, 100}, {110, 100}, {500, 500}}};
  // Both touched tokens could move 3 (10 to 13, 20 to 23), so only their numbers decide.
  const ColourState own = record(1, 3, {0, 10, 20, 0});
  EXPECT_EQ(chooseByTouch(own, tokens, {109, 100}, 24.0), (test::movesValue(2)));
}

// Home is 57 and has to be reached exactly: 53 + 4 arrives, 55 + 4 = 59 is refused. With a single
// value yard tokens are passed over; with a six the lowest yard token under the touch comes first.
// Otherwise the lowest touched token on the board is the one judged, and its refusal stands even
// if a higher one could move.
TEST(TouchChoiceTest, Decisions) {
  const struct {
    const char* what;
    // With a six, steps is the second value, and it must remain playable. From 50 the six leads to
    // 56, where a 3 overshoots (59), so another token has to be able to take the 3: one on 10 can,
    // one on 55 cannot (58).
    int pending, steps;
    std::array<int, 4> progress;
    Under under;
    // An empty choice means that no token was picked, which is different from a refusal.
    TouchChoice choice;
  } cases[] = {
      {"single value, lowest under touch refused, next not tried",
       1,
       4,
       {55, 10, 0, 0},
       {true, true, false, false},
       test::refusedTouch(1)},
      {"single value, only a yard token under touch",
       1,
       4,
       {0, 10, 0, 0},
       {true, false, false, false},
       {}},
      {"single value, yard token passed over",
       1,
       4,
       {0, 10, 0, 0},
       {true, true, false, false},
       test::movesValue(2)},
      {"single value, exactly home",
       1,
       4,
       {53, 0, 0, 0},
       {true, false, false, false},
       test::movesValue(1)},
      {"single value, home token",
       1,
       1,
       {57, 10, 0, 0},
       {true, false, false, false},
       test::refusedTouch(1)},
      {"six, yard token beats track token",
       2,
       2,
       {20, 0, 0, 0},
       {true, false, true, false},
       test::leavesYard(3)},
      {"six, lowest yard token",
       2,
       2,
       {0, 0, 0, 0},
       {false, true, true, true},
       test::leavesYard(2)},
      {"six, 50 then 3 with nobody else out",
       2,
       3,
       {50, 0, 0, 0},
       {true, false, false, false},
       test::refusedTouch(1)},
      {"six, yard token touched instead",
       2,
       3,
       {50, 0, 0, 0},
       {false, true, false, false},
       test::leavesYard(2)},
      {"six, 50 then 3 with another token out",
       2,
       3,
       {50, 10, 0, 0},
       {true, false, false, false},
       test::movesSix(1)},
      {"six, other token out but cannot move 3",
       2,
       3,
       {50, 55, 0, 0},
       {true, false, false, false},
       test::refusedTouch(1)},
      {"six, 45 then 3 stays on the track",
       2,
       3,
       {45, 0, 0, 0},
       {true, false, false, false},
       test::movesSix(1)},
      {"six, 51 may take the six",
       2,
       1,
       {51, 20, 0, 0},
       {true, false, false, false},
       test::movesSix(1)},
      {"six, lane token", 2, 1, {53, 20, 0, 0}, {true, false, false, false}, test::refusedTouch(1)},
      {"six, home token", 2, 1, {57, 20, 0, 0}, {true, false, false, false}, test::refusedTouch(1)},
      {"six, only the lowest token on the board is tried",
       2,
       1,
       {53, 20, 0, 0},
       {true, true, false, false},
       test::refusedTouch(1)},
      {"nothing under the touch", 2, 1, {10, 20, 0, 0}, {}, {}},
      {"no choice pending", 0, 1, {10, 20, 0, 0}, {true, true, true, true}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseByTouch(record(c.pending, c.steps, c.progress), c.under), c.choice) << c.what;
}

// The touch decides on the board's layout it is given: the points of the
// tokens in the window they are drawn in, never one fixed size.
TEST(TouchChoiceTest, PicksByTheLayoutOfTheWindowItIsGiven) {
  // Tokens 1, 2 and 4 can all move 3, while token 3 is in the yard. A wrong answer therefore comes
  // from the layout and not from the rules.
  const ColourState own = record(1, 3, {10, 20, 0, 30});
  const BoardGeometry design(480.0f, 800.0f);
  const struct {
    float width, height;
  } windows[] = {{480, 800}, {720, 1280}, {1080, 1920}, {480, 960}};
  for (const auto& w : windows) {
    const BoardGeometry geo(w.width, w.height);
    const std::array<BoardPoint, 4> layout = geo.tokenPoints(Yellow, own.progress);
    const auto touch = [&](BoardPoint at) {
      // The radius comes from the same geometry as the points, so both belong to the window being
      // tested.
      return chooseByTouch(own, layout, at, geo.touchRadius);
    };
    for (int t : {1, 2, 4})
      EXPECT_EQ(touch(layout[idx(t)]), (test::movesValue(t))) << w.width << " token " << t;
    EXPECT_EQ(touch(layout[2]), TouchChoice{}) << w.width << ": the yard token cannot move 3";
    // Where the design window draws token 2 is nothing in a larger one.
    const BoardPoint designPoint = design.progressPoint(Yellow, 2, 20);
    // Both sides are compared because the last window shares the design's width and differs only
    // in height.
    const bool isDesign = w.width == 480 && w.height == 800;
    const TouchChoice expected = isDesign ? test::movesValue(2) : TouchChoice{};
    EXPECT_EQ(touch(designPoint), expected) << w.width << " x " << w.height;
  }
}

TEST(TouchChoiceTest, SixThenSecondChoiceMustBeTheOtherToken) {
  MatchState s;
  TurnInput in;
  in.awaitingTouch[idx(Blue)] = true;
  // The six takes token 1 from 50 to 56, and the 3 is then left for token 2, which goes from 10 to
  // 13.
  s.colour(Blue) = record(2, 3, {50, 10, 0, 0});
  TouchChoice choice = chooseByTouch(s.colour(Blue), Under{true, false, false, false});
  ASSERT_EQ(choice, (test::movesSix(1)));
  // Applying the choice takes the request back and sets up the walk of six squares.
  applyTouchChoice(s, in, Blue, choice);
  EXPECT_FALSE(in.awaitingTouch[idx(Blue)]);
  EXPECT_EQ(s.colour(Blue).selectedToken, 1);
  EXPECT_EQ(s.stepsLeft, 6);

  // The six squares are walked, then the colour chooses again with a value pending.
  s.colour(Blue).progress[0] = 56;
  s.colour(Blue).pending = Pending::Steps;
  in.awaitingTouch[idx(Blue)] = true;
  choice = chooseByTouch(s.colour(Blue), Under{true, false, false, false});
  // 56 + 3 = 59 is past home. This refusal is not applied, so the second touch is judged on the
  // same state.
  EXPECT_EQ(choice, (test::refusedTouch(1)));
  choice = chooseByTouch(s.colour(Blue), Under{false, true, false, false});
  EXPECT_EQ(choice, (test::movesValue(2)));
  applyTouchChoice(s, in, Blue, choice);
  EXPECT_FALSE(in.awaitingTouch[idx(Blue)]);
  EXPECT_EQ(s.stepsLeft, 3);
  EXPECT_EQ(s.colour(Blue).selectedToken, 2);
}

TEST(TouchChoiceTest, ApplyLeaveYardAndRefusal) {
  MatchState s;
  TurnInput in;
  in.awaitingTouch[idx(Red)] = true;
  s.colour(Red) = record(2, 2, {0, 0, 0, 0});
  applyTouchChoice(s, in, Red, test::leavesYard(3));
  EXPECT_EQ(s.colour(Red).progress, (std::array<int, 4>{0, 0, 1, 0}));
  EXPECT_EQ(s.colour(Red).selectedToken, 3);
  EXPECT_FALSE(in.awaitingTouch[idx(Red)]);
  // The six is used up: the second value is what is pending now. The
  // colour is asked for it only once the token has arrived.
  EXPECT_EQ(s.colour(Red).pending, Pending::Steps);

  // Lowered by hand first, so that the raised flag below can only come from applying the refusal.
  in.awaitingTouch[idx(Red)] = false;
  applyTouchChoice(s, in, Red, test::refusedTouch(1));
  EXPECT_TRUE(in.awaitingTouch[idx(Red)]);

  // The counterpart: an empty choice must not raise the flag again, nor move a token.
  in.awaitingTouch[idx(Red)] = false;
  applyTouchChoice(s, in, Red, {});
  EXPECT_FALSE(in.awaitingTouch[idx(Red)]);
  EXPECT_EQ(s.colour(Red).progress, (std::array<int, 4>{0, 0, 1, 0}));
}

}  // namespace
}  // namespace crossrace
