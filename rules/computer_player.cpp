#include "rules/computer_player.h"

#include <algorithm>
#include <cstdint>

#include "rules/board_geometry.h"
#include "rules/match_state.h"
#include "rules/strong_player.h"

namespace crossrace {

const std::array<int, 3>& cutSearchOrder(int player) {
  static constexpr std::array<std::array<int, 3>, 4> kOrders = {{
      {Yellow, Green, Red},   // Blue (as the simulator's computer rule)
      {Blue, Green, Red},     // Yellow
      {Blue, Yellow, Red},    // Green
      {Blue, Yellow, Green},  // Red
  }};
  return kOrders[idx(std::clamp(player, 1, 4))];
}

ComputerMove decideComputerMove(const std::array<ColourState, kColours>& colours, int player) {
  ComputerMove fail;
  if (!validPlayer(player)) return fail;
  const ColourState& own = colours[idx(player)];

  // The computer picks among the very moves a touch may make; with none the
  // guard fails (normally ruled out already by the roll evaluation).
  const MoveList legal = legalMoves(own);
  if (legal.empty()) return fail;

  // Where each move along the board would land, as the bit of its track
  // square, once for the three searches; 0 for a move that cannot aim at
  // anybody (leaving the yard, ending past the track, or landing on an
  // entry square: its own entry is behind every landing, the others' are
  // where nobody is cut).
  const int ahead = own.pending == Pending::Six ? 6 + own.steps : own.steps;
  std::array<std::uint64_t, kTokens> aim{};
  std::uint64_t aimed = 0;
  const Move* leaves = nullptr;  // the first move out of the yard
  for (const Move& m : legal) {
    if (m.kind == MoveKind::LeaveYard) {
      if (!leaves) leaves = &m;
      continue;
    }
    // squareBit answers 0 past the track, without a branch.
    const std::uint64_t bit =
        squareBit(player, own.progress[idx(m.token)] + ahead) & ~kEntrySquareBits;
    aim[idx(m.token)] = bit;
    aimed |= bit;
  }
  for (const int opponent : cutSearchOrder(player)) {
    if (aimed == 0) break;
    // Only an opponent standing on a landing square has candidates.
    const std::uint64_t squares = squaresOf(opponent, colours[idx(opponent)].progress);
    if ((squares & aimed) == 0) continue;
    RaisedTokens raised;
    for (int token = 1; token <= kTokens; ++token)
      if ((aim[idx(token)] & squares) != 0) raised.add(token);
    ComputerMove move;
    const int token = raised.last();
    move.move = legal.of(token);
    move.raised = raised;
    move.cutOpponent = opponent;
    return move;
  }

  // No cut: after a six a token leaves the yard if one may (only a six
  // lets one), otherwise the lowest-numbered token that may move does (the
  // list is in token order).
  ComputerMove move;
  move.move = leaves ? *leaves : legal.moves[0];
  return move;
}

ComputerMove computerMoveFor(const MatchState& state, int player) {
  if (state.computer == Strength::Classic) return decideComputerMove(state.colours, player);
  ComputerMove move;
  move.move = strongMove(state, player);
  return move;
}

void applyComputerMove(MatchState& state, int player, const ComputerMove& move) {
  if (move.move)
    apply(state, player, *move.move);
  else
    state.colour(player).pending = Pending::None;
}

}  // namespace crossrace
