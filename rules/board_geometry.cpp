/*
 * Converts a token's progress into track squares and points on the screen. Progress 0 is the yard,
 * 1 to 51 the shared track and 52 to 57 the colour's home lane, and each part has its own way to a
 * point. The track part also exists as two tables built at compile time, one of square numbers and
 * one of single-bit masks. All points scale with the window: the board is 15 by 15 cells, as wide
 * as the window and 0.6 of its height.
 */
#include "rules/board_geometry.h"

#include <cmath>

#include "rules/match_state.h"
#include "rules/yard_slots.h"

namespace crossrace {

namespace {

constexpr auto at = boardPoint;

// Track square 1..52 of progress 1..51 of colour 1..4.
constexpr int squareOnTrack(int player, int progress) {
  // The track wraps from 52 to 1: with an entry square of 14, progress 40 gives (14 - 1 + 40 - 1)
  // % 52 + 1 = 1.
  return (entrySquare(player) - 1 + progress - 1) % 52 + 1;
}

}  // namespace

// trackSquare for every colour 0..4 and progress 0..57, worked out once.
constinit const std::array<std::array<int, 58>, 5> kTrackSquareTable = [] {
  // Colour 0 and progress outside 1..51 keep the value 0, which is no square's number.
  std::array<std::array<int, 58>, 5> table{};
  for (int player = 1; player <= 4; ++player)
    for (int progress = 1; progress <= 51; ++progress)
      table[static_cast<std::size_t>(player)][static_cast<std::size_t>(progress)] =
          squareOnTrack(player, progress);
  return table;
}();

constinit const std::array<std::array<std::uint64_t, 59>, 5> kSquareBitTable = [] {
  // Square s is bit s, so bits 1..52 are used and several squares fit in one 64-bit mask. Yard and
  // lane entries stay 0 and overlap with nothing.
  std::array<std::array<std::uint64_t, 59>, 5> table{};
  for (std::size_t player = 1; player <= 4; ++player)
    for (std::size_t progress = 1; progress <= 51; ++progress)
      table[player][progress] =
          std::uint64_t{1} << squareOnTrack(static_cast<int>(player), static_cast<int>(progress));
  return table;
}();

float distanceBetweenTwoPoints(BoardPoint a, BoardPoint b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Members are initialised in the order the class declares them, so scaleX must be declared before
// touchRadius, which reads it. A 480 x 800 window gives cells of 32 x 32, a touch radius of 24,
// boardCentreY = 560 - 148 = 412 and statusY = 320 - 174 = 146.
BoardGeometry::BoardGeometry(float w, float h)
    : width(w),
      height(h),
      scaleX(w / 480.0),
      scaleY(h / 800.0),
      boardScaleY(h * 0.6 / 480.0),
      touchRadius(scaleX * 48 * 0.5),
      cellWidth(w / 15.0),
      cellHeight(h * 0.6 / 15.0),
      boardCentreY((h - 0.3 * h) - 0.185 * h),
      statusY((h - 0.6 * h) - 0.2175 * h) {}

// Each range is one straight run of cells, and the runs join clockwise round the board. In a 480 x
// 800 window square 1 lies at x = 9.5 * 32 = 304 and y = 412 - 3 * 32 = 316. A number outside
// 1..52 gives a default point.
BoardPoint BoardGeometry::grid(int n) const {
  const double cw = cellWidth;
  const double ch = cellHeight;
  const double y0 = boardCentreY;
  if (n >= 1 && n <= 5) return at(9.5 * cw, y0 - (n + 2) * ch);
  if (n >= 6 && n <= 9) return at((14.5 - n) * cw, y0 - 7 * ch);
  if (n >= 10 && n <= 13) return at(5.5 * cw, y0 - (16 - n) * ch);
  if (n >= 14 && n <= 18) return at((18.5 - n) * cw, y0 - 2 * ch);
  if (n >= 19 && n <= 22) return at(0.5 * cw, y0 - (20 - n) * ch);
  if (n >= 23 && n <= 26) return at((n - 21.5) * cw, y0 + (ch + ch));
  if (n >= 27 && n <= 31) return at(5.5 * cw, y0 + (n - 24) * ch);
  if (n >= 32 && n <= 35) return at((n - 25.5) * cw, y0 + 7 * ch);
  if (n >= 36 && n <= 39) return at(9.5 * cw, y0 + (42 - n) * ch);
  if (n >= 40 && n <= 44) return at((n - 29.5) * cw, y0 + (ch + ch));
  if (n >= 45 && n <= 48) return at(14.5 * cw, y0 + (46 - n) * ch);
  if (n >= 49 && n <= 52) return at((62.5 - n) * cw, y0 - 2 * ch);
  return {};
}

BoardPoint BoardGeometry::movePlayerHome(int player, int n) const {
  const double cw = cellWidth;
  const double ch = cellHeight;
  const double y0 = boardCentreY;
  // The lane's outer end is stored as a float point first and the n cells
  // are then added to that float, so the rounding happens twice.
  switch (player) {
    case Blue: {
      const BoardPoint start = at(7.5 * cw, y0 - 7 * ch);
      // With n = 6 this is y0 - 7 * ch + 6 * ch, one cell short of the board's centre; the other
      // lanes end at the same distance.
      return at(start.x, start.y + n * ch);
    }
    case Yellow: {
      const BoardPoint start = at(14.5 * cw, y0);
      return at(start.x - n * cw, start.y);
    }
    case Green: {
      const BoardPoint start = at(7.5 * cw, y0 + 7 * ch);
      return at(start.x, start.y - n * ch);
    }
    case Red: {
      const BoardPoint start = at(0.5 * cw, y0);
      return at(start.x + n * cw, start.y);
    }
    default:
      return {};
  }
}

BoardPoint BoardGeometry::yardSlot(int player, int token) const {
  // The qualifier is needed because a plain yardSlot would find this member function, which takes
  // only two arguments.
  return crossrace::yardSlot(player, token, width, height);
}

BoardPoint BoardGeometry::progressPoint(int player, int token, int progress) const {
  if (!validPlayer(player)) return {};
  if (progress == 0) return yardSlot(player, token);
  if (progress >= 1 && progress <= 51) return grid(trackSquare(player, progress));
  // Progress 52 becomes lane step 1 and 57 becomes step 6.
  if (progress >= 52 && progress <= 57) return movePlayerHome(player, progress - 51);
  return {};
}

std::array<BoardPoint, 4> BoardGeometry::tokenPoints(int player,
                                                     const std::array<int, 4>& progress) const {
  std::array<BoardPoint, 4> points{};
  // Token numbers count from 1. They matter only in the yard, so tokens of one colour with equal
  // progress on the track or lane share a point.
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = progressPoint(player, static_cast<int>(i) + 1, progress[i]);
  return points;
}

std::array<BoardPoint, 4> BoardGeometry::safePoints() const {
  return {grid(entrySquare(Blue)), grid(entrySquare(Red)), grid(entrySquare(Green)),
          grid(entrySquare(Yellow))};
}

}  // namespace crossrace
