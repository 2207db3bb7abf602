#include "rules/moves.h"

namespace crossrace {

std::optional<Move> moveOf(const ColourState& own, int token) {
  if (!validToken(token)) return std::nullopt;
  const int p = own.progress[idx(token)];
  const int s = own.steps;
  switch (own.pending) {
    case Pending::None:
      return std::nullopt;
    case Pending::Six: {
      if (p == 0) return Move{MoveKind::LeaveYard, token};
      if (p > kLastTrackProgress) return std::nullopt;
      if (p + s <= kLastTrackProgress) return Move{MoveKind::SixMove, token};
      for (int j = 1; j <= kTokens; ++j) {
        const int pj = own.progress[idx(j)];
        if (j != token && pj >= 1 && pj + s <= kHomeProgress) return Move{MoveKind::SixMove, token};
      }
      return std::nullopt;
    }
    case Pending::Steps:
      if (p == 0 || p == kHomeProgress || p + s > kHomeProgress) return std::nullopt;
      return Move{MoveKind::Steps, token};
  }
  return std::nullopt;
}

MoveList legalMoves(const ColourState& own) {
  MoveList list;
  for (int t = 1; t <= kTokens; ++t)
    if (const auto move = moveOf(own, t))
      list.moves[static_cast<std::size_t>(list.count++)] = *move;
  return list;
}

void apply(MatchState& state, int player, Move move) {
  ColourState& own = state.colour(player);
  own.awaitingTouch = false;
  own.selectedToken = move.token;
  switch (move.kind) {
    case MoveKind::LeaveYard:
      own.progress[idx(move.token)] = 1;
      own.pending = Pending::Steps;
      break;
    case MoveKind::SixMove:
      state.stepsLeft = 6;
      break;
    case MoveKind::Steps:
      state.stepsLeft = own.steps;
      break;
  }
}

}  // namespace crossrace
