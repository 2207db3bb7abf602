#pragma once

// A human's choice of a token by key: a highlight that goes only over the
// tokens that may move (legalMoves), and the choice it makes, which is the
// choice a touch on the highlighted token alone would make. The keys can
// therefore never start a move a touch could not.

#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/touch_choice.h"

namespace crossrace {

// The first token that may move; 0 when none may.
int firstHighlight(const MoveList& legal);

// The highlight `step` tokens on (1: the next, -1: the previous) among the
// tokens that may move, wrapping round. A highlight on a token that may not
// move (or none, 0) goes to the first that may. 0 when none may.
int stepHighlight(const MoveList& legal, int current, int step);

// Token `token` when it may move; otherwise the highlight stays (or goes to
// the first that may, when it is on none that may).
int pickHighlight(const MoveList& legal, int current, int token);

// What a touch on `token` alone would choose; Nothing for a token that is
// not 1..4.
TouchChoice keyChoice(const ColourState& own, int token);

}  // namespace crossrace
