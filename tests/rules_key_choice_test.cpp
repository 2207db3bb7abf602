// Choosing a token by key: the highlight goes only over tokens that may
// move, and the choice is the one a touch on that token would make.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/key_choice.h"

namespace crossrace {
namespace {

ColourState colour(Progress progress, Pending pending, int steps) {
  ColourState c;
  c.progress = progress;
  c.pending = pending;
  c.steps = steps;
  return c;
}

std::vector<int> tokensOf(const MoveList& legal) {
  std::vector<int> tokens;
  for (const Move& m : legal) tokens.push_back(m.token);
  return tokens;
}

struct StepCase {
  const char* name;
  ColourState own;
  int current;
  int step;
  int expected;
};

TEST(KeyHighlight, StepsOverTheTokensThatMayMove) {
  // A value of 3: token 1 in the yard and token 3 home may not move.
  const ColourState three = colour({0, 10, 57, 20}, Pending::Steps, 3);
  ASSERT_EQ(tokensOf(legalMoves(three)), (std::vector<int>{2, 4}));
  // A six with every token in the yard: all four may leave.
  const ColourState six = colour({0, 0, 0, 0}, Pending::Six, 2);
  // A value of 5 with token 4 five short of home and token 2 four short.
  const ColourState near = colour({0, 53, 0, 52}, Pending::Steps, 5);
  ASSERT_EQ(tokensOf(legalMoves(near)), (std::vector<int>{4}));
  const StepCase cases[] = {
      {"none goes to the first that may", three, 0, 1, 2},
      {"next", three, 2, 1, 4},
      {"next wraps", three, 4, 1, 2},
      {"previous wraps", three, 2, -1, 4},
      {"a token that may not move goes to the first", three, 3, 1, 2},
      {"all four in order", six, 3, 1, 4},
      {"one token only stays", near, 4, 1, 4},
      {"one token only, from one that may not", near, 2, -1, 4},
  };
  for (const StepCase& c : cases)
    EXPECT_EQ(stepHighlight(legalMoves(c.own), c.current, c.step), c.expected) << c.name;
}

TEST(KeyHighlight, PickByNumberOnlyWhenThatTokenMayMove) {
  const ColourState three = colour({0, 10, 57, 20}, Pending::Steps, 3);
  const MoveList legal = legalMoves(three);
  EXPECT_EQ(pickHighlight(legal, 2, 4), 4);
  EXPECT_EQ(pickHighlight(legal, 4, 1), 4) << "token 1 is in the yard";
  EXPECT_EQ(pickHighlight(legal, 2, 3), 2) << "token 3 is home";
  EXPECT_EQ(pickHighlight(legal, 0, 3), 2) << "none yet: the first that may";
  EXPECT_EQ(pickHighlight(legal, 2, 7), 2) << "no such token";
}

TEST(KeyHighlight, NothingMayMoveNothingIsHighlighted) {
  const MoveList none = legalMoves(colour({0, 0, 0, 0}, Pending::Steps, 4));
  ASSERT_TRUE(none.empty());
  EXPECT_EQ(firstHighlight(none), 0);
  EXPECT_EQ(stepHighlight(none, 0, 1), 0);
  EXPECT_EQ(stepHighlight(none, 2, -1), 0);
  EXPECT_EQ(pickHighlight(none, 0, 1), 0);
}

// Over every position of a small grid of progresses, pending values and
// highlights: the keys never highlight a token the legal list lacks, and a
// key choice moves exactly when the move is legal, as that move.
TEST(KeyHighlight, NeverLeavesTheLegalListAndChoosesAsATouch) {
  const int places[] = {0, 1, 30, 50, 51, 52, 55, 56, 57};
  int positions = 0;
  for (int a : places)
    for (int b : places)
      for (int c : {0, 45, 57})
        for (int d : {0, 54})
          for (Pending pending : {Pending::Six, Pending::Steps})
            for (int steps : {1, 3, 6}) {
              const ColourState own = colour({a, b, c, d}, pending, steps);
              const MoveList legal = legalMoves(own);
              const std::vector<int> tokens = tokensOf(legal);
              const auto isLegalToken = [&](int t) {
                return t == 0 ? legal.empty()
                              : std::find(tokens.begin(), tokens.end(), t) != tokens.end();
              };
              for (int current = 0; current <= 4; ++current) {
                EXPECT_TRUE(isLegalToken(stepHighlight(legal, current, 1)));
                EXPECT_TRUE(isLegalToken(stepHighlight(legal, current, -1)));
                for (int t = 1; t <= 4; ++t)
                  EXPECT_TRUE(isLegalToken(pickHighlight(legal, current, t)));
              }
              for (int t = 1; t <= 4; ++t) {
                const TouchChoice choice = keyChoice(own, t);
                std::array<bool, kTokens> under{};
                under[idx(t)] = true;
                EXPECT_EQ(choice, chooseByTouch(own, under));
                EXPECT_EQ(choice.moves(), isLegalToken(t) && !legal.empty());
                if (choice.moves()) {
                  EXPECT_TRUE(isLegal(own, *choice.move));
                }
              }
              ++positions;
            }
  EXPECT_GT(positions, 1000);
}

TEST(KeyChoice, NoSuchTokenChoosesNothing) {
  const ColourState own = colour({10, 10, 10, 10}, Pending::Steps, 2);
  EXPECT_EQ(keyChoice(own, 0), TouchChoice{});
  EXPECT_EQ(keyChoice(own, 5), TouchChoice{});
}

}  // namespace
}  // namespace crossrace
