#pragma once

// The yard slots of the sixteen tokens: where a token in its yard stands,
// for the board and for the empty match the game store writes. Inline, so
// the store's own small builds (the kill and fuzz targets) need no more than
// this header of the rules.

#include <array>

#include "rules/match_state.h"
#include "rules/point.h"

namespace crossrace {

namespace yard {

// Yard slots: token t uses column (t - 1) % 2 and row (t - 1) / 2 of its
// colour. The left-hand yards' inner column is a quarter of the width, taken
// as a float multiplication; every other multiplier is a double.
struct YardColumn {
  double multiplier;
  bool quarter;
};
struct YardTable {
  std::array<YardColumn, 2> x;
  std::array<double, 2> y;
};
inline constexpr YardColumn kOuterLeft{0.14791666666666667, false};  // 71 / 480
inline constexpr YardColumn kInnerLeft{0.25, true};
inline constexpr YardColumn kOuterRight{0.8479166666666667, false};  // 407 / 480
inline constexpr YardColumn kInnerRight{0.7458333333333333, false};  // 358 / 480
inline constexpr std::array<double, 2> kLowRows = {0.30625, 0.3675};
inline constexpr std::array<double, 2> kHighRows = {0.725, 0.66375};
inline constexpr std::array<YardTable, 4> kYard = {{
    {{kOuterLeft, kInnerLeft}, kLowRows},     // Blue, bottom left
    {{kOuterRight, kInnerRight}, kLowRows},   // Yellow, bottom right
    {{kOuterRight, kInnerRight}, kHighRows},  // Green, top right
    {{kOuterLeft, kInnerLeft}, kHighRows},    // Red, top left
}};

}  // namespace yard

// Yard slot of token 1..4 of a colour for a window of w by h; (0, 0) for an
// unknown player or token.
inline BoardPoint yardSlot(int player, int token, float width, float height) {
  if (!validPlayer(player) || !validToken(token)) return {};
  const yard::YardTable& t = yard::kYard[idx(player)];
  const yard::YardColumn& column = t.x[static_cast<std::size_t>((token - 1) % 2)];
  const double row = t.y[static_cast<std::size_t>((token - 1) / 2)];
  const float x = column.quarter ? width * 0.25f : static_cast<float>(column.multiplier * width);
  return {x, static_cast<float>(row * height)};
}

}  // namespace crossrace
