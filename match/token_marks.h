#pragma once

// The marks a human sees while choosing a token: a notched ring on every
// token of the legal-move list (rules/moves.h), drawn above the tokens with
// their middle open, and a cross over a touched token that may not move,
// until the next touch or the end of the choice. Both are shapes, so they
// read without their colours. Neither runs a timer: while a human chooses,
// nothing of the match is due on the clock. The layer says which tokens and
// where; the marks only show them.

#include <array>
#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/point.h"
#include "rules/match_state.h"

namespace crossrace {

class TokenMarks {
 public:
  // Adds the marks' sprites to `layer` at `z`, hidden, scaled as the tokens.
  void build(eng::Node& layer, int z, double scaleX, double scaleY);
  // Rings on these points, one each; every other ring hidden.
  void show(const std::vector<eng::Point>& points);
  void hide() { show({}); }
  // The cross over `point`, or none.
  void refuse(eng::Point point);
  void clearRefused();

  // What tests look at: the rings shown, and the cross while it shows.
  int shownCount() const;
  const eng::Sprite* refusedSign() const;

 private:
  std::array<std::shared_ptr<eng::Sprite>, kTokens> rings_{};
  std::shared_ptr<eng::Sprite> cross_;
};

}  // namespace crossrace
