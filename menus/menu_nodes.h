#pragma once

// Turns the screens' placements into engine nodes, the same way on every
// screen: position, then the two scales.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/node.h"
#include "menus/menu_layout.h"

namespace crossrace::menus {

std::shared_ptr<eng::Sprite> makeSprite(const Placement& placement);
// A line in the screens' font (or `font`), with the placement's text; a
// title is one at the titles' size.
std::shared_ptr<eng::Label> makeLabel(const Placement& placement, float pointSize,
                                      const char* font = kTitleFont);
std::shared_ptr<eng::Label> makeTitle(const Placement& placement);
std::shared_ptr<eng::MenuItem> makeButton(const ButtonPlacement& placement,
                                          eng::MenuItem::Handler handler);
// The buttons' menu, placed at the origin so the buttons' positions are
// window positions.
std::shared_ptr<eng::Menu> makeMenu(std::vector<std::shared_ptr<eng::MenuItem>> items);
// A screen's row of buttons in one such menu: button i at placements[i],
// kept in buttons[i] (the spans are as long), calls onPress(i) when touched.
std::shared_ptr<eng::Menu> makeButtonMenu(std::span<const ButtonPlacement> placements,
                                          std::span<std::shared_ptr<eng::MenuItem>> buttons,
                                          const std::function<void(int)>& onPress);

}  // namespace crossrace::menus
