/*
 * Compares the list of draw calls already shown with the next one and works out how much of the
 * canvas must be redrawn. Calls equal at the front and back of both lists are set aside, and one
 * rectangle is grown around what remains of either list. The same pixel extents then decide
 * whether a given call reaches into an area.
 */
#include "engine/canvas_redraw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {

namespace {

// The whole pixels the call may draw on, within the canvas.
CanvasArea extent(const CanvasDraw& d, int canvasWidth, int canvasHeight) {
  if (d.kind == CanvasDraw::Kind::Bars) return {0, 0, canvasWidth, canvasHeight};
  // Rounds outwards so partly covered pixels count: x 10.4 with w 5 gives 10 to 16, the end being
  // exclusive.
  CanvasArea a{static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)),
               static_cast<int>(std::ceil(d.x + d.w)), static_cast<int>(std::ceil(d.y + d.h))};
  // A call wholly off the canvas collapses to zero width or height here, which isEmpty then
  // catches.
  a.x0 = std::clamp(a.x0, 0, canvasWidth);
  a.x1 = std::clamp(a.x1, 0, canvasWidth);
  a.y0 = std::clamp(a.y0, 0, canvasHeight);
  a.y1 = std::clamp(a.y1, 0, canvasHeight);
  return a;
}

bool isEmpty(const CanvasArea& a) {
  return a.x1 <= a.x0 || a.y1 <= a.y0;
}

void grow(CanvasArea& into, bool& any, const CanvasArea& a) {
  if (isEmpty(a)) return;
  if (!any) {
    into = a;
    any = true;
    return;
  }
  into.x0 = std::min(into.x0, a.x0);
  into.y0 = std::min(into.y0, a.y0);
  into.x1 = std::max(into.x1, a.x1);
  into.y1 = std::max(into.y1, a.y1);
}

}  // namespace

CanvasRedraw redrawFor(const std::vector<CanvasDraw>& shown, const std::vector<CanvasDraw>& next,
                       int canvasWidth, int canvasHeight) {
  const std::size_t common = std::min(shown.size(), next.size());
  std::size_t front = 0;
  while (front < common && shown[front] == next[front]) ++front;
  if (front == shown.size() && front == next.size()) return {CanvasRedraw::What::Nothing, {}};
  std::size_t back = 0;
  // Stopping at common - front keeps a call from being matched twice: from A B C to A B X C, front
  // is 2 and back 1, leaving just X.
  while (back < common - front && shown[shown.size() - 1 - back] == next[next.size() - 1 - back]) {
    ++back;
  }
  CanvasArea area;
  bool any = false;
  // The old calls count too, since the pixels they leave must be repainted.
  for (std::size_t i = front; i + back < shown.size(); ++i) {
    grow(area, any, extent(shown[i], canvasWidth, canvasHeight));
  }
  for (std::size_t i = front; i + back < next.size(); ++i) {
    grow(area, any, extent(next[i], canvasWidth, canvasHeight));
  }
  // Calls that draw nothing on the canvas changed nothing on it.
  if (!any) return {CanvasRedraw::What::Nothing, {}};
  if (area == CanvasArea{0, 0, canvasWidth, canvasHeight}) return {CanvasRedraw::What::Whole, {}};
  return {CanvasRedraw::What::Area, area};
}

bool touches(const CanvasDraw& draw, const CanvasArea& area, int canvasWidth, int canvasHeight) {
  const CanvasArea e = extent(draw, canvasWidth, canvasHeight);
  // Ends are exclusive, so rectangles that merely share an edge do not touch.
  return !isEmpty(e) && e.x0 < area.x1 && area.x0 < e.x1 && e.y0 < area.y1 && area.y0 < e.y1;
}

}  // namespace eng
