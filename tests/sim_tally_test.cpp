// The engine-free tally plays the humans who play by the rule as the chain
// asks them, where the tokens stand apart: after the first roll nobody is
// left asked until the match ends. It drops the status line's texts, so a look
// at the match says the status is unknown rather than showing a stale one.

#include <gtest/gtest.h>

#include <memory>

#include "engine/random.h"
#include "rules/board_geometry.h"
#include "tools/sim/chain_match.h"
#include "tools/sim/labelled_random.h"
#include "tools/sim/match_checks.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/match_runner.h"
#include "tools/sim/policy.h"

namespace crossrace::sim {
namespace {

struct Played {
  bool ended = false;
  int acts = 0;  // times the loop found a human asked
  MatchResult result;
  double now = 0.0;
};

// The loop's part, cut down: a human asked rolls, or touches as the rule
// picks; otherwise the clock goes to the next stop.
Played playTallied(Mode mode, bool humansByRule) {
  LabelledRandom random(std::make_unique<eng::SeededRandom>(3));
  ChainMatch match(mode, Speed::Normal, 4, eng::Size{480, 800}, random, {});
  match.start();
  std::string status;
  EXPECT_TRUE(match.sight(status).status) << "the heard start shows its prompt";
  Played out;
  match.tallyInto(&out.result, &out.now, 20000, 1.0e6);
  match.playHumansByRule(humansByRule);
  for (int i = 0; i < 1000000 && !match.ended(); ++i) {
    const MatchState& s = match.state();
    if (!humanAsked(s, match.input(), mode)) {
      // The clock's jumps, counted and added as the runner's loop counts
      // and adds them.
      out.now += match.nextEvent();
      ++out.result.events;
      match.advanceToNext();
      continue;
    }
    ++out.acts;
    if (rollAsked(match.input())) {
      match.pressRoll();
    } else if (const auto choice = ruleChoiceOnSquares(Policy::Computer, s, s.currentPlayer)) {
      match.touchAnswered(*choice);
    } else {
      ADD_FAILURE() << "the rule finds no move";
      break;
    }
  }
  out.ended = match.ended();
  const MatchSight sight = match.sight(status);
  EXPECT_FALSE(sight.status) << "a tally that drops the texts knows no status line";
  EXPECT_FALSE(checkMatch(sight, BoardGeometry(480, 800)));
  EXPECT_FALSE(match.illegalMove());
  return out;
}

// Played by the tally or by the loop, the match is the same one.
TEST(SimTallyTest, TheRulesHumansArePlayedByTheTally) {
  for (const Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    const Played inside = playTallied(mode, true);
    const Played outside = playTallied(mode, false);
    EXPECT_TRUE(inside.ended);
    EXPECT_TRUE(outside.ended);
    EXPECT_EQ(inside.acts, 1) << "only the first roll, made before the tally, is asked";
    EXPECT_GT(outside.acts, 100);
    EXPECT_GT(inside.result.turns, 100);
    EXPECT_EQ(inside.result.turns, outside.result.turns);
    EXPECT_EQ(inside.result.events, outside.result.events);
    EXPECT_EQ(inside.result.place, outside.result.place);
    EXPECT_EQ(inside.result.cuts, outside.result.cuts);
    EXPECT_EQ(inside.now, outside.now);
  }
}

}  // namespace
}  // namespace crossrace::sim
