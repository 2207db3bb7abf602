// What the page's canvas draws again from one frame to the next: nothing for
// the same frame, the changed calls' rectangles otherwise, and in every case
// the same pixels as drawing the whole frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas_redraw.h"

namespace {

using eng::CanvasArea;
using eng::CanvasDraw;
using eng::CanvasRedraw;
using Kind = CanvasDraw::Kind;
using What = CanvasRedraw::What;

// Pixel (x, y) of this canvas is stored at index y * kW + x, so the width must be the same
// wherever a Pixels vector is read or written.
constexpr int kW = 48, kH = 80;

// The id goes into both `what` and `handle`. Since 0 stands for a cleared pixel, an id of 0 would
// paint nothing visible.
CanvasDraw picture(std::uint64_t id, double x, double y, double w, double h) {
  CanvasDraw d;
  d.kind = Kind::Picture;
  d.what = id;
  d.handle = static_cast<int>(id);
  d.x = x, d.y = y, d.w = w, d.h = h;
  return d;
}

// The colour is kept in `what` alone; the handle that picture() set from it is put back to 0.
CanvasDraw fill(std::uint64_t colour, double x, double y, double w, double h) {
  CanvasDraw d = picture(colour, x, y, w, h);
  d.kind = Kind::Fill;
  d.handle = 0;
  return d;
}

CanvasDraw bars(std::uint64_t id, double x, double y, double w, double h) {
  CanvasDraw d = picture(id, x, y, w, h);
  d.kind = Kind::Bars;
  return d;
}

// A canvas of one number per pixel: a call paints its own number over its
// rectangle (bars: outside it), 0 is the cleared canvas.
using Pixels = std::vector<std::uint64_t>;

// A pixel belongs to the rectangle when its centre does, left and top edges included, right and
// bottom excluded: x = 2.5 with w = 6 takes columns 2 to 7, as column 8 has its centre at 8.5, the
// excluded edge.
void paint(Pixels& p, const CanvasDraw& d, const CanvasArea& clip) {
  for (int y = clip.y0; y < clip.y1; ++y) {
    for (int x = clip.x0; x < clip.x1; ++x) {
      const bool inside =
          x + 0.5 >= d.x && x + 0.5 < d.x + d.w && y + 0.5 >= d.y && y + 0.5 < d.y + d.h;
      // The inequality flips the test for bars, which paint where `inside` is false.
      if (inside != (d.kind == Kind::Bars)) p[static_cast<std::size_t>(y * kW + x)] = d.what;
    }
  }
}

// The reference picture: calls are painted in list order, so a later one covers an earlier one.
Pixels whole(const std::vector<CanvasDraw>& frame) {
  Pixels p(static_cast<std::size_t>(kW * kH), 0);
  for (const CanvasDraw& d : frame) paint(p, d, {0, 0, kW, kH});
  return p;
}

// The next frame drawn over the shown one as redrawFor says.
Pixels redrawn(const std::vector<CanvasDraw>& shown, const std::vector<CanvasDraw>& next,
               const CanvasRedraw& r) {
  if (r.what == What::Whole) return whole(next);
  Pixels p = whole(shown);
  // The old pixels go back untouched, so a wrong Nothing shows up when compared with the whole
  // next frame.
  if (r.what == What::Nothing) return p;
  // Without clearing first, a call that is gone would leave its number wherever no call of the
  // next frame covers it.
  for (int y = r.area.y0; y < r.area.y1; ++y) {
    for (int x = r.area.x0; x < r.area.x1; ++x) p[static_cast<std::size_t>(y * kW + x)] = 0;
  }
  // Unchanged calls that touch the area are painted again too, in order, since the clearing wiped
  // them as well. A call that touches() wrongly leaves out would be missing from the result.
  for (const CanvasDraw& d : next) {
    if (eng::touches(d, r.area, kW, kH)) paint(p, d, r.area);
  }
  return p;
}

// The label lies within the button and the button within the background, so a frame lists them
// back to front.
const CanvasDraw kBackground = picture(1, 0, 0, kW, kH);
const CanvasDraw kButton = picture(2, 4, 20, 40, 10);
const CanvasDraw kLabel = picture(3, 8, 22, 30, 6);

struct Case {
  std::string name;
  std::vector<CanvasDraw> shown, next;
  What what;
  CanvasArea area;  // when Area
};

TEST(CanvasRedraw, DrawsOnlyWhatChangedAndTheSamePixelsAsAWholeFrame) {
  // An area's x1 and y1 are exclusive, and one area spans the old and new places of all changed
  // calls. The moved die covers 2 to 8 both ways, then 5 to 11 across and 3 to 9 down, giving {2,
  // 2, 11, 9}. At part pixels the edges go outwards: 2.5 to 9.25 becomes 2 to 10.
  const std::vector<Case> cases = {
      {"the same frame",
       {kBackground, kButton, kLabel, picture(9, 2, 2, 6, 6)},
       {kBackground, kButton, kLabel, picture(9, 2, 2, 6, 6)},
       What::Nothing,
       {}},
      {"the die moved",
       {kBackground, kButton, picture(9, 2, 2, 6, 6)},
       {kBackground, kButton, picture(9, 5, 3, 6, 6)},
       What::Area,
       {2, 2, 11, 9}},
      {"the die moved at part pixels",
       {kBackground, picture(9, 2.5, 2, 6, 6)},
       {kBackground, picture(9, 3.25, 2, 6, 6)},
       What::Area,
       {2, 2, 10, 8}},
      {"the die moved under a button",
       {kBackground, picture(9, 6, 18, 6, 6), kButton, kLabel},
       {kBackground, picture(9, 10, 18, 6, 6), kButton, kLabel},
       What::Area,
       {6, 18, 16, 24}},
      {"the rolling die became its face",
       {kBackground, kButton, picture(9, 2, 2, 6, 6)},
       {kBackground, kButton, picture(10, 2, 2, 6, 6)},
       What::Area,
       {2, 2, 8, 8}},
      {"a call added on top",
       {kBackground, kButton},
       {kBackground, kButton, fill(7, 1, 1, 3, 3)},
       What::Area,
       {1, 1, 4, 4}},
      {"a call gone from the middle",
       {kBackground, fill(7, 30, 60, 5, 5), kButton, kLabel},
       {kBackground, kButton, kLabel},
       What::Area,
       {30, 60, 35, 65}},
      {"a fill changed its colour",
       {kBackground, fill(7, 10, 10, 4, 4)},
       {kBackground, fill(8, 10, 10, 4, 4)},
       What::Area,
       {10, 10, 14, 14}},
      {"the background changed",
       {kBackground, kButton},
       {picture(5, 0, 0, kW, kH), kButton},
       What::Whole,
       {}},
      {"the bars changed",
       {bars(1, 0, 10, kW, 60), kBackground},
       {bars(5, 0, 10, kW, 60), kBackground},
       What::Whole,
       {}},
      {"a call off the canvas changed",
       {kBackground, picture(9, -20, 5, 6, 6)},
       {kBackground, picture(9, -30, 5, 6, 6)},
       What::Nothing,
       {}},
      {"a call partly off the canvas moved",
       {kBackground, picture(9, 45, 2, 6, 6)},
       {kBackground, picture(9, 44, 2, 6, 6)},
       What::Area,
       {44, 2, 48, 8}},
      {"two far calls changed",
       {kBackground, picture(9, 1, 1, 2, 2), picture(11, 40, 70, 2, 2)},
       {kBackground, picture(9, 2, 1, 2, 2), picture(11, 41, 70, 2, 2)},
       What::Area,
       {1, 1, 43, 72}},
      {"the first frame after nothing", {}, {kBackground, kButton}, What::Whole, {}},
  };
  for (const Case& c : cases) {
    const CanvasRedraw r = eng::redrawFor(c.shown, c.next, kW, kH);
    EXPECT_EQ(r.what, c.what) << c.name;
    if (c.what == What::Area) {
      EXPECT_EQ(r.area, c.area) << c.name;
    }
    // This follows the answer redrawFor gave, not the table's, so an area too small fails here
    // even if the table expects it.
    EXPECT_EQ(redrawn(c.shown, c.next, r), whole(c.next)) << c.name;
  }
}

// A call touches an area when their pixels overlap; a call's rectangle that
// only meets the area's edge does not.
TEST(CanvasRedraw, TouchesOnlyWhatOverlaps) {
  const CanvasArea area{10, 10, 20, 20};
  EXPECT_TRUE(eng::touches(picture(1, 15, 15, 2, 2), area, kW, kH));
  EXPECT_TRUE(eng::touches(picture(1, 0, 0, kW, kH), area, kW, kH));
  // Starting at 19.5 it still reaches column 19, the last one inside the area.
  EXPECT_TRUE(eng::touches(picture(1, 19.5, 5, 2, 6), area, kW, kH));
  EXPECT_FALSE(eng::touches(picture(1, 20, 10, 5, 5), area, kW, kH));
  EXPECT_FALSE(eng::touches(picture(1, 2, 2, 8, 8), area, kW, kH));
  // A call of no width covers no pixel, even with its place inside the area.
  EXPECT_FALSE(eng::touches(picture(1, 12, 12, 0, 5), area, kW, kH));
  // Bars count as touching even when their hole is the whole canvas.
  EXPECT_TRUE(eng::touches(bars(1, 0, 0, kW, kH), area, kW, kH));
}

}  // namespace
