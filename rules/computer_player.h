#pragma once

// The computer player of the computer match (Yellow, Green, Red). It ranks
// the moves legalMoves() gives, the same a touch may make: it cuts an
// opponent if it can, trying the human first; otherwise, after a six, it
// brings a token out of the yard if it has one; otherwise it moves the
// lowest-numbered token that may move. It never looks further ahead.

#include <array>
#include <optional>

#include "rules/match_state.h"
#include "rules/moves.h"

namespace crossrace {

// The opponents a colour's cut search looks at, in the order it looks:
// always the human first, then the other two in ascending player number.
// The game's computer players are 2..4; the simulator plays Blue by the same
// rule. The search compares absolute track squares (see squareBit).
const std::array<int, 3>& cutSearchOrder(int player);

// The tokens a cut raises, in token order: a token at most once, so four
// places do.
struct RaisedTokens {
  std::array<int, kTokens> tokens{};
  int count = 0;
  void add(int token) { tokens[static_cast<std::size_t>(count++)] = token; }
  int last() const { return tokens[static_cast<std::size_t>(count - 1)]; }
  const int* begin() const { return tokens.data(); }
  const int* end() const { return tokens.data() + count; }
  bool empty() const { return count == 0; }
};

struct ComputerMove {
  // The move to start; nothing when the guard fails (nothing can be moved:
  // nothing is pending any more, the turn passes after a delay).
  std::optional<Move> move;
  int cutOpponent = 0;  // the colour whose token the move aims at; 0: no cut
  RaisedTokens raised;  // a cut: every candidate of the successful search, in token order;
                        // their sprites are raised (z-order 1), the last one moves
};

// Decision for colour `player` (2..4 in the game; Blue too for the simulator)
// from every colour's record; what the colour has pending and its steps
// drive it. The guard fails exactly when legalMoves() is empty (nothing
// pending, or nothing that may use it); every other decision is one of
// legalMoves(), so the computer never plays a move a touch would refuse.
ComputerMove decideComputerMove(const std::array<ColourState, kColours>& colours, int player);

// The decision of whoever plays the computer colours of `state`
// (state.computer): the Classic rule above, or Strong's move with nothing
// raised but the token that moves.
ComputerMove computerMoveFor(const MatchState& state, int player);

// Record changes of a decision: a failed guard clears what is pending; a
// move starts through apply().
void applyComputerMove(MatchState& state, int player, const ComputerMove& move);

}  // namespace crossrace
