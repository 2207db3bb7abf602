#pragma once

// A turn played at once on the core: the same record changes the turn chain
// makes over its timed stages (rolls judged, moves applied, cuts, a finish,
// the turn passed on), with no stage, no time and no screen. A search weighs
// positions with it and whole matches can be played out on it; the chain
// stays the one that plays a match on the screens.

#include "rules/dice.h"
#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/turns.h"

namespace crossrace {

// Stores a first roll of `first` (and, after a six, the second roll
// `second`) as the chain stores them: the value, or the six with its second
// value, pending; nothing pending when the colour cannot use them. Returns
// legalMoves() as it now stands: empty when the rolls cannot be used.
MoveList settleRolls(ColourState& own, int first, int second);

// Plays a legal move of `player` whole: the token goes all its squares at
// once. After a six's part the second value is pending; after a move by the
// value nothing is.
void playMove(MatchState& state, int player, Move move);

// The end of a turn in which `player` moved (or could not): a move that
// brought the colour home finishes it, otherwise every opponent token on a
// square of the colour's is cut; then the turn passes on. Returns whether
// the match goes on.
bool endTurn(MatchState& state, Mode mode, int player, bool moved);

// One whole turn of the current colour: its rolls drawn by `draw` (a
// callable returning uniform 32-bit values, read as the chain reads them),
// each of its moves picked by `choose(state, player, legal)` from the legal
// list, the end of the turn. Returns whether the match goes on.
template <class Draw, class Choose>
bool playTurn(MatchState& state, Mode mode, Draw&& draw, Choose&& choose) {
  const int player = state.currentPlayer;
  ColourState& own = state.colour(player);
  const int first = drawFirstRollWith(allInYard(own.progress), draw);
  const int second = first == 6 ? drawSecondRollWith(draw) : 0;
  bool moved = false;
  for (MoveList legal = settleRolls(own, first, second); !legal.empty(); legal = legalMoves(own)) {
    const Move move = choose(static_cast<const MatchState&>(state), player, legal);
    // Held to the list already made; requireLegal() throws with the record.
    if (legal.of(move.token) != move) requireLegal(own, player, move);
    playMove(state, player, move);
    moved = true;
  }
  return endTurn(state, mode, player, moved);
}

// Plays the match on to its end (or `maxTurns` turns); returns the turns
// played.
template <class Draw, class Choose>
int playOut(MatchState& state, Mode mode, Draw&& draw, Choose&& choose, int maxTurns = 100000) {
  int turns = 0;
  while (turns < maxTurns && !matchOver(mode, state)) {
    ++turns;
    if (!playTurn(state, mode, draw, choose)) break;
  }
  return turns;
}

}  // namespace crossrace
