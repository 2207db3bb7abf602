// A faster match speed shortens every wait and animation alike and changes
// nothing else: the same seeded run at 2x and at 4x gives the transcript of
// the normal run with every event's time divided by the factor (to the
// transcript's microsecond), on the game's own match screens and on the
// chain alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/recorded_run.h"
#include "tools/sim/simulation.h"

namespace crossrace::sim {
namespace {

struct Case {
  Mode mode;
  int players;
  Policy policy;
  EngineKind engine;
  Speed speed;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(c.mode == Mode::Computer ? "Ai" : "Pass") + std::to_string(c.players) +
         (c.policy == Policy::Computer ? "Computer" : "Random") +
         (c.engine == EngineKind::Full ? "Full" : "None") +
         (c.speed == Speed::Double ? "Double" : "Quadruple");
}

testing::RecordedRun runAt(const Case& c, Speed speed) {
  Options options;
  options.mode = c.mode;
  options.players = c.players;
  options.policy = c.policy;
  options.matches = 3;
  options.seed = 515;
  options.engine = c.engine;
  options.speed = speed;
  return testing::recordRun(options);
}

// A line's time and the line without it ("t" is the second field of every
// record; the run line has none).
struct Timed {
  double t = -1.0;
  std::string rest;
};
Timed splitTime(const std::string& line) {
  const std::string key = "\"t\":";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return {-1.0, line};
  const std::size_t from = at + key.size();
  const std::size_t end = line.find(',', from);
  Timed out;
  out.t = std::stod(line.substr(from, end - from));
  out.rest = line.substr(0, at) + line.substr(end);
  return out;
}

class SimSpeedTest : public ::testing::TestWithParam<Case> {};

TEST_P(SimSpeedTest, EveryEventTimeIsDividedByTheFactor) {
  const Case& c = GetParam();
  const double factor = speedFactor(c.speed);
  const testing::RecordedRun normal = runAt(c, Speed::Normal);
  const testing::RecordedRun fast = runAt(c, c.speed);
  ASSERT_EQ(normal.error, "");
  ASSERT_EQ(fast.error, "");
  ASSERT_GT(normal.lines.size(), 500u) << "the normal run recorded almost nothing";
  ASSERT_EQ(normal.lines.size(), fast.lines.size());

  // The run line names the speed; nothing else of it changes.
  const std::string named = std::string(",\"speed\":\"") + speedName(c.speed) + "\"}";
  ASSERT_EQ(normal.lines[0].substr(0, normal.lines[0].size() - 1) + named, fast.lines[0]);

  double latest = 0.0;
  for (std::size_t i = 1; i < normal.lines.size(); ++i) {
    const Timed want = splitTime(normal.lines[i]);
    const Timed got = splitTime(fast.lines[i]);
    ASSERT_EQ(want.rest, got.rest) << "line " << i + 1 << " differs beyond its time";
    // Both are printed to the microsecond.
    ASSERT_NEAR(got.t * factor, want.t, 1.0e-6 * (factor + 1.0))
        << "line " << i + 1 << ": " << got.t << " s at " << speedName(c.speed) << ", " << want.t
        << " s at normal";
    latest = std::max(latest, want.t);
  }
  EXPECT_GT(latest, 100.0) << "the matches took almost no time";
  EXPECT_NEAR(fast.summary.virtualSeconds * factor, normal.summary.virtualSeconds,
              1.0e-6 * normal.summary.virtualSeconds);
}

const Case kCases[] = {
    {Mode::Computer, 4, Policy::Computer, EngineKind::Full, Speed::Double},
    {Mode::Computer, 3, Policy::Random, EngineKind::Full, Speed::Quadruple},
    {Mode::PassAndPlay, 4, Policy::Random, EngineKind::Full, Speed::Double},
    {Mode::Computer, 4, Policy::Random, EngineKind::None, Speed::Double},
    {Mode::PassAndPlay, 2, Policy::Computer, EngineKind::None, Speed::Quadruple},
};

INSTANTIATE_TEST_SUITE_P(Speeds, SimSpeedTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace crossrace::sim
