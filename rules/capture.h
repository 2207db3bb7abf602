#pragma once

// The capture check: after a move, the first opponent token (in the mover's
// scan order) that stands exactly on a point of any of the mover's four
// tokens and not on an entry square is cut.

#include <array>
#include <optional>

#include "engine/point.h"
#include "rules/match_state.h"

namespace crossrace {

struct TokenRef {
  int colour;  // 1..4
  int token;   // 1..4
  friend bool operator==(const TokenRef&, const TokenRef&) = default;
};

// Current sprite positions: [colour - 1][token - 1].
using TokenPoints = std::array<std::array<eng::Point, kTokens>, kColours>;

// The three opponents of a mover in the order they are scanned.
const std::array<int, 3>& captureScanOrder(int mover);

// The token to cut now, or nothing (the turn then passes). After the cut
// token has reached its yard the check runs again with the new positions.
std::optional<TokenRef> findCut(int mover, const TokenPoints& positions,
                                const std::array<eng::Point, 4>& safePoints);

// Record changes of a cut: the victim colour's awaitingTouch is cleared and the
// token's progress becomes 0. The caller shows the message and sends the
// sprite to its yard slot.
void applyCut(MatchState& state, TokenRef cut);

}  // namespace crossrace
