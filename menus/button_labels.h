#pragma once

// The names of the front-end screens' buttons, for someone who cannot see
// their pictures: looked up by the button's normal picture.

#include <string_view>

namespace crossrace::menus {

// The name of the button showing `picture`; "" for a picture no button of
// these screens shows.
const char* buttonLabel(std::string_view picture);

// The name of settings row 1..5's switch in the given state.
const char* settingsSwitchLabel(int row, bool on);

}  // namespace crossrace::menus
