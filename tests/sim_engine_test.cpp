// The simulator's two ways of running a match, the game's own match screen
// on the headless engine and the turn chain alone on a queue of timed
// stages, must give the same transcript, event for event and to the
// microsecond, and the same figures, for every mode, player count and
// policy. A difference names its first line.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/recorded_run.h"
#include "tools/sim/simulation.h"

namespace crossrace::sim {
namespace {

struct Setting {
  Mode mode;
  int players;
  Policy policy;
  int width;
  int height;
};

std::string settingName(const ::testing::TestParamInfo<Setting>& info) {
  const Setting& s = info.param;
  return std::string(s.mode == Mode::Computer ? "Ai" : "Pass") + std::to_string(s.players) +
         (s.policy == Policy::Computer ? "Computer" : "Random") + std::to_string(s.width) + "x" +
         std::to_string(s.height);
}

Options optionsOf(const Setting& setting, EngineKind engine) {
  Options options;
  options.mode = setting.mode;
  options.players = setting.players;
  options.policy = setting.policy;
  options.width = setting.width;
  options.height = setting.height;
  options.matches = 40;
  options.seed = 20260101u + static_cast<unsigned>(setting.players);
  options.engine = engine;
  return options;
}

testing::RecordedRun runWith(const Setting& setting, EngineKind engine) {
  return testing::recordRun(optionsOf(setting, engine));
}

class SimEngineTest : public ::testing::TestWithParam<Setting> {};

TEST_P(SimEngineTest, ChainAloneGivesTheFullGamesTranscript) {
  const testing::RecordedRun full = runWith(GetParam(), EngineKind::Full);
  const testing::RecordedRun none = runWith(GetParam(), EngineKind::None);
  ASSERT_EQ(full.error, "");
  ASSERT_EQ(none.error, "");
  const auto& want = full.lines;
  const auto& got = none.lines;
  ASSERT_GT(want.size(), 1000u) << "the full run recorded almost nothing";
  for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
    ASSERT_EQ(want[i], got[i]) << "line " << i + 1 << " differs";
  EXPECT_EQ(want.size(), got.size());
  EXPECT_EQ(formatSummary(full.summary), formatSummary(none.summary));
}

// With nothing recorded the chain runs on a loop of its own; its figures
// and every count of its matches must be those of the recorded run.
TEST_P(SimEngineTest, ChainWithNoRecorderGivesTheRecordedRunsFigures) {
  const testing::RecordedRun recorded = runWith(GetParam(), EngineKind::None);
  const RunOutcome bare = simulate(optionsOf(GetParam(), EngineKind::None), nullptr);
  ASSERT_EQ(recorded.error, "");
  ASSERT_EQ(bare.error, "");
  EXPECT_EQ(formatSummary(recorded.summary), formatSummary(bare.summary));
  EXPECT_EQ(bare.summary.matches, 40);
}

const Setting kSettings[] = {
    {Mode::Computer, 2, Policy::Computer, 480, 800},
    {Mode::Computer, 3, Policy::Random, 480, 800},
    {Mode::Computer, 4, Policy::Computer, 480, 800},
    {Mode::Computer, 4, Policy::Random, 1080, 1920},
    {Mode::PassAndPlay, 2, Policy::Random, 480, 800},
    {Mode::PassAndPlay, 3, Policy::Computer, 480, 800},
    {Mode::PassAndPlay, 4, Policy::Random, 480, 800},
    {Mode::PassAndPlay, 4, Policy::Random, 600, 600},  // the widest shape taken
};

INSTANTIATE_TEST_SUITE_P(EverySetting, SimEngineTest, ::testing::ValuesIn(kSettings), settingName);

}  // namespace
}  // namespace crossrace::sim
