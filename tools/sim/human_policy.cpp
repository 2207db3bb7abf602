#include "tools/sim/human_policy.h"

#include <algorithm>

#include "rules/board_geometry.h"
#include "rules/turns.h"

namespace crossrace::sim {

namespace {

std::size_t idx(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

// The other colours' entry squares counted in the mover's own progress; a
// token there is never cut. The board is symmetric, so they are the same
// three numbers for every colour.
bool onForeignEntry(int landing) {
  return landing == 14 || landing == 27 || landing == 40;
}

bool opponentStandsOn(const ColourState& opponent, int k, int landing) {
  return std::any_of(opponent.progress.begin(), opponent.progress.end(), [&](int a) {
    if (a < 1 || a > kLastTrackProgress) return false;
    const int q = opponentAsSeen(a, k);
    return q != 52 && q == landing;
  });
}

template <class Pred>
int lowestToken(const ColourState& own, Pred pred) {
  for (int token = 1; token <= kTokens; ++token)
    if (pred(own.progress[idx(token)])) return token;
  return 0;
}

}  // namespace

std::array<CutSearch, 3> policySearches(int player) {
  std::array<CutSearch, 3> searches{};
  std::size_t n = 0;
  const auto add = [&](int opponent) {
    const int k = (entrySquare(player) - entrySquare(opponent) + 52) % 52;
    searches[n++] = {opponent, k};
  };
  if (player != Blue) add(Blue);
  for (int opponent = Yellow; opponent <= Red; ++opponent)
    if (opponent != player) add(opponent);
  return searches;
}

int computerRuleToken(const std::array<ColourState, kColours>& colours, int player) {
  if (player < Blue || player > Red) return 0;
  const ColourState& own = colours[idx(player)];
  if (own.touchMode == 2) {
    if (!sixAndSecondUsable(own.progress, own.steps)) return 0;
  } else if (own.touchMode == 1) {
    const bool allBlocked = std::all_of(own.progress.begin(), own.progress.end(), [&](int p) {
      return p == 0 || p + own.steps > kHomeProgress;
    });
    if (allBlocked) return 0;
  } else {
    return 0;
  }

  for (const CutSearch& search : policySearches(player)) {
    // The last candidate of a search is the one that moves.
    int candidate = 0;
    for (int token = 1; token <= kTokens; ++token) {
      const int p = own.progress[idx(token)];
      const int landing = own.touchMode == 2 ? p + 6 + own.steps : p + own.steps;
      if (p >= 1 && landing <= kLastTrackProgress && !onForeignEntry(landing) &&
          opponentStandsOn(colours[idx(search.opponent)], search.k, landing))
        candidate = token;
    }
    if (candidate != 0) return candidate;
  }

  if (own.touchMode == 2) {
    if (const int inYard = lowestToken(own, [](int p) { return p == 0; }); inYard != 0)
      return inYard;
    return lowestToken(own, [](int p) { return p >= 1 && p <= kLastTrackProgress; });
  }
  return lowestToken(own, [&](int p) { return p >= 1 && p + own.steps <= kHomeProgress; });
}

}  // namespace crossrace::sim
