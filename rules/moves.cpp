/*
 * Starts a move in the record: leaving the yard completes at once, the other two only set
 * stepsLeft.
 */
#include "rules/moves.h"

namespace crossrace {

void apply(MatchState& state, int player, Move move) {
  ColourState& own = state.colour(player);
  own.selectedToken = move.token;
  switch (move.kind) {
    case MoveKind::LeaveYard:
      own.progress[idx(move.token)] = 1;
      own.pending = Pending::Steps;
      break;
    case MoveKind::SixMove:
      // Pending stays Six and progress is unchanged here.
      state.stepsLeft = 6;
      break;
    case MoveKind::Steps:
      state.stepsLeft = own.steps;
      break;
  }
}

}  // namespace crossrace
