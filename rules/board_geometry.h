#pragma once

// Board positions for a window size. Every point is computed in double from
// the float window size and rounded to float once, in a fixed order, so that
// a token drawn at its progress, a restored token and a saved empty match all
// stand on the very same float pair.

#include <algorithm>
#include <array>
#include <cstdint>

#include "rules/point.h"

namespace crossrace {

// The track square on which each colour's tokens enter the board (progress
// 1), in player order Blue, Yellow, Green, Red. Every other answer about
// entry squares is worked out from this table.
inline constexpr std::array<int, 4> kEntrySquares = {9, 48, 35, 22};

// Track square on which a colour's tokens enter the board; 0 for an unknown
// player.
constexpr int entrySquare(int player) {
  return player >= 1 && player <= 4 ? kEntrySquares[static_cast<std::size_t>(player - 1)] : 0;
}

// trackSquare's answers for colours 0..4 and progress 0..57 (0 where it
// answers 0).
extern const std::array<std::array<int, 58>, 5> kTrackSquareTable;

// Track square 1..52 of a progress 1..51 of a colour; 0 for any other progress.
inline int trackSquare(int player, int progress) {
  if (player < 1 || player > 4 || progress < 1 || progress > 51) return 0;
  return kTrackSquareTable[static_cast<std::size_t>(player)][static_cast<std::size_t>(progress)];
}

// trackSquare's answers as one bit each (bit n for square n), for colours
// 0..4 and progress 0..58: 0 where trackSquare answers 0. A colour's tokens
// on the track then make one mask, and two colours meet where their masks
// share a bit.
extern const std::array<std::array<std::uint64_t, 59>, 5> kSquareBitTable;

// The bit of trackSquare(player, progress); 0 off the track or for an
// unknown player or progress: row 0 and column 58 are all zeros, and any
// colour or progress outside the table reads one of them.
inline std::uint64_t squareBit(int player, int progress) {
  const unsigned row = static_cast<unsigned>(player) <= 4u ? static_cast<unsigned>(player) : 0u;
  const unsigned column = std::min(static_cast<unsigned>(progress), 58u);
  return kSquareBitTable[row][column];
}

// The squares that tokens of `player` with these progresses stand on, as
// bits of squareBit.
inline std::uint64_t squaresOf(int player, const std::array<int, 4>& progress) {
  return squareBit(player, progress[0]) | squareBit(player, progress[1]) |
         squareBit(player, progress[2]) | squareBit(player, progress[3]);
}

// The four entry squares as bits of squareBit.
inline constexpr std::uint64_t kEntrySquareBits = [] {
  std::uint64_t bits = 0;
  for (const int square : kEntrySquares) bits |= std::uint64_t{1} << square;
  return bits;
}();

// Whether a track square is one of the four entry squares.
constexpr bool isEntrySquare(int square) {
  return square >= 1 && square <= 52 && ((kEntrySquareBits >> square) & 1u) != 0;
}

// Euclidean distance: the differences in float, the root in double, the
// result rounded to float.
float distanceBetweenTwoPoints(BoardPoint a, BoardPoint b);

struct BoardGeometry {
  BoardGeometry(float w, float h);

  float width;
  float height;
  double scaleX;        // w / 480
  double scaleY;        // h / 800
  double boardScaleY;   // 0.6 h / 480: board and tokens
  double touchRadius;   // scaleX * 48 * 0.5
  double cellWidth;     // w / 15
  double cellHeight;    // 0.6 h / 15
  double boardCentreY;  // (h - 0.3 h) - 0.185 h
  double statusY;       // (h - 0.6 h) - 0.2175 h: the status line's y

  // Centre of track square 1..52; (0, 0) for any other n.
  BoardPoint grid(int n) const;
  // Cell n (1..6) of a colour's home lane; (0, 0) for an unknown player.
  BoardPoint movePlayerHome(int player, int n) const;
  // Yard slot of token 1..4 of a colour; (0, 0) for an unknown player or token.
  BoardPoint yardSlot(int player, int token) const;
  // Where a token with this progress stands: 0 its yard slot, 1..51 its track
  // square, 52..57 its home lane. (0, 0) for any other progress.
  BoardPoint progressPoint(int player, int token, int progress) const;
  // Where the four tokens of a colour stand at these progresses (token 1..4
  // at index 0..3): the board's layout of a colour at rest.
  std::array<BoardPoint, 4> tokenPoints(int player, const std::array<int, 4>& progress) const;
  // The points of the four entry squares, where a token is never cut, in
  // the order Blue, Red, Green, Yellow (ascending square number).
  std::array<BoardPoint, 4> safePoints() const;
};

}  // namespace crossrace
