#pragma once

#include <optional>

#include "engine/platform.h"

namespace eng {

// The engine's key for an SDL key code (SDL_Keycode) and modifier state
// (SDL_Keymod): Tab, the arrows, Enter (either), Space, R and 1-4 (top row
// or keypad); nothing for other keys. Shift is held by either shift key.
std::optional<KeyEvent> sdlKeyEvent(int keycode, int modifiers);

}  // namespace eng
