#include "rules/capture.h"

#include <algorithm>

namespace crossrace {

const std::array<int, 3>& captureScanOrder(int mover) {
  static constexpr std::array<std::array<int, 3>, 4> kOrder = {{
      {Green, Yellow, Red},   // Blue
      {Green, Blue, Red},     // Yellow
      {Blue, Yellow, Red},    // Green
      {Green, Yellow, Blue},  // Red
  }};
  return kOrder[static_cast<std::size_t>(std::clamp(mover, 1, 4) - 1)];
}

std::optional<TokenRef> findCut(int mover, const TokenPoints& positions,
                                const std::array<eng::Point, 4>& safePoints) {
  if (mover < Blue || mover > Red) return std::nullopt;
  const auto& own = positions[static_cast<std::size_t>(mover - 1)];
  for (int victim : captureScanOrder(mover)) {
    const auto& theirs = positions[static_cast<std::size_t>(victim - 1)];
    for (int token = 1; token <= kTokens; ++token) {
      const eng::Point at = theirs[static_cast<std::size_t>(token - 1)];
      const bool meets = std::find(own.begin(), own.end(), at) != own.end();
      const bool safe = std::find(safePoints.begin(), safePoints.end(), at) != safePoints.end();
      if (meets && !safe) return TokenRef{victim, token};
    }
  }
  return std::nullopt;
}

void applyCut(MatchState& state, TokenRef cut) {
  ColourState& victim = state.colour(cut.colour);
  victim.awaitingTouch = false;
  victim.progress[static_cast<std::size_t>(cut.token - 1)] = 0;
}

}  // namespace crossrace
