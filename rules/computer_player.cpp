#include "rules/computer_player.h"

#include <algorithm>

#include "rules/turns.h"

namespace crossrace {

namespace {

// Entry squares of the other three colours, in the searching colour's own
// count: no token is ever cut there.
bool onForeignEntry(int landing) {
  return landing == 14 || landing == 27 || landing == 40;
}

int landingProgress(const ColourState& own, int p) {
  return own.pending == Pending::Six ? p + 6 + own.steps : p + own.steps;
}

bool opponentStandsOn(const ColourState& opponent, int k, int landing) {
  return std::any_of(opponent.progress.begin(), opponent.progress.end(), [&](int a) {
    if (a < 1 || a > kLastTrackProgress) return false;
    const int q = opponentAsSeen(a, k);
    return q != 52 && q == landing;
  });
}

ComputerMove startMove(ComputerMoveKind kind, int token, const ColourState& own) {
  ComputerMove move;
  move.kind = kind;
  move.token = token;
  move.sixPart = own.pending == Pending::Six;
  move.stepsLeft = move.sixPart ? 6 : own.steps;
  return move;
}

}  // namespace

const std::array<CutSearch, 3>& cutSearches(int player) {
  // The human first, then the others in player order; k counts from the
  // opponent's entry square (Blue 9, Yellow 48, Green 35, Red 22) forward to
  // the searcher's.
  static constexpr std::array<std::array<CutSearch, 3>, 4> kSearches = {{
      {{{Yellow, 13}, {Green, 26}, {Red, 39}}},   // Blue (as the simulator's computer rule)
      {{{Blue, 39}, {Green, 13}, {Red, 26}}},     // Yellow
      {{{Blue, 26}, {Yellow, 39}, {Red, 13}}},    // Green
      {{{Blue, 13}, {Yellow, 26}, {Green, 39}}},  // Red
  }};
  return kSearches[idx(std::clamp(player, 1, 4))];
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

  for (const CutSearch& search : cutSearches(player)) {
    std::vector<int> candidates;
    for (int token = 1; token <= kTokens; ++token) {
      const int p = own.progress[idx(token)];
      const int landing = landingProgress(own, p);
      if (p >= 1 && landing <= kLastTrackProgress && !onForeignEntry(landing) &&
          opponentStandsOn(colours[idx(search.opponent)], search.k, landing))
        candidates.push_back(token);
    }
    if (!candidates.empty()) {
      ComputerMove move = startMove(ComputerMoveKind::Cut, candidates.back(), own);
      move.cutOpponent = search.opponent;
      move.raised = std::move(candidates);
      move.blockedCount = fail.blockedCount;
      return move;
    }
  }

  const auto lowest = [&](auto&& pred) {
    for (int token = 1; token <= kTokens; ++token)
      if (pred(own.progress[idx(token)])) return token;
    return 0;
  };
  ComputerMove move;
  if (own.pending == Pending::Six) {
    if (const int inYard = lowest([](int p) { return p == 0; }); inYard != 0) {
      move.kind = ComputerMoveKind::LeaveYard;
      move.token = inYard;
    } else {
      move = startMove(ComputerMoveKind::SixMove,
                       lowest([](int p) { return p >= 1 && p <= kLastTrackProgress; }), own);
    }
  } else {
    move = startMove(ComputerMoveKind::Move,
                     lowest([&](int p) { return p >= 1 && p + own.steps <= kHomeProgress; }), own);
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
