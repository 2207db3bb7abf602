#pragma once

// A human's choice of a token by touch. Among the tokens under the touch the
// lowest token number decides, never the distance.

#include <array>
#include <optional>

#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/point.h"
#include "rules/turn_input.h"

namespace crossrace {

// Tokens whose centre is at most `radius` from the touch point, measured
// with distanceBetweenTwoPoints; a distance equal to the radius counts.
std::array<bool, kTokens> tokensUnderTouch(const std::array<BoardPoint, kTokens>& tokenPoints,
                                           BoardPoint touch, double radius);

// What a touch chose: nothing (no token qualifies or no choice is pending:
// awaitingTouch stays as it was), a token that may not move (refused:
// awaitingTouch is set, nothing is shown), or a token and the legal move it
// starts.
struct TouchChoice {
  int token = 0;             // the token chosen or refused, 1..4; 0 for nothing
  std::optional<Move> move;  // the move a moving choice starts
  friend bool operator==(const TouchChoice&, const TouchChoice&) = default;
  bool moves() const { return move.has_value(); }
  bool refused() const { return token != 0 && !move; }
};

// The choice for the colour record `own` given which tokens are under the
// touch. With a six pending a token in the yard under the touch is taken
// first; otherwise only the lowest-numbered token out of the yard under the
// touch is tried, and it moves when legalMoves() has a move for it.
TouchChoice chooseByTouch(const ColourState& own, const std::array<bool, kTokens>& underTouch);

// Convenience: both steps in one.
TouchChoice chooseByTouch(const ColourState& own,
                          const std::array<BoardPoint, kTokens>& tokenPoints, BoardPoint touch,
                          double radius);

// Record changes of a choice for `player`: Refused sets awaitingTouch; a
// moving choice clears it and starts its move through apply().
void applyTouchChoice(MatchState& state, TurnInput& input, int player, const TouchChoice& choice);

}  // namespace crossrace
