#include "rules/computer_player.h"

#include <algorithm>

#include "rules/turns.h"

namespace crossrace {

namespace {

std::size_t idx(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

// Entry squares of the other three colours, in the searching colour's own
// count: no token is ever cut there.
bool onForeignEntry(int landing) {
  return landing == 14 || landing == 27 || landing == 40;
}

int landingProgress(const ColourState& own, int p) {
  return own.touchMode == 2 ? p + 6 + own.steps : p + own.steps;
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
  move.sixPart = own.touchMode == 2;
  move.stepsLeft = move.sixPart ? 6 : own.steps;
  return move;
}

}  // namespace

const std::array<CutSearch, 3>& cutSearches(int player) {
  static constexpr std::array<std::array<CutSearch, 3>, 3> kSearches = {{
      {{{Blue, 39}, {Green, 13}, {Red, 26}}},     // Yellow
      {{{Blue, 26}, {Yellow, 39}, {Red, 13}}},    // Green
      {{{Blue, 13}, {Yellow, 26}, {Green, 39}}},  // Red
  }};
  return kSearches[static_cast<std::size_t>(std::clamp(player, 2, 4) - 2)];
}

ComputerMove decideComputerMove(const std::array<ColourState, kColours>& colours, int player) {
  ComputerMove fail;
  if (player < Yellow || player > Red) return fail;
  const ColourState& own = colours[idx(player)];

  // Guard: normally ruled out already by the roll evaluation.
  if (own.touchMode == 2) {
    if (!sixAndSecondUsable(own.progress, own.steps)) return fail;
  } else if (own.touchMode == 1) {
    const int blocked =
        static_cast<int>(std::count_if(own.progress.begin(), own.progress.end(), [&](int p) {
          return p == 0 || p + own.steps > kHomeProgress;
        }));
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
  if (own.touchMode == 2) {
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

void applyComputerMove(MatchState& state, int player, const ComputerMove& move) {
  ColourState& own = state.colour(player);
  if (move.blockedCount) state.blockedCount = *move.blockedCount;
  switch (move.kind) {
    case ComputerMoveKind::GuardFails:
      own.touchMode = 0;
      break;
    case ComputerMoveKind::LeaveYard:
      own.progress[idx(move.token)] = 1;
      own.touchMode = 1;
      own.selectedToken = move.token;
      break;
    case ComputerMoveKind::Cut:
    case ComputerMoveKind::SixMove:
    case ComputerMoveKind::Move:
      own.selectedToken = move.token;
      state.stepsLeft = move.stepsLeft;
      break;
  }
}

}  // namespace crossrace
