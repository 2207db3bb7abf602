/*
 * Records the start of a legal move and reports an illegal one; apply() does not walk the token,
 * it only sets what the caller then plays out.
 */
#include "rules/moves.h"

#include <stdexcept>
#include <string>

namespace crossrace {

const char* moveKindName(MoveKind kind) {
  switch (kind) {
    case MoveKind::LeaveYard:
      return "leaving the yard";
    case MoveKind::SixMove:
      return "a six";
    case MoveKind::Steps:
      break;
  }
  return "a move by the value";
}

void refuseMove(const ColourState& own, int player, Move move) {
  std::string line = "a move outside the legal list: colour " + std::to_string(player) + " token " +
                     std::to_string(move.token) + ", " + moveKindName(move.kind) + ", at progress";
  for (int p : own.progress) line += " " + std::to_string(p);
  // The pending state is printed as its enum number.
  line += " with pending " + std::to_string(static_cast<int>(own.pending)) + " and steps " +
          std::to_string(own.steps);
  throw std::logic_error(line);
}

void apply(MatchState& state, int player, Move move) {
  ColourState& own = state.colour(player);
  own.selectedToken = move.token;
  switch (move.kind) {
    case MoveKind::LeaveYard:
      own.progress[idx(move.token)] = 1;
      own.pending = Pending::Steps;
      break;
    case MoveKind::SixMove:
      // Pending stays Six here; whoever walks the squares must then set it to Steps, as playMove()
      // does, or the six could be played again.
      state.stepsLeft = 6;
      break;
    case MoveKind::Steps:
      state.stepsLeft = own.steps;
      break;
  }
}

}  // namespace crossrace
