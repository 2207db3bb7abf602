// Small runs of crossrace-sim in every mode and player count: the figures
// must add up the way the rules say a match ends.

#include <gtest/gtest.h>

#include <string>

#include "tools/sim/simulation.h"

namespace crossrace::sim {
namespace {

struct Setting {
  Mode mode;
  int players;
  Policy policy;
};

std::string settingName(const ::testing::TestParamInfo<Setting>& info) {
  return std::string(info.param.mode == Mode::Computer ? "Ai" : "Pass") +
         std::to_string(info.param.players) +
         (info.param.policy == Policy::Computer ? "Computer" : "Random");
}

class SimRunTest : public ::testing::TestWithParam<Setting> {};

TEST_P(SimRunTest, SummaryAddsUp) {
  const Setting setting = GetParam();
  Options options;
  options.mode = setting.mode;
  options.players = setting.players;
  options.policy = setting.policy;
  options.matches = 20;
  options.seed = 1234;
  const RunOutcome outcome = simulate(options);
  ASSERT_EQ(outcome.error, "");
  const Summary& s = outcome.summary;
  ASSERT_EQ(s.matches, 20);

  for (int player = Blue; player <= Red; ++player) {
    const auto c = static_cast<std::size_t>(player - 1);
    long long placed = 0;
    for (long long n : s.places[c]) placed += n;
    if (!plays(setting.players, player)) {
      EXPECT_EQ(placed + s.unplaced[c], 0) << "colour " << player << " does not play";
      continue;
    }
    EXPECT_EQ(placed + s.unplaced[c], s.matches) << "colour " << player;
  }
  // Every place a match gives goes to exactly one colour.
  const auto placeTotal = [&](std::size_t place) {
    long long total = 0;
    for (const auto& colour : s.places) total += colour[place];
    return total;
  };
  EXPECT_EQ(placeTotal(0), s.matches) << "one winner per match";
  const auto places = static_cast<std::size_t>(setting.players - 1);
  for (std::size_t q = places; q < 3; ++q) EXPECT_EQ(placeTotal(q), 0) << "place " << q + 1;
  if (setting.mode == Mode::PassAndPlay) {
    // Pass and play goes on until one colour is left.
    for (std::size_t q = 0; q < places; ++q)
      EXPECT_EQ(placeTotal(q), s.matches) << "place " << q + 1;
    EXPECT_EQ(s.unplaced[0] + s.unplaced[1] + s.unplaced[2] + s.unplaced[3], s.matches);
  } else {
    // Against the computer the match ends as soon as Blue finishes, or when
    // every computer colour has: a place is given in the matches where Blue
    // took it or a later one, or never finished.
    for (std::size_t q = 0; q < places; ++q) {
      long long expected = s.unplaced[0];
      for (std::size_t later = q; later < 3; ++later) expected += s.places[0][later];
      EXPECT_EQ(placeTotal(q), expected) << "place " << q + 1;
    }
  }

  EXPECT_EQ(s.firstRolls[0] + s.firstRolls[1], s.rolls);
  EXPECT_EQ(s.turns, s.rolls) << "every turn has exactly one first roll";
  EXPECT_EQ(s.secondRolls, s.sixes[0] + s.sixes[1]) << "every six gives a second roll";
  EXPECT_GT(s.firstRolls[0], 0);
  EXPECT_GT(s.firstRolls[1], 0);
  EXPECT_GT(s.virtualSeconds, 0.0);
  if (setting.policy == Policy::Random) {
    EXPECT_GT(s.shakes, 0);
    EXPECT_GT(s.misses, 0);
  } else {
    EXPECT_EQ(s.shakes + s.misses + s.refused, 0) << "the computer rule only taps what moves";
  }

  const std::string text = formatSummary(s);
  EXPECT_NE(text.find("sixes on first rolls, every token in the yard"), std::string::npos);
  EXPECT_NE(
      text.find("(" + std::to_string(s.sixes[1]) + " of " + std::to_string(s.firstRolls[1]) + ")"),
      std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EverySetting, SimRunTest,
                         ::testing::Values(Setting{Mode::Computer, 2, Policy::Computer},
                                           Setting{Mode::Computer, 3, Policy::Computer},
                                           Setting{Mode::Computer, 4, Policy::Computer},
                                           Setting{Mode::Computer, 4, Policy::Random},
                                           Setting{Mode::PassAndPlay, 2, Policy::Computer},
                                           Setting{Mode::PassAndPlay, 3, Policy::Random},
                                           Setting{Mode::PassAndPlay, 4, Policy::Computer},
                                           Setting{Mode::PassAndPlay, 4, Policy::Random}),
                         settingName);

}  // namespace
}  // namespace crossrace::sim
