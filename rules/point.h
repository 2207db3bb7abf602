#pragma once

// A board position in drawing coordinates: origin at the bottom left, y
// upwards. Positions are computed in double and rounded to float once, so
// that a screen showing them (which has its own point type of two floats)
// draws every position exactly where the rules placed it.

namespace crossrace {

struct BoardPoint {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

// Rounds a position computed in double to the float pair it is shown at.
constexpr BoardPoint boardPoint(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace crossrace
