/*
 * Passes a non-empty link to SDL and reports its success.
 */
#include "engine/sdl/open_url.h"

#include <SDL.h>

namespace eng {

bool sdlOpenUrl(const std::string& url) {
  return !url.empty() && SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace eng
