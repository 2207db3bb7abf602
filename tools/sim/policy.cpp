/*
 * Works out which touch a simulated human makes when a rule picks its move, and keeps no state
 * between calls. The rule's token comes first, as a number with 0 for no move, and is then matched
 * to what a touch there would answer. That matching runs either over a prepared list of options
 * or, by comparing progress alone, without any points. The second way agrees with real touches
 * only on a geometry that has passed the spacing check.
 */
#include "tools/sim/policy.h"

#include <vector>

#include "rules/computer_player.h"
#include "rules/strong_player.h"

namespace crossrace::sim {

bool tokensApart(const BoardGeometry& geometry) {
  for (int player = Blue; player <= Red; ++player) {
    std::vector<BoardPoint> places;
    for (int t = 1; t <= kTokens; ++t) places.push_back(geometry.yardSlot(player, t));
    places.push_back(geometry.grid(entrySquare(player)));
    for (int p = 1; p <= kHomeProgress; ++p) places.push_back(geometry.progressPoint(player, 1, p));
    // Places on one identical point are skipped, since tokens there share a touch anyway; a
    // distance exactly equal to the radius already counts as too close.
    for (std::size_t a = 0; a < places.size(); ++a)
      for (std::size_t b = a + 1; b < places.size(); ++b)
        if (places[a] != places[b] &&
            distanceBetweenTwoPoints(places[a], places[b]) <= geometry.touchRadius)
          return false;
  }
  return true;
}

TouchAnswers touchesOnSquares(const ColourState& own) {
  TouchAnswers out{};
  for (std::size_t t = 0; t < out.size(); ++t) {
    std::array<bool, kTokens> under{};
    const int p = own.progress[t];
    // Progress 0 is excluded because yard tokens share it yet stand on separate slots. With
    // progress {0, 0, 5, 5}, a touch on token 3 covers 3 and 4, but one on token 1 covers only
    // itself.
    for (std::size_t u = 0; u < under.size(); ++u)
      under[u] = u == t || (p != 0 && own.progress[u] == p);
    out[t] = chooseByTouch(own, under);
  }
  return out;
}

int computerRuleToken(const std::array<ColourState, kColours>& colours, int player) {
  if (!validPlayer(player)) return 0;
  const ComputerMove decision = decideComputerMove(colours, player);
  return decision.move ? decision.move->token : 0;
}

int policyToken(Policy policy, const MatchState& state, int player) {
  switch (policy) {
    case Policy::Computer:
      return computerRuleToken(state.colours, player);
    case Policy::Strong:
      if (!validPlayer(player)) return 0;
      if (const std::optional<Move> move = strongMove(state, player)) return move->token;
      return 0;
    case Policy::Random:
      // Random yields 0 like a rule without a move, so ruleOption() would report a fallback for it
      // and take option 0.
      break;
  }
  return 0;
}

std::optional<TouchOption> ruleTouch(Policy policy, const MatchState& state, int player,
                                     const TouchOptions& options) {
  const int chosen = policyToken(policy, state, player);
  if (chosen == 0) return std::nullopt;
  if (const TouchOption* own = options.moving(chosen)) return *own;
  // If tokens 2 and 3 share a point and the touch answers with 2, a rule naming 3 finds no option
  // moving 3 and gets the one moving 2.
  if (const TouchOption* twin = options.atCentre(chosen)) return *twin;
  return std::nullopt;
}

std::size_t ruleOption(Policy policy, const MatchState& state, int player,
                       const TouchOptions& options, bool& fellBack) {
  const std::optional<TouchOption> rule = ruleTouch(policy, state, player, options);
  fellBack = !rule;
  if (!rule) return 0;
  // The lookup cannot return null here, because ruleTouch() copied its answer out of these same
  // options; the pointer difference is its index.
  return static_cast<std::size_t>(options.moving(rule->choice.token) - &options[0]);
}

// Where tokens stand apart, a touch on the rule's token answers as a touch
// on any of its twins does (they stand under one touch), so the option
// ruleTouch() finds is that very answer: only it is worked out.
std::optional<TouchChoice> ruleChoiceOnSquares(Policy policy, const MatchState& state, int player) {
  const int chosen = policyToken(policy, state, player);
  if (chosen == 0) return std::nullopt;
  // An invalid player has already left with token 0, so this lookup and the index below stay in
  // range.
  const ColourState& own = state.colour(player);
  const int p = own.progress[idx(chosen)];
  std::array<bool, kTokens> under{};
  for (std::size_t u = 0; u < under.size(); ++u)
    under[u] = u == idx(chosen) || (p != 0 && own.progress[u] == p);
  const TouchChoice there = chooseByTouch(own, under);
  if (!there.moves()) return std::nullopt;
  return there;
}

}  // namespace crossrace::sim
