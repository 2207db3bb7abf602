#include "rules/touch_choice.h"

#include "rules/board_geometry.h"

namespace crossrace {

namespace {

std::size_t idx(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

// Lowest-numbered token under the touch satisfying pred, or 0.
template <typename Pred>
int lowestUnder(const ColourState& own, const std::array<bool, kTokens>& under, Pred pred) {
  for (int token = 1; token <= kTokens; ++token)
    if (under[idx(token)] && pred(own.progress[idx(token)])) return token;
  return 0;
}

}  // namespace

std::array<bool, kTokens> tokensUnderTouch(const std::array<eng::Point, kTokens>& tokenPoints,
                                           eng::Point touch, double radius) {
  std::array<bool, kTokens> under{};
  for (std::size_t i = 0; i < under.size(); ++i)
    under[i] = distanceBetweenTwoPoints(touch, tokenPoints[i]) <= radius;
  return under;
}

TouchChoice chooseByTouch(const ColourState& own, const std::array<bool, kTokens>& underTouch) {
  const auto onBoard = [](int p) { return p > 0; };
  const int s = own.steps;
  if (own.touchMode == 2) {
    if (const int t = lowestUnder(own, underTouch, [](int p) { return p == 0; }); t != 0)
      return {TouchChoiceKind::LeaveYard, t};
    const int t = lowestUnder(own, underTouch, onBoard);
    if (t == 0) return {};
    const int p = own.progress[idx(t)];
    // A six never moves a lane token; if the token cannot also take the
    // second value on the track, another token out of the yard must be able to.
    bool otherCanMove = false;
    for (int j = 1; j <= kTokens; ++j) {
      const int pj = own.progress[idx(j)];
      if (j != t && pj >= 1 && pj + s <= kHomeProgress) otherCanMove = true;
    }
    if (p > kLastTrackProgress || (p + s > kLastTrackProgress && !otherCanMove))
      return {TouchChoiceKind::Refused, t};
    return {TouchChoiceKind::SixMove, t};
  }
  if (own.touchMode == 1) {
    const int t = lowestUnder(own, underTouch, onBoard);
    if (t == 0) return {};
    const int p = own.progress[idx(t)];
    if (p == kHomeProgress || p + s > kHomeProgress) return {TouchChoiceKind::Refused, t};
    return {TouchChoiceKind::Move, t};
  }
  return {};
}

TouchChoice chooseByTouch(const ColourState& own,
                          const std::array<eng::Point, kTokens>& tokenPoints, eng::Point touch,
                          double radius) {
  return chooseByTouch(own, tokensUnderTouch(tokenPoints, touch, radius));
}

void applyTouchChoice(MatchState& state, int player, const TouchChoice& choice) {
  ColourState& own = state.colour(player);
  switch (choice.kind) {
    case TouchChoiceKind::Nothing:
      break;
    case TouchChoiceKind::Refused:
      own.awaitingTouch = true;
      break;
    case TouchChoiceKind::LeaveYard:
      own.awaitingTouch = false;
      own.progress[idx(choice.token)] = 1;
      own.selectedToken = choice.token;
      break;
    case TouchChoiceKind::SixMove:
    case TouchChoiceKind::Move:
      own.awaitingTouch = false;
      own.selectedToken = choice.token;
      state.stepsLeft = choice.kind == TouchChoiceKind::SixMove ? 6 : own.steps;
      break;
  }
}

}  // namespace crossrace
