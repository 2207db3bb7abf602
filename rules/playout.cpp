/*
 * Plays a turn straight on the match record: settleRolls() makes the dice pending, playMove() is
 * repeated while legal moves remain, and endTurn() settles a finish or cuts.
 */
#include "rules/playout.h"

#include "rules/capture.h"
#include "rules/turn_input.h"

namespace crossrace {

MoveList settleRolls(ColourState& own, int first, int second) {
  if (first == 6) {
    own.steps = second;
    own.pending = Pending::Six;
  } else if (allInYard(own.progress)) {
    // Leaves the record untouched, so pending must already be None on entry.
    return {};
  } else {
    own.steps = first;
    own.pending = Pending::Steps;
  }
  const MoveList legal = legalMoves(own);
  if (legal.empty()) own.pending = Pending::None;
  return legal;
}

void playMove(MatchState& state, int player, Move move) {
  apply(state, player, move);
  ColourState& own = state.colour(player);
  if (move.kind == MoveKind::LeaveYard) return;
  int& progress = own.progress[idx(move.token)];
  progress += state.stepsLeft;
  state.movingProgress = progress;
  state.stepsLeft = 0;
  // With a six and then 3, a token on 10 goes to 16 and Steps leaves the 3 to play.
  own.pending = move.kind == MoveKind::SixMove ? Pending::Steps : Pending::None;
}

bool endTurn(MatchState& state, Mode mode, int player, bool moved) {
  TurnInput input;
  if (moved && allHome(state.colour(player).progress)) {
    finishColour(state, input, mode, player);
    // A match that ends here keeps its currentPlayer.
    if (!matchGoesOn(mode, state.numPlayers, state.finished, state.isGameOver)) return false;
  } else if (moved) {
    while (const std::optional<TokenRef> cut = findCut(player, state.colours))
      applyCut(state, input, *cut);
  }
  state.currentPlayer = nextPlayer(state.numPlayers, state.currentPlayer, state.doneFlags());
  return true;
}

}  // namespace crossrace
