/*
 * Turns one table of window fractions into points and picture names, with one row per colour. Each
 * lookup checks the player first, so an unknown one yields zeros or nullptr and never indexes the
 * table. Nothing is cached, so callers pass the window size every time.
 */
#include "match/match_layout.h"

#include <array>

#include "rules/match_state.h"

namespace crossrace {

namespace {

struct Fraction {
  double x, y;
};

// Yellow's and Red's name pictures stand where their roll buttons stand in
// pass-and-play; Green's is a little to the left of its button.
constexpr Fraction kYellowSide{0.9583333333333334, 0.3225};
constexpr Fraction kRedSide{0.052083333333333336, 0.71};

struct ColourSpots {
  Fraction dieCorner, dieThrow;
  Fraction rollButton;
  const char* rollButtonFile;
  Fraction namePicture;  // computer colours only
  const char* namePictureFile;
};

// Rows are picked by idx(player), so their order must follow the colour numbers: Blue, Yellow,
// Green, Red.
constexpr std::array<ColourSpots, kColours> kSpots = {{
    {{37.0 / 480.0, 0.24375},
     {0.5, 0.75},
     {0.17708333333333334, 0.24375},
     "rollDiceBlue.jpg",
     {},
     nullptr},
    {{443.0 / 480.0, 0.24375},
     {41.0 / 480.0, 0.515},
     kYellowSide,
     "rollDiceYellow.jpg",
     kYellowSide,
     "yellowAI.png"},
    {{443.0 / 480.0, 0.7875},
     {0.5, 0.26875},
     {0.8145833333333333, 0.7875},
     "rollDiceGreen.jpg",
     {0.7958333333333333, 0.7875},
     "greenAI.png"},
    {{37.0 / 480.0, 0.7875},
     {436.0 / 480.0, 0.515},
     kRedSide,
     "rollDiceRed.jpg",
     kRedSide,
     "redAI.png"},
}};

// The product is worked out in double and narrowed to float once, at the end.
eng::Point pointIn(Fraction f, eng::Size win) {
  return {static_cast<float>(f.x * win.width), static_cast<float>(f.y * win.height)};
}

}  // namespace

// In a 480 by 800 window Blue's corner is (37, 195) and its throw point (240, 600).
DiePlace diePlace(int player, float w, float h) {
  if (!validPlayer(player)) return {};
  const ColourSpots& s = kSpots[idx(player)];
  return {{w * s.dieCorner.x, h * s.dieCorner.y}, {w * s.dieThrow.x, h * s.dieThrow.y}};
}

eng::Point rollButtonPoint(int player, eng::Size win) {
  if (!validPlayer(player)) return {};
  return pointIn(kSpots[idx(player)].rollButton, win);
}

const char* rollButtonFile(int player) {
  return validPlayer(player) ? kSpots[idx(player)].rollButtonFile : nullptr;
}

// Blue passes the player check, so its null picture name is what turns it away here.
eng::Point namePicturePoint(int player, eng::Size win) {
  if (!validPlayer(player) || kSpots[idx(player)].namePictureFile == nullptr) return {};
  return pointIn(kSpots[idx(player)].namePicture, win);
}

const char* namePictureFile(int player) {
  return validPlayer(player) ? kSpots[idx(player)].namePictureFile : nullptr;
}

}  // namespace crossrace
