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

// moveOf() for every token at once: whether another token could take the
// second value after a six is one mask of the tokens that could, asked
// without the token itself.
MoveList legalMoves(const ColourState& own) {
  MoveList list;
  const int s = own.steps;
  const auto add = [&list](MoveKind kind, int token) {
    list.moves[static_cast<std::size_t>(list.count++)] = Move{kind, token};
  };
  switch (own.pending) {
    case Pending::None:
      break;
    case Pending::Six: {
      unsigned takesSecond = 0;
      for (std::size_t i = 0; i < own.progress.size(); ++i) {
        const int p = own.progress[i];
        takesSecond |= static_cast<unsigned>((p >= 1) & (p + s <= kHomeProgress)) << i;
      }
      for (int t = 1; t <= kTokens; ++t) {
        const int p = own.progress[idx(t)];
        if (p == 0) {
          add(MoveKind::LeaveYard, t);
        } else if (p <= kLastTrackProgress &&
                   (p + s <= kLastTrackProgress || (takesSecond & ~(1u << idx(t))) != 0)) {
          add(MoveKind::SixMove, t);
        }
      }
      break;
    }
    case Pending::Steps:
      for (int t = 1; t <= kTokens; ++t) {
        const int p = own.progress[idx(t)];
        if (p != 0 && p != kHomeProgress && p + s <= kHomeProgress) add(MoveKind::Steps, t);
      }
      break;
  }
  return list;
}

bool isLegal(const ColourState& own, Move move) {
  const auto legal = moveOf(own, move.token);
  return legal && *legal == move;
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
