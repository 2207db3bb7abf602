// Strong through the turn chain: as the computer colours and as the
// simulated human, on the game's own match screens and on the chain alone,
// every match ends with only legal moves applied (the chain refuses any
// other) and the same seed gives the same run; Strong's Blue wins more
// than the Classic rule's over the same seeds.

#include <gtest/gtest.h>

#include <string>

#include "tools/sim/simulation.h"

namespace crossrace::sim {
namespace {

Options strongRun(Mode mode, int players, EngineKind engine, long long matches) {
  Options options;
  options.mode = mode;
  options.players = players;
  options.policy = Policy::Strong;
  options.computer = Strength::Strong;
  options.engine = engine;
  options.matches = matches;
  options.seed = 2027;
  return options;
}

TEST(SimStrongTest, EveryModeAndPlayerCountPlaysToTheEndAlikeOnBothRunners) {
  for (const Mode mode : {Mode::Computer, Mode::PassAndPlay})
    for (int players = 2; players <= 4; ++players) {
      const RunOutcome full = simulate(strongRun(mode, players, EngineKind::Full, 4));
      ASSERT_EQ(full.error, "") << players;
      const RunOutcome none = simulate(strongRun(mode, players, EngineKind::None, 4));
      ASSERT_EQ(none.error, "") << players;
      const RunOutcome again = simulate(strongRun(mode, players, EngineKind::None, 4));
      EXPECT_EQ(formatSummary(full.summary), formatSummary(none.summary)) << players;
      EXPECT_EQ(formatSummary(none.summary), formatSummary(again.summary)) << players;
      EXPECT_NE(formatSummary(none.summary).find("policy strong"), std::string::npos);
    }
}

TEST(SimStrongTest, StrongBlueWinsMoreThanTheClassicRuleOverTheSameSeeds) {
  Options options = strongRun(Mode::Computer, 2, EngineKind::None, 400);
  options.computer = Strength::Classic;
  const RunOutcome strong = simulate(options);
  options.policy = Policy::Computer;
  const RunOutcome classic = simulate(options);
  ASSERT_EQ(strong.error, "");
  ASSERT_EQ(classic.error, "");
  EXPECT_GT(strong.summary.places[0][0], classic.summary.places[0][0] + 20);
}

}  // namespace
}  // namespace crossrace::sim
