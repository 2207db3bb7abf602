#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// One drawing call of a frame on a canvas that keeps its pixels between
// frames (the page's), in canvas pixels. Two calls that compare equal draw
// the same pixels, inside their rectangle only (bars: the whole canvas
// outside the picture's rectangle, counted as the whole canvas).
struct CanvasDraw {
  enum class Kind : std::uint8_t { Fill, Picture, Bars };
  Kind kind = Kind::Fill;
  std::uint64_t what = 0;  // a fill's colour (RGBA), a picture's own id
  int handle = 0;          // the page's handle for what is drawn
  double x = 0, y = 0, w = 0, h = 0;
  int flips = 0;  // bit 0: across, bit 1: upside down
  // Bars: where the picture itself is.
  double pictureX = 0, pictureY = 0, pictureW = 0, pictureH = 0;

  bool operator==(const CanvasDraw&) const = default;
};

// A rectangle of the canvas, in whole pixels, [x0, x1) x [y0, y1).
struct CanvasArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const CanvasArea&) const = default;
};

// What a frame must draw of a canvas that shows the frame before it: nothing
// (the same calls), the area its changed calls cover, old and new (cleared,
// then every call of the frame that touches it, clipped to it), or all.
struct CanvasRedraw {
  enum class What : std::uint8_t { Nothing, Area, Whole };
  What what = What::Whole;
  CanvasArea area;  // for Area
  bool operator==(const CanvasRedraw&) const = default;
};

// The calls before and after the changed ones are the same in both frames,
// in the same order, so every pixel outside the changed calls' rectangles is
// drawn by the same calls as before.
CanvasRedraw redrawFor(const std::vector<CanvasDraw>& shown, const std::vector<CanvasDraw>& next,
                       int canvasWidth, int canvasHeight);

// Whether the call draws anything inside the area.
bool touches(const CanvasDraw& draw, const CanvasArea& area, int canvasWidth, int canvasHeight);

}  // namespace eng
