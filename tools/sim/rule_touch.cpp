/*
 * Makes one touch at the point of the rule's token and passes the answer on only when it moves
 * that very token, leaving other cases to the caller.
 */
#include "tools/sim/rule_touch.h"

#include "tools/sim/human_policy.h"

namespace crossrace::sim {

std::optional<TouchChoice> ruleTouch(const MatchState& state, int player,
                                     const std::array<BoardPoint, kTokens>& points, double radius) {
  const int chosen = computerRuleToken(state.colours, player);
  if (chosen == 0) return std::nullopt;
  const TouchChoice choice =
      chooseByTouch(state.colour(player), points, points[idx(chosen)], radius);
  if (!choice.moves() || choice.token != chosen) return std::nullopt;
  return choice;
}

}  // namespace crossrace::sim
