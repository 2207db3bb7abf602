#pragma once

// The sign over a window that is paused while it stays in sight (the
// desktop's, once it has lost the focus): the whole screen veiled in the
// screens' dark purple, a band across its middle edged like the settings'
// panels, and on it the word of the pause in the titles' size and, below
// it, how to go on.

#include <memory>

#include "engine/node.h"
#include "menus/menu_layout.h"

namespace crossrace::menus {

inline constexpr const char* kPausedTitle = "Paused";
inline constexpr const char* kPausedHint = "Click or press a key to go on";
inline constexpr float kPausedHintSize = 22.0f;
inline constexpr eng::Colour kPauseVeil{14, 10, 30, 215};
inline constexpr eng::Colour kPauseBand{42, 32, 78, 240};
inline constexpr eng::Colour kPauseBandEdge{255, 255, 255, 90};

// Where the two lines go, by their centres, and the band behind them (its
// bottom edge and height, across the whole width), in drawing coordinates.
Placement pauseTitle(eng::Size win);
Placement pauseHint(eng::Size win);
struct Band {
  float y = 0;
  float height = 0;
  float edge = 0;  // the thickness of its edges
};
Band pauseBand(eng::Size win);

// The sign, for the director's overlay.
std::shared_ptr<eng::Node> makePauseSign(eng::Size win);

}  // namespace crossrace::menus
