#include "rules/capture.h"

#include <algorithm>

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
  // The squares the mover's tokens stand on (0 off the track).
  std::array<int, kTokens> own{};
  for (int t = 1; t <= kTokens; ++t)
    own[idx(t)] = trackSquare(mover, colours[idx(mover)].progress[idx(t)]);
  for (int victim : captureScanOrder(mover)) {
    for (int t = 1; t <= kTokens; ++t) {
      const int square = trackSquare(victim, colours[idx(victim)].progress[idx(t)]);
      if (square == 0 || isEntrySquare(square)) continue;
      if (std::find(own.begin(), own.end(), square) != own.end()) return TokenRef{victim, t};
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
