#pragma once

// Turns the screens' placements into engine nodes, the same way on every
// screen: position, then the two scales.

#include <memory>
#include <vector>

#include "engine/node.h"
#include "menus/menu_layout.h"

namespace crossrace::menus {

std::shared_ptr<eng::Sprite> makeSprite(const Placement& placement);
// A title line in the screens' font, with the placement's text.
std::shared_ptr<eng::Label> makeTitle(const Placement& placement);
std::shared_ptr<eng::MenuItem> makeButton(const ButtonPlacement& placement,
                                          eng::MenuItem::Handler handler);
// The buttons' menu, placed at the origin so the buttons' positions are
// window positions.
std::shared_ptr<eng::Menu> makeMenu(std::vector<std::shared_ptr<eng::MenuItem>> items);

}  // namespace crossrace::menus
