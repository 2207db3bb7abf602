#pragma once

// The computer player of the computer match (Yellow, Green, Red). It ranks
// the moves legalMoves() gives, the same a touch may make: it cuts an
// opponent if it can, trying the human first; otherwise, after a six, it
// brings a token out of the yard if it has one; otherwise it moves the
// lowest-numbered token that may move. It never looks further ahead.

#include <array>

#include "rules/match_state.h"
#include "rules/moves.h"

namespace crossrace {

// The opponents a colour's cut search looks at, in the order it looks:
// always the human first, then the other two in ascending player number.
// The game's computer players are 2..4; the simulator plays Blue by the same
// rule. The search compares absolute track squares (see squareBit).
const std::array<int, 3>& cutSearchOrder(int player);

enum class ComputerMoveKind {
  GuardFails,  // nothing can be moved: nothing is pending any more, the turn passes after a delay
  Cut,         // a token aimed at an opponent
  LeaveYard,   // a six pending: a token leaves the yard, the second value is then pending
  SixMove,     // a six pending: a token on the track moves the six
  Move,        // a value pending: a token moves `steps`
};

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
  ComputerMoveKind kind = ComputerMoveKind::GuardFails;
  int token = 0;         // the token that moves, 1..4 (0 when the guard fails)
  bool sixPart = false;  // true: six-square step family with stepsLeft 6; false: ordinary
  int stepsLeft = 0;     // Cut, SixMove, Move: squares to animate
  int cutOpponent = 0;   // Cut: the colour whose token is aimed at
  RaisedTokens raised;   // Cut: every candidate of the successful search, in token order;
                         // their sprites are raised (z-order 1), the last one moves

  // The move to start, for every kind but GuardFails.
  Move move() const {
    if (kind == ComputerMoveKind::LeaveYard) return {MoveKind::LeaveYard, token};
    return {sixPart ? MoveKind::SixMove : MoveKind::Steps, token};
  }
};

// Decision for colour `player` (2..4 in the game; Blue too for the simulator)
// from every colour's record; what the colour has pending and its steps
// drive it. The guard fails exactly when legalMoves() is empty (nothing
// pending, or nothing that may use it); every other decision is one of
// legalMoves(), so the computer never plays a move a touch would refuse.
ComputerMove decideComputerMove(const std::array<ColourState, kColours>& colours, int player);

// Record changes of a decision: GuardFails clears what is pending; every
// other kind starts its move through apply().
void applyComputerMove(MatchState& state, int player, const ComputerMove& move);

}  // namespace crossrace
