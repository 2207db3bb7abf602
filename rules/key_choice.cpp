/*
 * Moves a key-driven highlight through the legal moves and turns the highlighted token into a
 * touch choice.
 */
#include "rules/key_choice.h"

#include <algorithm>

namespace crossrace {

namespace {
// Where `token` stands in the list; -1 when it is not in it.
int placeIn(const MoveList& legal, int token) {
  const auto it =
      std::find_if(legal.begin(), legal.end(), [token](const Move& m) { return m.token == token; });
  return it == legal.end() ? -1 : static_cast<int>(it - legal.begin());
}
}  // namespace

int firstHighlight(const MoveList& legal) {
  return legal.empty() ? 0 : legal.moves[0].token;
}

int stepHighlight(const MoveList& legal, int current, int step) {
  const int at = placeIn(legal, current);
  if (at < 0) return firstHighlight(legal);
  const int n = legal.count;
  // The remainder of a negative number is negative in C++, hence the added n: with n = 3, at = 0
  // and step = -1 it gives -1, then 2, the last entry. n is above 0 because placeIn found a token.
  const int next = ((at + step) % n + n) % n;
  return legal.moves[static_cast<std::size_t>(next)].token;
}

int pickHighlight(const MoveList& legal, int current, int token) {
  if (placeIn(legal, token) >= 0) return token;
  return placeIn(legal, current) >= 0 ? current : firstHighlight(legal);
}

TouchChoice keyChoice(const ColourState& own, int token) {
  if (!validToken(token)) return {};
  std::array<bool, kTokens> under{};
  under[idx(token)] = true;
  return chooseByTouch(own, under);
}

}  // namespace crossrace
