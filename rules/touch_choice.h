#pragma once

// A human's choice of a token by touch. Among the tokens under the touch the
// lowest token number decides, never the distance.

#include <array>

#include "engine/point.h"
#include "rules/match_state.h"

namespace crossrace {

// Tokens whose sprite centre is at most `radius` from the touch point,
// measured with distanceBetweenTwoPoints; a distance equal to the radius counts.
std::array<bool, kTokens> tokensUnderTouch(const std::array<eng::Point, kTokens>& tokenPoints,
                                           eng::Point touch, double radius);

enum class TouchChoiceKind {
  Nothing,    // no token qualifies or no choice is pending: awaitingTouch stays as it was
  Refused,    // the touched token may not move: awaitingTouch is set, nothing is shown
  LeaveYard,  // touchMode 2: the token leaves its yard
  SixMove,    // touchMode 2: the token moves six squares (stepsLeft 6, six-step family)
  Move,       // touchMode 1: the token moves `steps` (ordinary step family)
};

struct TouchChoice {
  TouchChoiceKind kind = TouchChoiceKind::Nothing;
  int token = 0;  // the token chosen or refused, 1..4; 0 for Nothing
  friend bool operator==(const TouchChoice&, const TouchChoice&) = default;
};

// The choice for the colour record `own` given which tokens are under the touch.
TouchChoice chooseByTouch(const ColourState& own, const std::array<bool, kTokens>& underTouch);

// Convenience: both steps in one.
TouchChoice chooseByTouch(const ColourState& own,
                          const std::array<eng::Point, kTokens>& tokenPoints, eng::Point touch,
                          double radius);

// Record changes of a choice for `player`: Refused sets awaitingTouch;
// LeaveYard clears awaitingTouch, sets the token's progress to 1 and
// selectedToken (touchMode drops to 1 only on arrival); SixMove and Move clear
// awaitingTouch and set selectedToken and stepsLeft (6 or steps).
void applyTouchChoice(MatchState& state, int player, const TouchChoice& choice);

}  // namespace crossrace
