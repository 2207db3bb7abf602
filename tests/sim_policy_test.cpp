// The simulated human's computer-rule choice: for the computer colours it is
// the computer player's own decision, for Blue the same rule with Blue's
// searches, whose k values the board geometry must confirm.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/board_geometry.h"
#include "rules/computer_player.h"
#include "tests/support/choices.h"
#include "tools/sim/policy.h"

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
    const int expected = move.move ? move.move->token : 0;
    if (move.cutOpponent != 0) ++cuts;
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

namespace crossrace::sim {
namespace {

// Each colour's record drawn at random, with twins (two tokens on one
// square) made often, as play makes them.
ColourState randomOwn(std::mt19937& rng) {
  ColourState own{};
  std::uniform_int_distribution<int> progress(0, kHomeProgress);
  std::uniform_int_distribution<int> coin(0, 3);
  for (std::size_t t = 0; t < own.progress.size(); ++t) {
    own.progress[t] = coin(rng) == 0 ? 0 : progress(rng);
    if (t > 0 && coin(rng) == 0) own.progress[t] = own.progress[t - 1];
  }
  own.pending = static_cast<Pending>(std::uniform_int_distribution<int>(0, 2)(rng));
  own.steps = own.pending == Pending::Six ? std::uniform_int_distribution<int>(1, 3)(rng)
                                          : std::uniform_int_distribution<int>(1, 5)(rng);
  return own;
}

std::array<BoardPoint, kTokens> drawnPoints(const BoardGeometry& geo, int player,
                                            const ColourState& own) {
  std::array<BoardPoint, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t)
    points[idx(t)] = geo.progressPoint(player, t, own.progress[idx(t)]);
  return points;
}

// Which windows let the engine-free runner answer touches from progress
// alone: the portrait ones the game is played in, not one as wide as tall.
TEST(SimPolicy, TokensStandApartInPortraitWindowsOnly) {
  const struct {
    float width, height;
    bool apart;
  } cases[] = {{480, 800, true}, {120, 200, true},  {1080, 1920, true},
               {700, 900, true}, {800, 800, false}, {800, 480, false}};
  for (const auto& c : cases)
    EXPECT_EQ(tokensApart(BoardGeometry(c.width, c.height)), c.apart) << c.width << "x" << c.height;
}

// Where the tokens stand apart, the answers worked out from progress are
// those of the touch rules on the drawn points, for every colour.
TEST(SimPolicy, TouchesOnSquaresAreTheTouchRulesAnswers) {
  std::mt19937 rng(77);
  for (const auto& [w, h] : {std::pair{480.0f, 800.0f}, std::pair{700.0f, 900.0f}}) {
    const BoardGeometry geo(w, h);
    ASSERT_TRUE(tokensApart(geo));
    int twinsAnsweredByOther = 0;
    for (int i = 0; i < 20000; ++i) {
      const int player = Blue + i % kColours;
      const ColourState own = randomOwn(rng);
      const TouchAnswers byPoints =
          touchOutcomes(own, drawnPoints(geo, player, own), geo.touchRadius);
      const TouchAnswers bySquares = touchesOnSquares(own);
      ASSERT_EQ(bySquares, byPoints) << "record " << i << " of colour " << player;
      for (int t = 1; t <= kTokens; ++t)
        if (byPoints[idx(t)].moves() && byPoints[idx(t)].token != t) ++twinsAnsweredByOther;
    }
    EXPECT_GT(twinsAnsweredByOther, 100) << "the records rarely put a twin under a touch";
    // What the engine-free runner hands the chain is the rule's option
    // found among every touch's answers.
    for (int i = 0; i < 20000; ++i) {
      MatchState s{};
      s.numPlayers = 4;
      const int player = Blue + i % kColours;
      for (int c = Blue; c <= Red; ++c) s.colour(c) = randomOwn(rng);
      const TouchAnswers centres = touchesOnSquares(s.colour(player));
      const std::optional<TouchOption> option =
          ruleTouch(Policy::Computer, s, player, touchOptions(centres));
      const std::optional<TouchChoice> choice = ruleChoiceOnSquares(Policy::Computer, s, player);
      ASSERT_EQ(choice.has_value(), option.has_value()) << "record " << i;
      if (choice) {
        ASSERT_EQ(*choice, option->choice) << "record " << i;
      }
    }
  }
  // In a window as wide as tall a touch reaches the next row: the answers
  // there are not the squares' (which is why the runner asks tokensApart).
  const BoardGeometry wide(800, 800);
  int differ = 0;
  for (int i = 0; i < 5000; ++i) {
    const ColourState own = randomOwn(rng);
    if (touchesOnSquares(own) != touchOutcomes(own, drawnPoints(wide, Blue, own), wide.touchRadius))
      ++differ;
  }
  EXPECT_GT(differ, 0);
}

TouchAnswers answers(std::array<TouchChoice, kTokens> a) {
  return a;
}

// The options: one per token moved, each with the centres that start it,
// and every centre that moves in token order; the rule's option: its
// token's own, else its twin's.
TEST(SimPolicy, OptionsAndTheRulesPick) {
  // Tokens 1 and 3 share a square (a touch on 3 takes 1); 2 is refused; 4
  // moves.
  const TouchAnswers twins = answers(
      {test::movesValue(1), test::refusedTouch(2), test::movesValue(1), test::movesValue(4)});
  const TouchOptions one = touchOptions(twins);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].at, 1);
  EXPECT_EQ(one[1].at, 4);
  EXPECT_EQ(one.moving(3), nullptr);
  EXPECT_EQ(one[0].centres, 0b0101u);
  EXPECT_EQ(one[1].centres, 0b1000u);
  EXPECT_EQ(one.atCentre(3), &one[0]);
  EXPECT_EQ(one.atCentre(2), nullptr);
  ASSERT_EQ(one.centreCount(), 3u);
  EXPECT_EQ(one.centre(0).at, 1);
  EXPECT_EQ(one.centre(1).at, 3);
  EXPECT_EQ(one.centre(1).choice, (test::movesValue(1)));
  EXPECT_EQ(one.centre(2).at, 4);
  EXPECT_EQ(one.centre(2).choice, (test::movesValue(4)));
  // The draws: an option by the moves, a centre by the centres.
  std::size_t asked = 0;
  const auto below = [&asked](std::size_t n) {
    asked = n;
    return n - 1;
  };
  EXPECT_EQ(drawnTouch(one, below).at, 4);
  EXPECT_EQ(asked, 2u);
  EXPECT_EQ(drawnCentre(one, below).at, 4);
  EXPECT_EQ(asked, 3u);
  const auto second = [](std::size_t) { return std::size_t{1}; };
  EXPECT_EQ(drawnCentre(one, second).at, 3);
  EXPECT_EQ(drawnCentre(one, second).choice, (test::movesValue(1)));

  // Blue with a value of 2 pending: tokens 1 and 3 on 10, 4 on 30; the rule
  // moves the lowest that may (token 1), or a cut.
  MatchState s{};
  s.numPlayers = 4;
  ColourState& blue = s.colour(Blue);
  blue.progress = {10, 57, 10, 30};
  blue.pending = Pending::Steps;
  blue.steps = 2;
  EXPECT_EQ(computerRuleToken(s.colours, Blue), 1);
  auto rule = ruleTouch(Policy::Computer, s, Blue, one);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->at, 1);
  // A Yellow token two squares past Blue's token 3 and 1: the cut search
  // takes token 3, whose touch takes its twin 1, the same move.
  for (int p = 1; p <= kLastTrackProgress; ++p)
    if (trackSquare(Yellow, p) == trackSquare(Blue, 12)) s.colour(Yellow).progress = {p, 0, 0, 0};
  ASSERT_EQ(trackSquare(Yellow, s.colour(Yellow).progress[0]), trackSquare(Blue, 12));
  ASSERT_NE(decideComputerMove(s.colours, Blue).cutOpponent, 0);
  const int ruleToken = computerRuleToken(s.colours, Blue);
  EXPECT_TRUE(ruleToken == 1 || ruleToken == 3);
  rule = ruleTouch(Policy::Computer, s, Blue, one);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->choice, (test::movesValue(1)));
  // Where the rule's token is reached by no touch, nothing: the runner
  // falls back.
  const TouchAnswers hidden = answers(
      {test::refusedTouch(1), test::refusedTouch(1), test::refusedTouch(1), test::movesValue(4)});
  EXPECT_FALSE(ruleTouch(Policy::Computer, s, Blue, touchOptions(hidden)));
  // The index a runner takes: the rule's option, else the first one and a
  // fallback.
  const TouchOptions fourFirst = touchOptions(answers(
      {test::movesValue(4), test::refusedTouch(2), test::movesValue(1), test::movesValue(4)}));
  ASSERT_EQ(fourFirst.size(), 2u);
  bool fellBack = true;
  EXPECT_EQ(ruleOption(Policy::Computer, s, Blue, fourFirst, fellBack), 1u);
  EXPECT_FALSE(fellBack);
  const TouchOptions onlyFour = touchOptions(hidden);
  ASSERT_EQ(onlyFour.size(), 1u);
  EXPECT_EQ(ruleOption(Policy::Computer, s, Blue, onlyFour, fellBack), 0u);
  EXPECT_TRUE(fellBack);
  // What the engine-free runner hands the chain: the same choice.
  const auto choice = ruleChoiceOnSquares(Policy::Computer, s, Blue);
  ASSERT_TRUE(choice);
  EXPECT_EQ(*choice, (test::movesValue(1)));
}

}  // namespace
}  // namespace crossrace::sim
