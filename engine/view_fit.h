#pragma once

#include "engine/point.h"

namespace eng {

// Where the game's layout is shown on a drawing surface of another size: the
// whole layout, its shape kept, scaled by the smaller of the two ratios and
// centred, in whole surface pixels; the rest of the surface is bars. The
// drawing (a backend's viewport) and the touches (the director's conversion)
// both go through this one fit, so a touch lands on what is drawn under it.
struct ViewFit {
  float layoutWidth = 0;
  float layoutHeight = 0;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  // The picture on the surface, in surface pixels from its top left.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ViewFit&, const ViewFit&) = default;
};

// The fit of a layout on a surface. A layout or surface without area gives
// the surface as it is (nothing is drawn or touched on it anyway).
ViewFit fitLayout(float layoutWidth, float layoutHeight, int surfaceWidth, int surfaceHeight);

// A point of the surface (pixels from its top left) in the layout's view
// coordinates (layout units from its top left). A point on a bar lands
// outside the layout. Where the fit is 1:1 the point comes back unchanged.
Point surfaceToLayout(const ViewFit& fit, Point surface);
// The other way: a point of the layout (view coordinates) on the surface.
Point layoutToSurface(const ViewFit& fit, Point layout);
// Whether a surface point lies on the picture (edges included), not a bar.
bool onPicture(const ViewFit& fit, Point surface);

// Whether a picture drawn centred at (cx, cy), w x h (negative for a mirrored
// one), covers the whole layout of layoutWidth x layoutHeight, within half a
// unit: the screen's background, which the bars around the fit continue.
bool coversLayout(float cx, float cy, float w, float h, float layoutWidth, float layoutHeight);

}  // namespace eng
