/*
 * Maps an SDL key code through one stateless switch, folding keypad Enter and keypad digits onto
 * the same engine keys as the main ones. A code with no case gives nullopt.
 */
#include "engine/sdl/sdl_keys.h"

#include <SDL.h>

namespace eng {

std::optional<KeyEvent> sdlKeyEvent(int keycode, int modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const auto with = [shift](Key key) { return KeyEvent{key, shift}; };
  switch (keycode) {
    case SDLK_TAB:
      return with(Key::Tab);
    case SDLK_UP:
      return with(Key::Up);
    case SDLK_DOWN:
      return with(Key::Down);
    case SDLK_LEFT:
      return with(Key::Left);
    case SDLK_RIGHT:
      return with(Key::Right);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return with(Key::Enter);
    case SDLK_SPACE:
      return with(Key::Space);
    // SDL gives a letter the same key code with or without Shift, so Shift+R arrives as SDLK_r and
    // differs only in the event's shift flag.
    case SDLK_r:
      return with(Key::R);
    case SDLK_w:
      return with(Key::W);
    case SDLK_h:
      return with(Key::H);
    case SDLK_1:
    case SDLK_KP_1:
      return with(Key::Digit1);
    case SDLK_2:
    case SDLK_KP_2:
      return with(Key::Digit2);
    case SDLK_3:
    case SDLK_KP_3:
      return with(Key::Digit3);
    case SDLK_4:
    case SDLK_KP_4:
      return with(Key::Digit4);
    default:
      return std::nullopt;
  }
}

}  // namespace eng
