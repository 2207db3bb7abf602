#pragma once

// How a simulated human picks a token. The computer player's rule is written
// for the computer colours (2..4) only; the human may be Blue, so the rule is
// restated here for any colour: the three cut searches run over the other
// colours (Blue first when it is one of them, then ascending player number),
// each with k counted from that opponent's entry square forward to the
// searching colour's entry square.

#include <array>

#include "rules/computer_player.h"
#include "rules/match_state.h"

namespace crossrace::sim {

// The cut searches of colour `player` (1..4) in the order they run.
std::array<CutSearch, 3> policySearches(int player);

// The token the computer player's rule moves for colour `player` (1..4) from
// every colour's record, or 0 when its guard fails (nothing it would move).
int computerRuleToken(const std::array<ColourState, kColours>& colours, int player);

}  // namespace crossrace::sim
