#pragma once

// The legal-move core of a match: what a colour may do with what it has
// pending (legalMoves, the only answer to "may this token move"), and the
// record changes of starting one of those moves. A human's touch and keys,
// both computer players, the simulators and the tests all pick from the one
// list and start moves through apply(); a roll can be used exactly when the
// list is not empty.

#include <array>
#include <cstdint>
#include <optional>

#include "rules/match_state.h"

namespace crossrace {

// The one kind of a move, whoever chose it.
enum class MoveKind : std::uint8_t {
  LeaveYard,  // a six: the token leaves the yard onto the entry square
  SixMove,    // a six: the token moves six squares along the track
  Steps,      // the token moves `steps` squares
};

struct Move {
  MoveKind kind = MoveKind::Steps;
  int token = 0;  // 1..4
  friend bool operator==(const Move&, const Move&) = default;
};

// Every legal move, in token order; `count` of them are set.
struct MoveList {
  std::array<Move, kTokens> moves{};
  int count = 0;
  const Move* begin() const { return moves.data(); }
  const Move* end() const { return moves.data() + count; }
  bool empty() const { return count == 0; }
  // The move of `token`, when it may move.
  std::optional<Move> of(int token) const {
    for (const Move& m : *this)
      if (m.token == token) return m;
    return std::nullopt;
  }
};

// The moves of a colour with what it has pending, token by token:
//   - a six pending (`steps` then holds the second roll, played after it): a
//     token in the yard leaves it; a token on the track (progress 1..51)
//     moves six when it could then also take the second value without
//     passing home, or when another token out of the yard could take it
//     without passing home; a lane token never takes a six;
//   - a value pending: a token out of the yard that does not pass home;
//   - nothing pending: none.
// Inline: every touch, every computer decision, every search node and every
// check of an applied move asks it.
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
      // Which tokens out of the yard could take the second value, as bits;
      // a token's own bit is left out when it asks whether another could.
      unsigned takesSecond = 0;
      for (std::size_t i = 0; i < own.progress.size(); ++i) {
        const int p = own.progress[i];
        takesSecond |= static_cast<unsigned>((p >= 1) & (p + s <= kHomeProgress)) << i;
      }
      for (int t = 1; t <= kTokens; ++t) {
        const int p = own.progress[idx(t)];
        if (p == 0) {
          add(MoveKind::LeaveYard, t);
        } else if (p >= 1 && p <= kLastTrackProgress &&
                   (p + s <= kLastTrackProgress || (takesSecond & ~(1u << idx(t))) != 0)) {
          add(MoveKind::SixMove, t);
        }
      }
      break;
    }
    case Pending::Steps:
      for (int t = 1; t <= kTokens; ++t) {
        const int p = own.progress[idx(t)];
        if (p >= 1 && p < kHomeProgress && p + s <= kHomeProgress) add(MoveKind::Steps, t);
      }
      break;
  }
  return list;
}

// The moves a colour at `progress` would have with `pending` and `steps`:
// how a roll is judged before it is stored (a first roll of `value` is
// usable when legalMovesWith(progress, Pending::Steps, value) is not empty;
// a six and its second value when legalMovesWith(progress, Pending::Six,
// second) is not).
inline MoveList legalMovesWith(const Progress& progress, Pending pending, int steps) {
  ColourState own;
  own.progress = progress;
  own.pending = pending;
  own.steps = steps;
  return legalMoves(own);
}

// Whether `move` is one of legalMoves(own).
inline bool isLegal(const ColourState& own, Move move) {
  return legalMoves(own).of(move.token) == move;
}

// The check every applied move passes, in every build: a move outside the
// legal list throws std::logic_error naming the colour, the token and the
// record, so a fault in a chooser stops the match where it happens.
[[noreturn]] void refuseMove(const ColourState& own, int player, Move move);
inline void requireLegal(const ColourState& own, int player, Move move) {
  if (!isLegal(own, move)) refuseMove(own, player, move);
}

// Record changes of starting a move of `player` (requireLegal() has passed):
// the token becomes the selected one. Leaving the yard puts the token on
// progress 1 and uses up the six, so the second value is pending; the two
// moves set the squares still to go (six, or `steps`).
void apply(MatchState& state, int player, Move move);

// "leaving the yard", "a six", "a move by the value": a move kind in words,
// for the lines that report a move.
const char* moveKindName(MoveKind kind);

}  // namespace crossrace
