// The fit of the game's layout on a drawing surface of another size, and the
// portrait layout the host entry picks for a first surface.

#include <gtest/gtest.h>

#include <string>

#include "engine/view_fit.h"
#include "host/host_entry.h"

namespace {

using eng::fitLayout;
using eng::Point;
using eng::ViewFit;

std::string name(float lw, float lh, int sw, int sh) {
  return std::to_string(static_cast<int>(lw)) + "x" + std::to_string(static_cast<int>(lh)) +
         " on " + std::to_string(sw) + "x" + std::to_string(sh);
}

TEST(ViewFit, ScalesByTheSmallerRatioCentredInWholePixels) {
  const struct {
    float lw, lh;
    int sw, sh;
    int x, y, w, h;
  } cases[] = {
      {480, 800, 480, 800, 0, 0, 480, 800},       // 1:1
      {480, 800, 800, 480, 256, 0, 288, 480},     // rotated: 0.6, bars left and right
      {480, 800, 1080, 1920, 0, 60, 1080, 1800},  // taller phone: 2.25, bars top and bottom
      {480, 800, 960, 1600, 0, 0, 960, 1600},     // the same shape, twice as big
      {480, 800, 1000, 1000, 200, 0, 600, 1000},  // square
      {480, 800, 481, 800, 0, 0, 480, 800},       // one spare column: the right bar takes it
      {480, 800, 483, 800, 1, 0, 480, 800},       // an odd spare: the right bar gets one more
      {480, 800, 480, 801, 0, 0, 480, 800},       // one spare row: the bottom bar takes it
      {480, 800, 1080, 1921, 0, 60, 1080, 1800},  // 121 spare rows: 60 above, 61 below
      {480, 800, 1081, 1920, 0, 59, 1081, 1802},  // 2.2521: 1801.67 rows round to 1802
      {480, 800, 300, 1000, 0, 250, 300, 500},    // narrower than the layout: 0.625
      {480, 800, 2560, 1600, 800, 0, 960, 1600},  // wide desktop screen
      {720, 1280, 1280, 720, 437, 0, 405, 720},   // 405.0 exactly, 875 left for bars
      {480, 800, 1, 1, 0, 0, 1, 1},               // never less than a pixel
      {480, 800, 16384, 1, 8191, 0, 1, 1},
      {200, 200, 500, 300, 100, 0, 300, 300},
  };
  for (const auto& c : cases) {
    const ViewFit fit = fitLayout(c.lw, c.lh, c.sw, c.sh);
    const std::string what = name(c.lw, c.lh, c.sw, c.sh);
    EXPECT_EQ(fit.x, c.x) << what;
    EXPECT_EQ(fit.y, c.y) << what;
    EXPECT_EQ(fit.width, c.w) << what;
    EXPECT_EQ(fit.height, c.h) << what;
    EXPECT_EQ(fit.surfaceWidth, c.sw) << what;
    EXPECT_EQ(fit.surfaceHeight, c.sh) << what;
    EXPECT_EQ(fit.layoutWidth, c.lw) << what;
    EXPECT_EQ(fit.layoutHeight, c.lh) << what;
  }
}

TEST(ViewFit, WithoutALayoutTheSurfaceIsTakenAsItIs) {
  for (const ViewFit& fit : {fitLayout(0, 0, 480, 800), fitLayout(-1, 800, 480, 800)}) {
    EXPECT_EQ(fit.x, 0);
    EXPECT_EQ(fit.y, 0);
    EXPECT_EQ(fit.width, 480);
    EXPECT_EQ(fit.height, 800);
    EXPECT_EQ(eng::surfaceToLayout(fit, {12.5f, 40}), (Point{12.5f, 40}));
  }
}

// Surface points in layout view coordinates (both from the top left), and
// back; a bar's point lands outside the layout.
TEST(ViewFit, PointsGoThroughTheFitBothWays) {
  const struct {
    ViewFit fit;
    Point surface;
    Point layout;
    bool onPicture;
  } cases[] = {
      {fitLayout(480, 800, 800, 480), {256, 0}, {0, 0}, true},
      {fitLayout(480, 800, 800, 480), {544, 480}, {480, 800}, true},
      {fitLayout(480, 800, 800, 480), {400, 240}, {240, 400}, true},
      {fitLayout(480, 800, 800, 480), {316, 360}, {100, 600}, true},
      {fitLayout(480, 800, 800, 480), {100, 240}, {-260, 400}, false},
      {fitLayout(480, 800, 800, 480), {700, 240}, {740, 400}, false},
      {fitLayout(480, 800, 800, 480), {255, 10}, {-1.0f / 0.6f, 10 / 0.6f}, false},
      {fitLayout(480, 800, 1080, 1920), {540, 60}, {240, 0}, true},
      {fitLayout(480, 800, 1080, 1920), {540, 30}, {240, -30 / 2.25f}, false},
      {fitLayout(480, 800, 1080, 1920), {540, 1861}, {240, 1801 / 2.25f}, false},
      {fitLayout(480, 800, 1080, 1920), {1080, 1860}, {480, 800}, true},
      // Bars that split unevenly: the odd pixel is the right or bottom bar's,
      // so the picture starts at the smaller half and a touch is not a pixel
      // off anywhere on it.
      {fitLayout(480, 800, 481, 800), {0, 0}, {0, 0}, true},
      {fitLayout(480, 800, 481, 800), {240, 400}, {240, 400}, true},
      {fitLayout(480, 800, 481, 800), {480, 800}, {480, 800}, true},
      {fitLayout(480, 800, 481, 800), {480.5f, 400}, {480.5f, 400}, false},
      {fitLayout(480, 800, 483, 800), {1, 0}, {0, 0}, true},
      {fitLayout(480, 800, 483, 800), {241, 400}, {240, 400}, true},
      {fitLayout(480, 800, 483, 800), {0.5f, 400}, {-0.5f, 400}, false},
      {fitLayout(480, 800, 483, 800), {481.5f, 400}, {480.5f, 400}, false},
      {fitLayout(480, 800, 480, 801), {240, 800}, {240, 800}, true},
      {fitLayout(480, 800, 480, 801), {240, 800.5f}, {240, 800.5f}, false},
      {fitLayout(480, 800, 1081, 1920), {0, 59}, {0, 0}, true},
      {fitLayout(480, 800, 1081, 1920), {540.5f, 960}, {240, 400}, true},
      {fitLayout(480, 800, 1081, 1920), {1081, 1861}, {480, 800}, true},
      {fitLayout(480, 800, 1081, 1920), {540.5f, 58}, {240, -800 / 1802.0f}, false},
      {fitLayout(480, 800, 1080, 1921), {540, 60}, {240, 0}, true},
      {fitLayout(480, 800, 1080, 1921), {540, 960}, {240, 400}, true},
      {fitLayout(480, 800, 1080, 1921), {540, 1860}, {240, 800}, true},
      {fitLayout(480, 800, 1080, 1921), {540, 1861}, {240, 1801 / 2.25f}, false},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.surface.x) + "," + std::to_string(c.surface.y) +
                             " on " + std::to_string(c.fit.surfaceWidth) + "x" +
                             std::to_string(c.fit.surfaceHeight);
    const Point layout = eng::surfaceToLayout(c.fit, c.surface);
    EXPECT_NEAR(layout.x, c.layout.x, 1e-3) << what;
    EXPECT_NEAR(layout.y, c.layout.y, 1e-3) << what;
    const Point back = eng::layoutToSurface(c.fit, layout);
    EXPECT_NEAR(back.x, c.surface.x, 1e-3) << what;
    EXPECT_NEAR(back.y, c.surface.y, 1e-3) << what;
    EXPECT_EQ(eng::onPicture(c.fit, c.surface), c.onPicture) << what;
  }
}

// The desktop, the page and the tests show the layout 1:1: touches must
// arrive exactly as given, or a token's square would be missed by a hair.
TEST(ViewFit, OneToOneGivesBackTheVeryPoint) {
  const ViewFit fit = fitLayout(480, 800, 480, 800);
  for (const Point p : {Point{0, 0}, Point{240.3f, 517.77f}, Point{479.999f, 0.001f},
                        Point{1.0f / 3, 2.0f / 7}, Point{-5, 900}}) {
    EXPECT_EQ(eng::surfaceToLayout(fit, p), p);
    EXPECT_EQ(eng::layoutToSurface(fit, p), p);
  }
  const ViewFit big = fitLayout(1080, 1920, 1080, 1920);
  EXPECT_EQ(eng::surfaceToLayout(big, {1079.37f, 3.1f}), (Point{1079.37f, 3.1f}));
}

TEST(FirstSurface, TheLayoutIsPortraitWhateverTheSurface) {
  const struct {
    int w, h;
    crossrace::host::LayoutSize layout;
  } cases[] = {
      {480, 800, {480, 800}},     {1080, 1920, {1080, 1920}}, {800, 480, {480, 800}},
      {1920, 1080, {1080, 1920}}, {600, 600, {600, 600}},     {801, 800, {800, 801}},
      {16384, 1, {1, 16384}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crossrace::host::layoutForFirstSurface(c.w, c.h), c.layout) << c.w << "x" << c.h;
  }
}

}  // namespace
