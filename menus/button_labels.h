#pragma once

// The names of the front-end screens' buttons, for someone who cannot see
// their pictures: looked up by the button's normal picture.

#include <string_view>

namespace crossrace::menus {

// The name of the button showing `picture`; "" for a picture no button of
// these screens shows.
const char* buttonLabel(std::string_view picture);

// The name of settings row 1..5's switch; its state is told beside it.
const char* settingsSwitchLabel(int row);

// The names of the front-end screens, as a reader hears them: the title's
// and the settings' by what they are, the others by the question or the
// title they show.
inline constexpr const char* kTitleScreenName = "Crossrace";
inline constexpr const char* kSettingsScreenName = "Settings";

}  // namespace crossrace::menus
