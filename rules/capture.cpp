#include "rules/capture.h"

#include <algorithm>
#include <cstdint>

#include "rules/board_geometry.h"

namespace crossrace {

const std::array<int, 3>& captureScanOrder(int mover) {
  static constexpr std::array<std::array<int, 3>, 4> kOrder = {{
      {Green, Yellow, Red},   // Blue
      {Green, Blue, Red},     // Yellow
      {Blue, Yellow, Red},    // Green
      {Green, Yellow, Blue},  // Red
  }};
  return kOrder[idx(std::clamp(mover, 1, 4))];
}

std::optional<TokenRef> findCut(int mover, const std::array<ColourState, kColours>& colours) {
  if (!validPlayer(mover)) return std::nullopt;
  // The squares the mover's tokens stand on, as bits; off the track and on
  // the entry squares (where nobody is cut) nothing. A victim is looked at
  // token by token only when it stands on one of them.
  const std::uint64_t own = squaresOf(mover, colours[idx(mover)].progress) & ~kEntrySquareBits;
  for (int victim : captureScanOrder(mover)) {
    const Progress& theirs = colours[idx(victim)].progress;
    if ((squaresOf(victim, theirs) & own) == 0) continue;
    for (int t = 1; t <= kTokens; ++t)
      if ((squareBit(victim, theirs[idx(t)]) & own) != 0) return TokenRef{victim, t};
  }
  return std::nullopt;
}

void applyCut(MatchState& state, TurnInput& input, TokenRef cut) {
  input.awaitingTouch[idx(cut.colour)] = false;
  state.colour(cut.colour).progress[idx(cut.token)] = 0;
}

}  // namespace crossrace
