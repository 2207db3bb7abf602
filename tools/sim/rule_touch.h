#pragma once

// The touch of a simulated human who plays by the computer player's rule,
// decided from the match and where its tokens stand, for the engine-free
// runner that has no screen to look at.

#include <array>
#include <optional>

#include "rules/match_state.h"
#include "rules/point.h"
#include "rules/touch_choice.h"

namespace crossrace::sim {

// What a touch on the point of the token the rule picks for `player` does,
// when it takes that very token: the touch the full touch path
// (Simulator::choose) makes then, since the first token whose touch takes
// the rule's token answers with the same choice. Otherwise nothing, and the
// full path decides (a rule that moves nothing, a token that a lower one
// under the same touch hides, touches beside a token).
std::optional<TouchChoice> ruleTouch(const MatchState& state, int player,
                                     const std::array<BoardPoint, kTokens>& points, double radius);

}  // namespace crossrace::sim
