// With no recorder the engine-free runner takes its own loop: the chain acts
// on each effect as it makes it, and a human who plays by the rule rolls and
// touches without the full touch path. Every match must come out as the
// recorded run of the same runner gives it, field by field, for every mode,
// player count and policy, and in a wide window, where a token the rule
// picks can hide under a lower one and the full path has to decide.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tools/sim/match_runner.h"

namespace crossrace::sim {
namespace {

struct Window {
  float width;
  float height;
};

// Mode, player count, policy and window.
using Setting = std::tuple<Mode, int, Policy, Window>;

// A transcript that only counts its lines.
class LineCount final : public Recorder {
 public:
  void record(const Record&) override { ++records; }
  long long records = 0;
};

constexpr int kMatches = 30;

// Where the runner gives a match up as stuck.
struct Limits {
  int maxTurns = 20000;
  double maxTime = 1.0e6;
};

std::vector<MatchResult> playAll(const Setting& setting, Recorder* recorder,
                                 const Limits& limits = {}) {
  const auto [mode, players, policy, window] = setting;
  Simulator sim({.width = window.width,
                 .height = window.height,
                 .startSeed = 5,
                 .recorder = recorder,
                 .maxTurns = limits.maxTurns,
                 .maxTime = limits.maxTime,
                 .engine = EngineKind::None});
  std::vector<MatchResult> results;
  const std::uint64_t runSeed =
      7000u + static_cast<unsigned>(players) * 31u + (mode == Mode::Computer ? 0u : 1000u);
  for (int i = 0; i < kMatches; ++i)
    results.push_back(sim.play({.index = i,
                                .mode = mode,
                                .players = players,
                                .policy = policy,
                                .gameSeed = matchSeed(runSeed, i),
                                .policySeed = policySeed(runSeed, i)}));
  return results;
}

// Each field with its name, so a difference says which.
void expectSame(const MatchResult& want, const MatchResult& got, int match) {
  const auto same = [match](const char* field, const auto& a, const auto& b) {
    EXPECT_EQ(a, b) << "match " << match << ": " << field;
  };
  same("ok", want.ok, got.ok);
  same("error", want.error, got.error);
  same("firstPlayer", want.firstPlayer, got.firstPlayer);
  same("place", want.place, got.place);
  same("finished", want.finished, got.finished);
  same("rolls", want.rolls, got.rolls);
  same("secondRolls", want.secondRolls, got.secondRolls);
  same("cuts", want.cuts, got.cuts);
  same("turns", want.turns, got.turns);
  same("events", want.events, got.events);
  same("duration", want.duration, got.duration);
  same("firstRolls", want.firstRolls, got.firstRolls);
  same("sixes", want.sixes, got.sixes);
  same("draws", want.draws, got.draws);
  same("replayLeft", want.replayLeft, got.replayLeft);
  same("shakes", want.shakes, got.shakes);
  same("misses", want.misses, got.misses);
  same("refused", want.refused, got.refused);
  same("fallbacks", want.fallbacks, got.fallbacks);
}

std::string settingName(const ::testing::TestParamInfo<Setting>& info) {
  const auto [mode, players, policy, window] = info.param;
  return std::string(mode == Mode::Computer ? "Ai" : "Pass") + std::to_string(players) +
         (policy == Policy::Computer ? "Computer" : "Random") +
         std::to_string(static_cast<int>(window.width)) + "x" +
         std::to_string(static_cast<int>(window.height));
}

class SimBareRunTest : public ::testing::TestWithParam<Setting> {};

TEST_P(SimBareRunTest, EveryMatchAsTheRecordedRunGivesIt) {
  LineCount transcript;
  const std::vector<MatchResult> recorded = playAll(GetParam(), &transcript);
  const std::vector<MatchResult> bare = playAll(GetParam(), nullptr);
  ASSERT_GT(transcript.records, 1000) << "the recorded run recorded almost nothing";
  ASSERT_EQ(recorded.size(), bare.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    ASSERT_TRUE(recorded[i].ok) << recorded[i].error;
    expectSame(recorded[i], bare[i], static_cast<int>(i));
  }
}

INSTANTIATE_TEST_SUITE_P(EverySetting, SimBareRunTest,
                         ::testing::Combine(::testing::Values(Mode::Computer, Mode::PassAndPlay),
                                            ::testing::Values(2, 3, 4),
                                            ::testing::Values(Policy::Computer, Policy::Random),
                                            ::testing::Values(Window{480, 800}, Window{800, 480})),
                         settingName);

// In the wide window the rule's token is now and then hidden under a lower
// one: the rule's touch must then leave the choice to the full path, which
// falls back as the recorded run does. Without such matches the comparison
// above would not look at that case at all.
TEST(SimBareRunWideTest, WideWindowReachesTheHiddenTokenCase) {
  const std::vector<MatchResult> bare =
      playAll({Mode::PassAndPlay, 3, Policy::Computer, Window{800, 480}}, nullptr);
  int fallbacks = 0;
  for (const MatchResult& r : bare) fallbacks += r.fallbacks;
  EXPECT_GT(fallbacks, 0);
}

// A match given up at a limit stops where the recorded run's loop stops it:
// the unrecorded run lets the squares of a move go by without that loop, and
// must still stop at the very stop (and time) where the limit is passed, in
// the middle of a move as well as between turns.
TEST(SimBareRunLimitTest, AMatchStuckAtALimitStopsWhereTheRecordedRunStops) {
  const Limits cases[] = {{20000, 40.0},  {20000, 61.3}, {20000, 97.75}, {20000, 150.2},
                          {20000, 233.1}, {7, 1.0e6},    {19, 1.0e6}};
  const Setting settings[] = {{Mode::Computer, 4, Policy::Computer, Window{480, 800}},
                              {Mode::PassAndPlay, 3, Policy::Random, Window{480, 800}}};
  for (const Setting& setting : settings) {
    for (const Limits& limits : cases) {
      SCOPED_TRACE(testing::Message() << "turns " << limits.maxTurns << ", time " << limits.maxTime
                                      << ", mode " << static_cast<int>(std::get<0>(setting)));
      LineCount transcript;
      const std::vector<MatchResult> recorded = playAll(setting, &transcript, limits);
      const std::vector<MatchResult> bare = playAll(setting, nullptr, limits);
      ASSERT_EQ(recorded.size(), bare.size());
      for (std::size_t i = 0; i < recorded.size(); ++i) {
        ASSERT_FALSE(recorded[i].ok) << "the limit did not stop match " << i;
        expectSame(recorded[i], bare[i], static_cast<int>(i));
      }
    }
  }
}

}  // namespace
}  // namespace crossrace::sim
