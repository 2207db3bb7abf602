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
  // The squares the mover's tokens stand on, as bits 1..52; off the track
  // and on the entry squares (where nobody is cut) nothing.
  constexpr std::uint64_t kEntries = (std::uint64_t{1} << 9) | (std::uint64_t{1} << 22) |
                                     (std::uint64_t{1} << 35) | (std::uint64_t{1} << 48);
  std::uint64_t own = 0;
  for (int t = 1; t <= kTokens; ++t)
    own |= std::uint64_t{1} << trackSquare(mover, colours[idx(mover)].progress[idx(t)]);
  own &= ~(kEntries | 1u);
  if (own == 0) return std::nullopt;
  for (int victim : captureScanOrder(mover)) {
    for (int t = 1; t <= kTokens; ++t) {
      const int square = trackSquare(victim, colours[idx(victim)].progress[idx(t)]);
      if ((own >> square) & 1u) return TokenRef{victim, t};
    }
  }
  return std::nullopt;
}

void applyCut(MatchState& state, TokenRef cut) {
  ColourState& victim = state.colour(cut.colour);
  victim.awaitingTouch = false;
  victim.progress[idx(cut.token)] = 0;
}

}  // namespace crossrace
