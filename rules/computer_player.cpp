#include "rules/computer_player.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "rules/board_geometry.h"
#include "rules/turns.h"

namespace crossrace {

namespace {

ComputerMove startMove(ComputerMoveKind kind, int token, const ColourState& own) {
  ComputerMove move;
  move.kind = kind;
  move.token = token;
  move.sixPart = own.pending == Pending::Six;
  move.stepsLeft = move.sixPart ? 6 : own.steps;
  return move;
}

}  // namespace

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

  // Guard: normally ruled out already by the roll evaluation.
  if (own.pending == Pending::Six) {
    if (!sixAndSecondUsable(own.progress, own.steps)) return fail;
  } else if (own.pending == Pending::Steps) {
    const int blocked = blockedTokens(own.progress, own.steps);
    fail.blockedCount = blocked;
    if (blocked == kTokens) return fail;
  } else {
    return fail;
  }

  // Where each token would land, as the bit of its track square, once for
  // the three searches; 0 for a token that cannot aim at anybody (in the
  // yard, past the track, or landing on an entry square: its own entry is
  // behind every landing, the others' are where nobody is cut).
  const int ahead = own.pending == Pending::Six ? 6 + own.steps : own.steps;
  std::array<std::uint64_t, kTokens> aim{};
  std::uint64_t aimed = 0;
  for (std::size_t i = 0; i < aim.size(); ++i) {
    const int p = own.progress[i];
    const int landing = p + ahead;
    // Off the board as progress 0, without a branch (see squareBit).
    const int at = landing * static_cast<int>((p >= 1) & (landing <= kLastTrackProgress));
    aim[i] = squareBit(player, at) & ~kEntrySquareBits;
    aimed |= aim[i];
  }
  for (const int opponent : cutSearchOrder(player)) {
    if (aimed == 0) break;
    // Only an opponent standing on a landing square has candidates.
    const std::uint64_t squares = squaresOf(opponent, colours[idx(opponent)].progress);
    if ((squares & aimed) == 0) continue;
    RaisedTokens raised;
    for (int token = 1; token <= kTokens; ++token)
      if ((aim[idx(token)] & squares) != 0) raised.add(token);
    ComputerMove move = startMove(ComputerMoveKind::Cut, raised.last(), own);
    move.raised = raised;
    move.cutOpponent = opponent;
    move.blockedCount = fail.blockedCount;
    return move;
  }

  // The lowest token for which `pred` holds, or 0: the tokens' answers are
  // gathered as bits first, since which token it is is rarely foreseeable.
  const auto lowest = [&](auto&& pred) {
    unsigned holds = 0;
    for (std::size_t i = 0; i < own.progress.size(); ++i)
      holds |= static_cast<unsigned>(pred(own.progress[i])) << i;
    return holds == 0 ? 0 : std::countr_zero(holds) + 1;
  };
  ComputerMove move;
  if (own.pending == Pending::Six) {
    if (const int inYard = lowest([](int p) { return p == 0; }); inYard != 0) {
      move.kind = ComputerMoveKind::LeaveYard;
      move.token = inYard;
    } else {
      move = startMove(ComputerMoveKind::SixMove,
                       lowest([](int p) { return (p >= 1) & (p <= kLastTrackProgress); }), own);
    }
  } else {
    move =
        startMove(ComputerMoveKind::Move,
                  lowest([&](int p) { return (p >= 1) & (p + own.steps <= kHomeProgress); }), own);
  }
  move.blockedCount = fail.blockedCount;
  return move;
}

Move ComputerMove::move() const {
  switch (kind) {
    case ComputerMoveKind::LeaveYard:
      return {MoveKind::LeaveYard, token};
    case ComputerMoveKind::GuardFails:
    case ComputerMoveKind::Cut:
    case ComputerMoveKind::SixMove:
    case ComputerMoveKind::Move:
      break;
  }
  return {sixPart ? MoveKind::SixMove : MoveKind::Steps, token};
}

void applyComputerMove(MatchState& state, int player, const ComputerMove& move) {
  if (move.blockedCount) state.blockedCount = *move.blockedCount;
  if (move.kind == ComputerMoveKind::GuardFails)
    state.colour(player).pending = Pending::None;
  else
    apply(state, player, move.move());
}

}  // namespace crossrace
