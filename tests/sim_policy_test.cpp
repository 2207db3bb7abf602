// The simulated human's computer-rule choice: for the computer colours it is
// the computer player's own decision, for Blue the same rule with Blue's
// searches, whose k values the board geometry must confirm.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/board_geometry.h"
#include "rules/computer_player.h"
#include "tools/sim/human_policy.h"

namespace crossrace::sim {
namespace {

// Every colour searches the human first, then the others in player order.
TEST(SimPolicy, EveryColourSearchesTheHumanFirst) {
  for (int player = Blue; player <= Red; ++player) {
    std::vector<int> expected;
    if (player != Blue) expected.push_back(Blue);
    for (int other = Yellow; other <= Red; ++other)
      if (other != player) expected.push_back(other);
    const auto& order = cutSearchOrder(player);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), expected) << player;
  }
}

std::array<ColourState, kColours> randomColours(std::mt19937& rng, int player) {
  std::array<ColourState, kColours> colours{};
  std::uniform_int_distribution<int> progress(0, kHomeProgress);
  std::uniform_int_distribution<int> coin(0, 2);
  for (ColourState& c : colours)
    for (int& p : c.progress) p = coin(rng) == 0 ? 0 : progress(rng);
  ColourState& own = colours[static_cast<std::size_t>(player - 1)];
  own.pending = static_cast<Pending>(std::uniform_int_distribution<int>(0, 2)(rng));
  own.steps = own.pending == Pending::Six ? std::uniform_int_distribution<int>(1, 3)(rng)
                                          : std::uniform_int_distribution<int>(1, 5)(rng);
  return colours;
}

TEST(SimPolicy, MatchesTheComputerPlayerOnManyRecords) {
  std::mt19937 rng(20240607);
  int cuts = 0;
  for (int i = 0; i < 20000; ++i) {
    const int player = Yellow + i % 3;
    const auto colours = randomColours(rng, player);
    const ComputerMove move = decideComputerMove(colours, player);
    const int expected = move.kind == ComputerMoveKind::GuardFails ? 0 : move.token;
    if (move.kind == ComputerMoveKind::Cut) ++cuts;
    ASSERT_EQ(computerRuleToken(colours, player), expected) << "record " << i;
  }
  EXPECT_GT(cuts, 100) << "the records rarely reach the cut searches";
}

TEST(SimPolicy, BlueCutsAndOtherwiseMovesLikeAComputerColour) {
  const auto blueWith = [](std::array<int, 4> own, int pending, int steps) {
    std::array<ColourState, kColours> colours{};
    colours[0].progress = own;
    colours[0].pending = static_cast<Pending>(pending);
    colours[0].steps = steps;
    return colours;
  };
  // Token 2 at 10 lands on 14 (Red's entry, never cut), token 3 at 16 on 20.
  auto colours = blueWith({0, 10, 16, 30}, 1, 4);
  EXPECT_EQ(computerRuleToken(colours, Blue), 2) << "lowest movable without a cut";
  // A Yellow token on Blue's 20: progress 20 + 13 for Yellow.
  colours[1].progress = {33, 0, 0, 0};
  EXPECT_EQ(trackSquare(Blue, 20), trackSquare(Yellow, 33));
  EXPECT_EQ(computerRuleToken(colours, Blue), 3);
  // A Green token on Blue's 34 (token 4 at 30 + 4) comes in the second
  // search, after the Yellow one.
  colours[2].progress = {8, 0, 0, 0};
  EXPECT_EQ(trackSquare(Blue, 34), trackSquare(Green, 8));
  EXPECT_EQ(computerRuleToken(colours, Blue), 3);
  colours[1].progress = {};
  EXPECT_EQ(computerRuleToken(colours, Blue), 4);
  // A six with a token in the yard brings it out.
  EXPECT_EQ(computerRuleToken(blueWith({0, 10, 0, 30}, 2, 2), Blue), 1);
  // Nothing can move: the guard fails.
  EXPECT_EQ(computerRuleToken(blueWith({0, 0, 57, 55}, 1, 5), Blue), 0);
  EXPECT_EQ(computerRuleToken(blueWith({0, 10, 16, 30}, 0, 3), Blue), 0);
}

}  // namespace
}  // namespace crossrace::sim
