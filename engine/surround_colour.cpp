#include "engine/surround_colour.h"

namespace eng {

Colour surroundColour(std::span<const std::uint8_t> rgba, int width, int height) {
  const Colour black{0, 0, 0, 255};
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return black;
  }
  std::uint64_t sum[3] = {0, 0, 0};
  std::uint64_t count = 0;
  auto add = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           4;
    for (int c = 0; c < 3; ++c) sum[c] += rgba[at + static_cast<std::size_t>(c)];
    ++count;
  };
  // The top and bottom rows whole, then the first and last columns between
  // them, so a corner is counted once and a one-row picture once.
  for (int x = 0; x < width; ++x) {
    add(x, 0);
    if (height > 1) add(x, height - 1);
  }
  for (int y = 1; y + 1 < height; ++y) {
    add(0, y);
    if (width > 1) add(width - 1, y);
  }
  auto mean = [&](int c) { return static_cast<std::uint8_t>((sum[c] + count / 2) / count); };
  return {mean(0), mean(1), mean(2), 255};
}

}  // namespace eng
