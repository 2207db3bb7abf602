#pragma once

// The sign over a window that is paused while it stays in sight (the
// desktop's, once it has lost the focus): the whole screen veiled in the
// screens' dark purple, the word of the pause in the titles' size across its
// middle and, below it, how to go on.

#include <memory>

#include "engine/node.h"
#include "menus/menu_layout.h"

namespace crossrace::menus {

inline constexpr const char* kPausedTitle = "Paused";
inline constexpr const char* kPausedHint = "Click or press a key to go on";
inline constexpr float kPausedHintSize = 22.0f;
inline constexpr eng::Colour kPauseVeil{20, 14, 38, 200};

// Where the two lines go, by their centres.
Placement pauseTitle(eng::Size win);
Placement pauseHint(eng::Size win);

// The sign, for the director's overlay.
std::shared_ptr<eng::Node> makePauseSign(eng::Size win);

}  // namespace crossrace::menus
