#pragma once

namespace eng {

// A point in drawing coordinates: origin at the bottom left, y upwards.
// Board positions are compared with exact equality, so every producer of a
// board point must round the same double arithmetic to float the same way.
struct Point {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace eng
