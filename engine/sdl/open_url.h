#pragma once

#include <string>

namespace eng {

// Opens a link with the desktop's browser or handler; false when it fails.
bool sdlOpenUrl(const std::string& url);

}  // namespace eng
