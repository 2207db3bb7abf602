/*
 * Checks the arithmetic that turns squares, lane steps, yard slots and a token's progress into
 * points for a given window size. The tables mainly use one shared 480 x 800 layout, where the
 * scales are 1 and the points are whole numbers that floats hold exactly. Progress links the
 * tests: 0 is a yard slot, 1 to 51 a track square counted from the colour's entry, 52 to 57 a lane
 * step. Values out of range are expected to give the origin or square 0. Other sizes come in where
 * rounding could make two routes to one point disagree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "rules/board_geometry.h"
#include "rules/match_state.h"

namespace crossrace {
namespace {

using Point = BoardPoint;

const BoardGeometry kDesign(480.0f, 800.0f);

// Cell (c, r) of the 480 x 800 design: column from the left, row from the
// board's centre row upwards.
Point designCell(int c, int r) {
  // The added 16 is half a cell, so the result is a cell's centre: (0, 0) gives (16, 412) and (7,
  // 0), the middle of the board, gives (240, 412).
  return {static_cast<float>(32 * c + 16), static_cast<float>(412 + 32 * r)};
}

TEST(BoardGeometryTest, DesignLayoutValues) {
  EXPECT_EQ(kDesign.scaleX, 1.0);
  EXPECT_EQ(kDesign.scaleY, 1.0);
  EXPECT_EQ(kDesign.boardScaleY, 1.0);
  EXPECT_EQ(kDesign.touchRadius, 24.0);
  EXPECT_EQ(kDesign.cellWidth, 32.0);
  EXPECT_EQ(kDesign.cellHeight, 32.0);
  EXPECT_EQ(kDesign.boardCentreY, 412.0);
  EXPECT_EQ(kDesign.statusY, 146.0);

  // This size stretches the axes differently, 1.5 across and 1.6 up, so a value tied to the wrong
  // axis shows. The touch radius follows the width: 24 * 1.5 = 36, where the height would give
  // 38.4.
  const BoardGeometry big(720.0f, 1280.0f);
  EXPECT_EQ(big.scaleX, 1.5);
  EXPECT_EQ(big.touchRadius, 36.0);
  EXPECT_EQ(big.cellWidth, 48.0);
  EXPECT_DOUBLE_EQ(big.cellHeight, 51.2);
  EXPECT_DOUBLE_EQ(big.boardCentreY, 0.515 * 1280.0);
}

TEST(BoardGeometryTest, DesignCheckSquares) {
  const struct {
    int square;
    Point at;
  } cases[] = {{1, {304, 316}},  {9, {176, 188}},  {20, {16, 412}},
               {22, {16, 476}},  {33, {240, 636}}, {35, {304, 636}},
               {46, {464, 412}}, {48, {464, 348}}, {52, {336, 348}}};
  for (const auto& c : cases) EXPECT_EQ(kDesign.grid(c.square), c.at) << "square " << c.square;
}

TEST(BoardGeometryTest, OutOfRangeSquaresGiveOrigin) {
  for (int n : {-1, 0, 53, 100}) EXPECT_EQ(kDesign.grid(n), Point{}) << n;
}

// The track is a closed loop of 52 distinct cells of the cross, each one cell
// from the last; only the four arm changes are diagonal.
TEST(BoardGeometryTest, TrackIsAClosedLoopOfCrossCells) {
  std::set<std::pair<float, float>> seen;
  for (int n = 1; n <= 52; ++n) {
    const Point p = kDesign.grid(n);
    const float c = (p.x - 16) / 32;
    const float r = (p.y - 412) / 32;
    ASSERT_EQ(c, std::floor(c)) << n;
    ASSERT_EQ(r, std::floor(r)) << n;
    const bool inVerticalBar = c >= 5 && c <= 9 && r >= -7 && r <= 7;
    const bool inHorizontalBar = c >= 0 && c <= 14 && r >= -2 && r <= 2;
    EXPECT_TRUE(inVerticalBar || inHorizontalBar) << n;
    EXPECT_FALSE(c >= 5 && c <= 9 && r >= -2 && r <= 2) << "square " << n << " in the centre";
    seen.insert({p.x, p.y});

    const Point next = kDesign.grid(n % 52 + 1);
    const float dc = std::abs(next.x - p.x) / 32;
    const float dr = std::abs(next.y - p.y) / 32;
    // After 13, 26, 39 and 52 the path turns a corner: square 52 is cell (10, -2) and square 1 is
    // cell (9, -3), one column and one row away.
    if (n % 13 == 0) {
      EXPECT_TRUE(dc == 1 && dr == 1) << n << " to next should be diagonal";
    } else {
      EXPECT_EQ(dc + dr, 1.0f) << n << " to next";
    }
  }
  EXPECT_EQ(seen.size(), 52u);
}

TEST(BoardGeometryTest, HomeLanesRunToTheCentre) {
  // Cell of step n: start (c, r) plus n times (dc, dr).
  const struct {
    int player;
    int c, r, dc, dr;
  } lanes[] = {
      {Blue, 7, -7, 0, 1}, {Yellow, 14, 0, -1, 0}, {Green, 7, 7, 0, -1}, {Red, 0, 0, 1, 0}};
  // Each start is the track square its colour reaches at progress 51. Blue starts at (7, -7), so
  // step 1 is (7, -6) and step 6 is (7, -1), beside the centre cell.
  for (const auto& lane : lanes)
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(kDesign.movePlayerHome(lane.player, n),
                designCell(lane.c + n * lane.dc, lane.r + n * lane.dr))
          << "player " << lane.player << " step " << n;
}

// The lane's outer end is rounded to float before the steps are added. These
// sizes are ones where a single rounding of the whole sum would differ.
TEST(BoardGeometryTest, HomeLaneRoundsTheStartFirst) {
  // EXPECT_EQ is needed here: EXPECT_FLOAT_EQ accepts a gap of 4 units in the last place and would
  // hide the rounding order.
  EXPECT_EQ(BoardGeometry(201, 335).movePlayerHome(Blue, 3).y, 118.92499542236328f);
  EXPECT_EQ(BoardGeometry(200, 333).movePlayerHome(Yellow, 2).x, 166.66665649414062f);
  EXPECT_EQ(BoardGeometry(200, 333).movePlayerHome(Green, 1).y, 251.41497802734375f);
  EXPECT_EQ(BoardGeometry(202, 336).movePlayerHome(Red, 1).x, 20.19999885559082f);
}

TEST(BoardGeometryTest, ProgressToTrackSquare) {
  // The square is the entry plus progress minus 1, wrapped past 52: Blue at 45 is 9 + 44 = 53, so
  // square 1. Progress 51 ends two squares short of the entry; yard, lane and unknown players give
  // 0.
  const struct {
    int player, progress, square;
  } cases[] = {
      {Blue, 1, 9},    {Blue, 44, 52},  {Blue, 45, 1},    {Blue, 51, 7},  {Yellow, 1, 48},
      {Yellow, 5, 52}, {Yellow, 6, 1},  {Yellow, 51, 46}, {Green, 1, 35}, {Green, 18, 52},
      {Green, 19, 1},  {Green, 51, 33}, {Red, 1, 22},     {Red, 31, 52},  {Red, 32, 1},
      {Red, 51, 20},   {Blue, 0, 0},    {Blue, 52, 0},    {Red, -1, 0},   {0, 10, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trackSquare(c.player, c.progress), c.square)
        << "player " << c.player << " progress " << c.progress;
    // Square 0 means off the track, so there is no grid point to compare with: Blue at 52, say,
    // stands on the first lane step.
    if (c.square != 0) {
      EXPECT_EQ(kDesign.progressPoint(c.player, 1, c.progress), kDesign.grid(c.square));
    }
  }
  EXPECT_EQ(entrySquare(Blue), 9);
  EXPECT_EQ(entrySquare(Yellow), 48);
  EXPECT_EQ(entrySquare(Green), 35);
  EXPECT_EQ(entrySquare(Red), 22);
}

TEST(BoardGeometryTest, ProgressIntoTheLaneAndHome) {
  const struct {
    int player;
    Point home;  // progress 57, next to the centre cell
  } cases[] = {{Blue, designCell(7, -1)},
               {Yellow, designCell(8, 0)},
               {Green, designCell(7, 1)},
               {Red, designCell(6, 0)}};
  for (const auto& c : cases) {
    EXPECT_EQ(kDesign.progressPoint(c.player, 2, 57), c.home) << c.player;
    for (int p = 52; p <= 57; ++p)
      EXPECT_EQ(kDesign.progressPoint(c.player, 2, p), kDesign.movePlayerHome(c.player, p - 51));
    EXPECT_EQ(kDesign.progressPoint(c.player, 2, 58), Point{});
  }
}

TEST(BoardGeometryTest, YardSlots) {
  // Rows are players and columns tokens, both less 1. Token 1 takes the outer corner of its yard
  // and token 4 the inner one.
  const Point design[4][4] = {
      {{71, 245}, {120, 245}, {71, 294}, {120, 294}},
      {{407, 245}, {358, 245}, {407, 294}, {358, 294}},
      {{407, 580}, {358, 580}, {407, 531}, {358, 531}},
      {{71, 580}, {120, 580}, {71, 531}, {120, 531}},
  };
  // The same slots at 1.5 across and 1.6 up: 71 becomes 106.5 and 294 becomes 470.4, written as
  // the nearest float because the comparison is exact.
  const Point big[4][4] = {
      {{106.5f, 392}, {180, 392}, {106.5f, 470.3999938964844f}, {180, 470.3999938964844f}},
      {{610.5f, 392}, {537, 392}, {610.5f, 470.3999938964844f}, {537, 470.3999938964844f}},
      {{610.5f, 928}, {537, 928}, {610.5f, 849.5999755859375f}, {537, 849.5999755859375f}},
      {{106.5f, 928}, {180, 928}, {106.5f, 849.5999755859375f}, {180, 849.5999755859375f}},
  };
  const BoardGeometry large(720.0f, 1280.0f);
  for (int player = 1; player <= 4; ++player)
    for (int token = 1; token <= 4; ++token) {
      EXPECT_EQ(kDesign.yardSlot(player, token), design[player - 1][token - 1])
          << player << "/" << token;
      EXPECT_EQ(large.yardSlot(player, token), big[player - 1][token - 1])
          << player << "/" << token;
      EXPECT_EQ(kDesign.progressPoint(player, token, 0), design[player - 1][token - 1]);
    }
  EXPECT_EQ(kDesign.yardSlot(Blue, 0), Point{});
  EXPECT_EQ(kDesign.yardSlot(5, 1), Point{});
}

// The safe points must land bit for bit on the entry squares at any window
// size, or a token on an entry square could be cut.
TEST(BoardGeometryTest, SafePointsAreTheEntrySquaresAtAnySize) {
  const std::pair<float, float> sizes[] = {{480, 800},  {720, 1280}, {1080, 1920}, {320, 480},
                                           {600, 1024}, {201, 335},  {777, 1333},  {1440, 2960}};
  for (auto [w, h] : sizes) {
    const BoardGeometry g(w, h);
    const auto safe = g.safePoints();
    EXPECT_EQ(safe[0], g.grid(9)) << w << "x" << h;
    EXPECT_EQ(safe[1], g.grid(22)) << w << "x" << h;
    EXPECT_EQ(safe[2], g.grid(35)) << w << "x" << h;
    EXPECT_EQ(safe[3], g.grid(48)) << w << "x" << h;
  }
  for (int w = 200; w <= 1600; w += 7)
    for (int h = 300; h <= 2800; h += 11) {
      const BoardGeometry g(static_cast<float>(w), static_cast<float>(h));
      const auto safe = g.safePoints();
      // The sweep covers 201 widths by 228 heights, so ASSERT stops it at the first bad size where
      // EXPECT would report every one.
      ASSERT_TRUE(safe[0] == g.grid(9) && safe[1] == g.grid(22) && safe[2] == g.grid(35) &&
                  safe[3] == g.grid(48))
          << w << "x" << h;
    }
}

TEST(BoardGeometryTest, Distance) {
  EXPECT_EQ(distanceBetweenTwoPoints({0, 0}, {3, 4}), 5.0f);
  EXPECT_EQ(distanceBetweenTwoPoints({3, 4}, {0, 0}), 5.0f);
  EXPECT_EQ(distanceBetweenTwoPoints({10, 10}, {10, 10}), 0.0f);
  EXPECT_EQ(distanceBetweenTwoPoints({100, 200}, {124, 200}), 24.0f);
  EXPECT_EQ(distanceBetweenTwoPoints({0, 0}, {1, 1}), static_cast<float>(std::sqrt(2.0)));
}

}  // namespace
}  // namespace crossrace
