#pragma once

// How a simulated human picks its move, written once for every runner of
// whole matches: the simulator on either engine, the random-play test, the
// benchmark driver and the monkey.
//
// A human picks by touching a token. What a touch on the centre of each of
// its tokens would do (the touch rules' answer there, each a legal move or
// none) is what the human sees; the touches that move a token, one for each
// token moved, are its options, and a policy picks one of them: the
// computer player's own move for its colour, or a draw. A runner with a
// screen touches the token it names at that token's drawn point, through
// the real touch path; the engine-free runner hands the option's choice to
// the turn chain as it is, with no points at all, where the board's tokens
// stand apart (tokensApart).

#include <array>
#include <cstddef>
#include <optional>

#include "rules/board_geometry.h"
#include "rules/match_state.h"
#include "rules/touch_choice.h"
#include "tools/sim/sim_options.h"

namespace crossrace::sim {

// What a touch on the centre of each token does, token t at [t - 1].
using TouchAnswers = std::array<TouchChoice, kTokens>;

// The answers for the tokens of `own` drawn at `points`, by the touch rules.
inline TouchAnswers touchOutcomes(const ColourState& own,
                                  const std::array<BoardPoint, kTokens>& points, double radius) {
  TouchAnswers out{};
  for (std::size_t t = 0; t < out.size(); ++t)
    out[t] = chooseByTouch(own, points, points[t], radius);
  return out;
}

// The rest is written out of line (policy.cpp), in the simulator's library.

// Whether in this geometry a touch on a token's centre finds no token of its
// colour but those on the very same point: every two places a token of a
// colour can stand on (its four yard slots, its 57 squares) are either one
// point or more than the touch radius apart. Narrow portrait windows are;
// a window nearly as wide as tall squeezes the board's rows under one touch.
bool tokensApart(const BoardGeometry& geometry);

// touchOutcomes() for a geometry where tokensApart(): the tokens under a
// touch on a token's centre are those of the same progress out of the yard,
// or the token alone in its yard slot. No points, no distances.
TouchAnswers touchesOnSquares(const ColourState& own);

// One touch that moves a token: `choice` is the touch rules' answer at the
// centre of token `at` (a runner of its own touch points may count `at`
// among those instead).
struct TouchOption {
  TouchChoice choice;
  int at = 0;
};

// The options of one choice, at most one per token moved, in the order
// they were found.
class TouchOptions {
 public:
  void add(TouchOption option) { options_[count_++] = option; }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  const TouchOption& front() const { return options_[0]; }
  const TouchOption& operator[](std::size_t i) const { return options_[i]; }
  // The option that moves `token`, if any.
  const TouchOption* moving(int token) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (options_[i].choice.token == token) return &options_[i];
    return nullptr;
  }

 private:
  std::array<TouchOption, kTokens> options_{};
  std::size_t count_ = 0;
};

// The centre touches that move a token, in token order, each token moved
// once (a twin on the same point is reached by the first touch on it): the
// simulator's humans pick among these.
inline TouchOptions touchOptions(const TouchAnswers& answers) {
  TouchOptions out;
  for (int t = 1; t <= kTokens; ++t) {
    const TouchChoice& c = answers[idx(t)];
    if (c.moves() && !out.moving(c.token)) out.add({c, t});
  }
  return out;
}
// Every centre touch that moves a token, in token order, twins on one point
// each with its own: the random-play test, the monkey and the benchmark
// driver pick among these (their recorded matches were played so).
inline TouchOptions centreTouches(const TouchAnswers& answers) {
  TouchOptions out;
  for (int t = 1; t <= kTokens; ++t)
    if (answers[idx(t)].moves()) out.add({answers[idx(t)], t});
  return out;
}

// The token the computer player's rule moves for colour `player` (1..4) from
// every colour's record, or 0 when its guard fails (nothing it would move).
// The rule is written for every colour, Blue included (its three cut
// searches run over Yellow, Green and Red).
int computerRuleToken(const std::array<ColourState, kColours>& colours, int player);

// The token a policy that picks by a rule moves for `player`: Computer, the
// computer player's rule (computerRuleToken); Strong, Strong's move (the
// hint). 0 when it moves nothing; Random picks no token by rule.
int policyToken(Policy policy, const MatchState& state, int player);

// The policy that plays by the computer player's rule: the option that
// moves the rule's token, or else the one a touch on that token's centre
// makes (a twin on its point answers there first: the same move). Nothing
// when the rule moves nothing or no option gives its move: the runner then
// takes the first option and counts a fallback.
std::optional<TouchOption> ruleTouch(Policy policy, const MatchState& state, int player,
                                     const TouchOptions& options, const TouchAnswers& centres);

// The random policy: an option drawn by `below(n)` (an index below n, from
// the policy's own draws, never the game's).
template <class Below>
const TouchOption& drawnTouch(const TouchOptions& options, Below&& below) {
  return options[below(options.size())];
}

// The rule's choice for a colour whose human is asked to choose, where the
// tokens stand apart: what the engine-free runner hands the chain.
std::optional<TouchChoice> ruleChoiceOnSquares(Policy policy, const MatchState& state, int player);

}  // namespace crossrace::sim
