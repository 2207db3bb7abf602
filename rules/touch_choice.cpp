/*
 * Turns a touch into a move in stages: distances become one flag per token, the flags and the
 * pending roll become one choice, and only applyTouchChoice() then changes the match or its input.
 */
#include "rules/touch_choice.h"

#include "rules/board_geometry.h"

namespace crossrace {

namespace {

// Lowest-numbered token under the touch satisfying pred, or 0.
template <typename Pred>
int lowestUnder(const ColourState& own, const std::array<bool, kTokens>& under, Pred pred) {
  for (int token = 1; token <= kTokens; ++token)
    if (under[idx(token)] && pred(own.progress[idx(token)])) return token;
  return 0;
}

}  // namespace

std::array<bool, kTokens> tokensUnderTouch(const std::array<BoardPoint, kTokens>& tokenPoints,
                                           BoardPoint touch, double radius) {
  std::array<bool, kTokens> under{};
  for (std::size_t i = 0; i < under.size(); ++i)
    under[i] = distanceBetweenTwoPoints(touch, tokenPoints[i]) <= radius;
  return under;
}

TouchChoice chooseByTouch(const ColourState& own, const std::array<bool, kTokens>& underTouch) {
  if (own.pending == Pending::None) return {};
  int t = 0;
  // With tokens 1 (progress 5) and 2 (progress 0) both touched, a pending six picks 2, while any
  // other pending roll picks 1.
  if (own.pending == Pending::Six) t = lowestUnder(own, underTouch, [](int p) { return p == 0; });
  if (t == 0) t = lowestUnder(own, underTouch, [](int p) { return p > 0; });
  if (t == 0) return {};
  // A token without a legal move keeps its number here, which makes the choice refused; a
  // higher-numbered touched token is not tried instead.
  return {t, legalMoves(own).of(t)};
}

TouchChoice chooseByTouch(const ColourState& own,
                          const std::array<BoardPoint, kTokens>& tokenPoints, BoardPoint touch,
                          double radius) {
  return chooseByTouch(own, tokensUnderTouch(tokenPoints, touch, radius));
}

void applyTouchChoice(MatchState& state, TurnInput& input, int player, const TouchChoice& choice) {
  if (choice.refused()) input.awaitingTouch[idx(player)] = true;
  if (!choice.moves()) return;
  // After a six is used, chooseOrPlay() in the turn chain sets this again for a human's second
  // value.
  input.awaitingTouch[idx(player)] = false;
  apply(state, player, *choice.move);
}

}  // namespace crossrace
