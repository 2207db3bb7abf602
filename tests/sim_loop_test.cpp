// The shared loop of a whole match on a small scripted match: each way it
// can stop, and the clock it keeps.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tools/sim/match_loop.h"

namespace crossrace::sim {
namespace {

// A match whose timed events are a list of gaps; when they run out the
// match is quiet. `askAfter` makes Blue's roll asked once that many events
// have run (with `dueWhileAsked` another event is still to come then).
struct ScriptedMatch {
  MatchState s;
  TurnInput in;
  std::vector<double> gaps;
  std::size_t ran = 0;
  int askAfter = -1;

  const MatchState& state() const { return s; }
  const TurnInput& input() const { return in; }
  double nextEvent() const {
    return ran < gaps.size() ? gaps[ran] : std::numeric_limits<double>::infinity();
  }
  void advance(double /*seconds*/) {
    ++ran;
    if (static_cast<int>(ran) == askAfter) in.roll.rollEnabled = true;
  }
};

// A runner that counts what it was asked, ends after `doneAfter` advances,
// and whose humans' act may or may not answer the roll.
struct CountingRunner {
  ScriptedMatch& match;
  int doneAfter = -1;
  bool actAnswers = true;
  int looks = 0, acts = 0, advances = 0, settles = 0, turnCount = 0;

  void look() { ++looks; }
  bool done() const { return doneAfter >= 0 && advances >= doneAfter; }
  void act() {
    ++acts;
    if (actAnswers) match.in.roll.rollEnabled = false;
  }
  void beforeAdvance() { ++advances; }
  void settled() { ++settles; }
  int turns() const { return turnCount; }
};

TEST(MatchLoopTest, StopsForEachReason) {
  struct Case {
    const char* what;
    std::vector<double> gaps;
    int askAfter;
    int doneAfter;
    bool actAnswers;
    double maxTime;
    LoopEnd end;
    int events;
  };
  const Case cases[] = {
      {"the runner ends it", {0.5, 0.25, 1.0}, -1, 2, true, 1e6, LoopEnd::Done, 2},
      {"it runs quiet", {0.5, 0.25}, -1, -1, true, 1e6, LoopEnd::Quiet, 2},
      {"asked while due", {0.5, 0.25, 1.0}, 1, -1, true, 1e6, LoopEnd::AskedWhileDue, 1},
      {"asked, answered, quiet", {0.5, 0.25}, 2, -1, true, 1e6, LoopEnd::Quiet, 2},
      {"asked, never answered", {0.5, 0.25}, 2, -1, false, 1e6, LoopEnd::InputIdle, 2},
      {"past the time limit", {0.5, 0.75, 1.0}, -1, -1, true, 1.0, LoopEnd::Stuck, 2},
  };
  for (const Case& c : cases) {
    ScriptedMatch match;
    match.s.currentPlayer = Blue;
    match.gaps = c.gaps;
    match.askAfter = c.askAfter;
    CountingRunner runner{match, c.doneAfter, c.actAnswers};
    double now = 0.0;
    int events = 0;
    const LoopLimits limits{.maxTurns = 100, .maxTime = c.maxTime, .maxActions = 5};
    EXPECT_EQ(playMatch(match, Mode::Computer, runner, limits, now, events), c.end) << c.what;
    EXPECT_EQ(events, c.events) << c.what;
    double sum = 0.0;
    for (int i = 0; i < c.events; ++i) sum += c.gaps[static_cast<std::size_t>(i)];
    EXPECT_EQ(now, sum) << c.what;
    EXPECT_EQ(runner.settles, runner.advances + runner.acts) << c.what;
    EXPECT_GE(runner.looks, runner.settles) << c.what;
    if (c.end == LoopEnd::InputIdle) {
      EXPECT_EQ(runner.acts, limits.maxActions) << c.what;
    }
  }
}

TEST(MatchLoopTest, TooManyTurnsIsStuck) {
  ScriptedMatch match;
  match.s.currentPlayer = Yellow;  // a computer colour: never asked
  match.gaps.assign(10, 1.0);
  CountingRunner runner{match};
  runner.turnCount = 101;
  double now = 0.0;
  int events = 0;
  EXPECT_EQ(playMatch(match, Mode::Computer, runner, LoopLimits{.maxTurns = 100}, now, events),
            LoopEnd::Stuck);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(loopEndText(LoopEnd::Stuck, 101), "stuck after 101 turns");
}

TEST(MatchLoopTest, WhoIsAsked) {
  struct Case {
    Mode mode;
    int player;
    bool roll;
    bool touch;
    bool asked;
  };
  const Case cases[] = {
      {Mode::Computer, Blue, true, false, true},     {Mode::Computer, Blue, false, true, true},
      {Mode::Computer, Blue, false, false, false},   {Mode::Computer, Green, true, false, false},
      {Mode::PassAndPlay, Green, false, true, true}, {Mode::PassAndPlay, Red, true, false, true},
      {Mode::PassAndPlay, 0, true, false, false},
  };
  for (const Case& c : cases) {
    MatchState s;
    TurnInput in;
    s.currentPlayer = c.player;
    in.roll.rollEnabled = c.roll;
    if (validPlayer(c.player)) in.awaitingTouch[idx(c.player)] = c.touch;
    EXPECT_EQ(humanAsked(s, in, c.mode), c.asked) << c.player << " " << c.roll << c.touch;
  }
}

}  // namespace
}  // namespace crossrace::sim
