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

// One option: a move that a touch starts. `choice` is the touch rules'
// answer; `at` is the token whose centre a runner touches for it, the first
// of `centres` (a runner of its own touch points may name another token
// there and leave `centres` empty).
struct TouchOption {
  TouchChoice choice;
  int at = 0;
  // Bit t - 1: a touch on the centre of token t answers with this move.
  unsigned centres = 0;
};

// The simulated human's one list of options: the legal moves a touch on a
// token's centre starts, one per token moved, in the order of the first
// centre (token order) that starts each. Every policy picks from it: the
// rule's option (ruleTouch), an option drawn among them (drawnTouch), or a
// centre touch drawn among every centre that moves (drawnCentre).
class TouchOptions {
 public:
  void add(TouchOption option) { options_[count_++] = option; }
  // A touch on token t's centre also starts option i.
  void addCentre(std::size_t i, int t) { options_[i].centres |= 1u << idx(t); }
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
  // The option a touch on token t's centre starts, if any.
  const TouchOption* atCentre(int t) const {
    for (std::size_t i = 0; i < count_; ++i)
      if ((options_[i].centres >> idx(t)) & 1u) return &options_[i];
    return nullptr;
  }
  // How many token centres start a move (twins on one point each counted).
  std::size_t centreCount() const {
    std::size_t n = 0;
    for (int t = 1; t <= kTokens; ++t) n += atCentre(t) != nullptr;
    return n;
  }
  // The k-th centre touch that starts a move, in token order (k below
  // centreCount()): its option with `at` the token touched.
  TouchOption centre(std::size_t k) const {
    for (int t = 1; t <= kTokens; ++t) {
      const TouchOption* o = atCentre(t);
      if (!o) continue;
      if (k-- == 0) return {o->choice, t, o->centres};
    }
    return {};
  }

 private:
  std::array<TouchOption, kTokens> options_{};
  std::size_t count_ = 0;
};

// The options of what a touch on each token's centre does.
inline TouchOptions touchOptions(const TouchAnswers& answers) {
  TouchOptions out;
  std::array<std::size_t, kTokens + 1> slot{};  // by token moved: its option's index + 1
  for (int t = 1; t <= kTokens; ++t) {
    const TouchChoice& c = answers[idx(t)];
    if (!c.moves()) continue;
    std::size_t& s = slot[static_cast<std::size_t>(c.token)];
    if (s == 0) {
      out.add({c, t, 0});
      s = out.size();
    }
    out.addCentre(s - 1, t);
  }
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
                                     const TouchOptions& options);

// The index of the option a policy that picks by a rule takes from
// `options` (not empty): ruleTouch()'s, or else the first, with `fellBack`
// set (the runner counts a fallback).
std::size_t ruleOption(Policy policy, const MatchState& state, int player,
                       const TouchOptions& options, bool& fellBack);

// The random policy: an option drawn by `below(n)` (an index below n, from
// the policy's own draws, never the game's), each move alike.
template <class Below>
const TouchOption& drawnTouch(const TouchOptions& options, Below&& below) {
  return options[below(options.size())];
}

// A random human who touches a token's centre: one of the centres that start
// a move drawn by `below(n)`, each centre alike (a move under two twins is
// twice as likely); `at` of the answer is the token whose centre it touches.
template <class Below>
TouchOption drawnCentre(const TouchOptions& options, Below&& below) {
  return options.centre(below(options.centreCount()));
}

// The rule's choice for a colour whose human is asked to choose, where the
// tokens stand apart: what the engine-free runner hands the chain.
std::optional<TouchChoice> ruleChoiceOnSquares(Policy policy, const MatchState& state, int player);

}  // namespace crossrace::sim
