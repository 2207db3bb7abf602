#pragma once

// A human's choice of a token by touch. Among the tokens under the touch the
// lowest token number decides, never the distance.

#include <array>

#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/point.h"
#include "rules/turn_input.h"

namespace crossrace {

// Tokens whose centre is at most `radius` from the touch point, measured
// with distanceBetweenTwoPoints; a distance equal to the radius counts.
std::array<bool, kTokens> tokensUnderTouch(const std::array<BoardPoint, kTokens>& tokenPoints,
                                           BoardPoint touch, double radius);

enum class TouchChoiceKind {
  Nothing,    // no token qualifies or no choice is pending: awaitingTouch stays as it was
  Refused,    // the touched token may not move: awaitingTouch is set, nothing is shown
  LeaveYard,  // a six pending: the token leaves its yard
  SixMove,    // a six pending: the token moves six squares
  Move,       // a value pending: the token moves `steps`
};

struct TouchChoice {
  TouchChoiceKind kind = TouchChoiceKind::Nothing;
  int token = 0;  // the token chosen or refused, 1..4; 0 for Nothing
  friend bool operator==(const TouchChoice&, const TouchChoice&) = default;
  bool moves() const {
    return kind == TouchChoiceKind::LeaveYard || kind == TouchChoiceKind::SixMove ||
           kind == TouchChoiceKind::Move;
  }
  // The move a moving choice starts.
  Move move() const;
};

// The choice for the colour record `own` given which tokens are under the
// touch. With a six pending a token in the yard under the touch is taken
// first; otherwise only the lowest-numbered token out of the yard under the
// touch is tried, and it moves when moveOf() allows it.
TouchChoice chooseByTouch(const ColourState& own, const std::array<bool, kTokens>& underTouch);

// Convenience: both steps in one.
TouchChoice chooseByTouch(const ColourState& own,
                          const std::array<BoardPoint, kTokens>& tokenPoints, BoardPoint touch,
                          double radius);

// Record changes of a choice for `player`: Refused sets awaitingTouch; a
// moving choice clears it and starts its move through apply().
void applyTouchChoice(MatchState& state, TurnInput& input, int player, const TouchChoice& choice);

}  // namespace crossrace
