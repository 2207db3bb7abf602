#include "engine/view_fit.h"

#include <algorithm>
#include <cmath>

namespace eng {

ViewFit fitLayout(float layoutWidth, float layoutHeight, int surfaceWidth, int surfaceHeight) {
  ViewFit fit;
  fit.layoutWidth = layoutWidth;
  fit.layoutHeight = layoutHeight;
  fit.surfaceWidth = std::max(0, surfaceWidth);
  fit.surfaceHeight = std::max(0, surfaceHeight);
  fit.width = fit.surfaceWidth;
  fit.height = fit.surfaceHeight;
  if (!(layoutWidth > 0) || !(layoutHeight > 0) || fit.surfaceWidth == 0 ||
      fit.surfaceHeight == 0) {
    return fit;
  }
  const double scale = std::min(fit.surfaceWidth / static_cast<double>(layoutWidth),
                                fit.surfaceHeight / static_cast<double>(layoutHeight));
  // The side that decides the scale fills the surface exactly; the other is
  // rounded to whole pixels, at least one, and the bars split what is left
  // (the odd pixel goes to the right or bottom bar).
  fit.width = std::clamp(static_cast<int>(std::lround(layoutWidth * scale)), 1, fit.surfaceWidth);
  fit.height =
      std::clamp(static_cast<int>(std::lround(layoutHeight * scale)), 1, fit.surfaceHeight);
  fit.x = (fit.surfaceWidth - fit.width) / 2;
  fit.y = (fit.surfaceHeight - fit.height) / 2;
  return fit;
}

// In double: a float times a layout side is exact there, so a 1:1 fit gives
// back the very point it was given.
Point surfaceToLayout(const ViewFit& fit, Point surface) {
  if (fit.width <= 0 || fit.height <= 0 || !(fit.layoutWidth > 0) || !(fit.layoutHeight > 0)) {
    return surface;
  }
  const double x = (static_cast<double>(surface.x) - fit.x) * fit.layoutWidth / fit.width;
  const double y = (static_cast<double>(surface.y) - fit.y) * fit.layoutHeight / fit.height;
  return {static_cast<float>(x), static_cast<float>(y)};
}

Point layoutToSurface(const ViewFit& fit, Point layout) {
  if (fit.width <= 0 || fit.height <= 0 || !(fit.layoutWidth > 0) || !(fit.layoutHeight > 0)) {
    return layout;
  }
  const double x = static_cast<double>(layout.x) * fit.width / fit.layoutWidth + fit.x;
  const double y = static_cast<double>(layout.y) * fit.height / fit.layoutHeight + fit.y;
  return {static_cast<float>(x), static_cast<float>(y)};
}

bool onPicture(const ViewFit& fit, Point surface) {
  return surface.x >= static_cast<float>(fit.x) &&
         surface.x <= static_cast<float>(fit.x + fit.width) &&
         surface.y >= static_cast<float>(fit.y) &&
         surface.y <= static_cast<float>(fit.y + fit.height);
}

bool coversLayout(float cx, float cy, float w, float h, float layoutWidth, float layoutHeight) {
  const float halfW = std::fabs(w) * 0.5f, halfH = std::fabs(h) * 0.5f;
  return cx - halfW <= 0.5f && cx + halfW >= layoutWidth - 0.5f && cy - halfH <= 0.5f &&
         cy + halfH >= layoutHeight - 0.5f;
}

}  // namespace eng
