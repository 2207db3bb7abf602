#pragma once

// The one move interface of a match: the moves a colour may make with what
// it has pending, and the record changes of starting one. A human's touch,
// the computer player, the simulator and the tests all start moves through
// apply().

#include <array>
#include <optional>

#include "rules/match_state.h"

namespace crossrace {

enum class MoveKind {
  LeaveYard,  // a six: the token leaves the yard onto the entry square
  SixMove,    // a six: the token moves six squares along the track
  Steps,      // the token moves `steps` squares
};

struct Move {
  MoveKind kind = MoveKind::Steps;
  int token = 0;  // 1..4
  friend bool operator==(const Move&, const Move&) = default;
};

// The move token 1..4 of a colour may make with what the colour has pending,
// or nothing when it may not move:
//   - a six pending: a token in the yard leaves it; a token on the track
//     (progress 1..51) moves six when it could then also take the second
//     value without leaving the track, or when another token out of the yard
//     could take it without passing home; a lane token never takes a six;
//   - a value pending: a token out of the yard that does not pass home.
std::optional<Move> moveOf(const ColourState& own, int token);

// Every legal move, in token order; `count` of them are set.
struct MoveList {
  std::array<Move, kTokens> moves{};
  int count = 0;
  const Move* begin() const { return moves.data(); }
  const Move* end() const { return moves.data() + count; }
  bool empty() const { return count == 0; }
};
MoveList legalMoves(const ColourState& own);

// Whether `move` is one of legalMoves(own): the check every runner of whole
// matches makes of each move before it is applied.
bool isLegal(const ColourState& own, Move move);

// Inline: the computer player, every touch and the runners' check of each
// applied move ask these at every move.
inline std::optional<Move> moveOf(const ColourState& own, int token) {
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
inline MoveList legalMoves(const ColourState& own) {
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

inline bool isLegal(const ColourState& own, Move move) {
  const auto legal = moveOf(own, move.token);
  return legal && *legal == move;
}

// Record changes of starting a move of `player` (its legality is the
// chooser's): the token becomes the selected one. Leaving the yard puts the token on progress 1 and
// uses up the six, so the second value is pending; the two moves set the squares still to go (six,
// or `steps`).
void apply(MatchState& state, int player, Move move);

}  // namespace crossrace
