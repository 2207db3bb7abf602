#pragma once

// How a simulated human picks a token: by the computer player's own rule,
// which is written for every colour, Blue included (its three cut searches
// run over Yellow, Green and Red).

#include <array>

#include "rules/computer_player.h"
#include "rules/match_state.h"

namespace crossrace::sim {

// The token the computer player's rule moves for colour `player` (1..4) from
// every colour's record, or 0 when its guard fails (nothing it would move).
int computerRuleToken(const std::array<ColourState, kColours>& colours, int player);

}  // namespace crossrace::sim
