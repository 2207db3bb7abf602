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
  // the entry squares (where nobody is cut) nothing.
  const Progress& progress = colours[idx(mover)].progress;
  std::uint64_t own = 0;
  for (int p : progress) own |= squareBit(mover, p);
  own &= ~kEntrySquareBits;
  if (own == 0) return std::nullopt;
  for (int victim : captureScanOrder(mover)) {
    const Progress& theirs = colours[idx(victim)].progress;
    for (int t = 1; t <= kTokens; ++t)
      if ((squareBit(victim, theirs[idx(t)]) & own) != 0) return TokenRef{victim, t};
  }
  return std::nullopt;
}

void applyCut(MatchState& state, TokenRef cut) {
  ColourState& victim = state.colour(cut.colour);
  victim.awaitingTouch = false;
  victim.progress[idx(cut.token)] = 0;
}

}  // namespace crossrace
