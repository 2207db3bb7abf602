#pragma once

// Where the match screens put what belongs to each colour but the tokens:
// the die (where it starts and its face goes back to, and where it lands),
// the roll button and, in the computer match, the computer colour's name
// picture. One table, as fractions of the window; the rules never ask it.

#include "engine/node.h"
#include "engine/point.h"
#include "rules/point.h"

namespace crossrace {

// A point of the window, worked out in double from the float window size.
struct Spot {
  double x = 0.0;
  double y = 0.0;
  BoardPoint point() const { return boardPoint(x, y); }
};

struct DiePlace {
  Spot corner;      // where the die starts and the face goes back to
  Spot throwPoint;  // where the die lands and the face shows
};

// The die of a colour in a window of w by h; two zero spots for an unknown
// player.
DiePlace diePlace(int player, float w, float h);

// The centre of a colour's roll button in a window of this size. Every
// colour has one in pass-and-play; in the computer match only Blue.
eng::Point rollButtonPoint(int player, eng::Size win);
// The picture of the button; nullptr for an unknown player.
const char* rollButtonFile(int player);

// The centre of a computer colour's name picture (Yellow, Green, Red) and
// its picture; (0, 0) and nullptr for any other player.
eng::Point namePicturePoint(int player, eng::Size win);
const char* namePictureFile(int player);

}  // namespace crossrace
