#pragma once

// The capture check: after a move, the first opponent token (in the mover's
// scan order) that stands on the track square of one of the mover's tokens,
// unless that square is an entry square, is cut. Tokens meet only on the
// shared track: yards and home lanes belong to one colour each.

#include <array>
#include <optional>

#include "rules/match_state.h"
#include "rules/turn_input.h"

namespace crossrace {

struct TokenRef {
  int colour;  // 1..4
  int token;   // 1..4
  friend bool operator==(const TokenRef&, const TokenRef&) = default;
};

// The three opponents of a mover in the order they are scanned.
const std::array<int, 3>& captureScanOrder(int mover);

// The token to cut now, or nothing (the turn then passes). After the cut
// token has reached its yard the check runs again.
std::optional<TokenRef> findCut(int mover, const std::array<ColourState, kColours>& colours);

// Record changes of a cut: the victim colour's awaitingTouch is cleared and the
// token's progress becomes 0. The caller shows the message and sends the
// sprite to its yard slot.
void applyCut(MatchState& state, TurnInput& input, TokenRef cut);

}  // namespace crossrace
