#pragma once

#include <cstdint>
#include <span>

#include "engine/platform.h"

namespace eng {

// The colour that sits best around a picture shown smaller than its surface:
// the mean of its border pixels (its outermost rows and columns, each pixel
// counted once), rounded to the nearest step, always opaque. `rgba` holds
// the rows top-down, four bytes a pixel (R, G, B, A); alpha is ignored. A
// picture without area, or whose buffer does not match its size, gives
// opaque black.
Colour surroundColour(std::span<const std::uint8_t> rgba, int width, int height);

}  // namespace eng
