/*
 * Creates engine sprites, labels and menu items from computed placements and gives each its
 * position and scales through one helper. makeButtonMenu builds on makeButton for each item and on
 * makeMenu for the container, and routes every press to one callback that gets the button's index.
 * The nodes are returned unattached, so the calling screen has to add them to its tree.
 */
#include "menus/menu_nodes.h"

#include <cassert>
#include <utility>

#include "menus/button_labels.h"

namespace crossrace::menus {

namespace {
void place(eng::Node& node, eng::Point position, double scaleX, double scaleY) {
  node.setPosition(position);
  node.setScaleX(scaleX);
  node.setScaleY(scaleY);
}
}  // namespace

std::shared_ptr<eng::Sprite> makeSprite(const Placement& placement) {
  auto sprite = eng::Sprite::create(placement.file);
  place(*sprite, placement.position, placement.scaleX, placement.scaleY);
  return sprite;
}

std::shared_ptr<eng::Label> makeLabel(const Placement& placement, float pointSize,
                                      const char* font) {
  // For a label the placement's file field carries the words to show, not a picture's name.
  auto label = eng::Label::create(placement.file, font, pointSize);
  place(*label, placement.position, placement.scaleX, placement.scaleY);
  return label;
}

std::shared_ptr<eng::Label> makeTitle(const Placement& placement) {
  return makeLabel(placement, kTitleFontSize);
}

std::shared_ptr<eng::MenuItem> makeButton(const ButtonPlacement& placement,
                                          eng::MenuItem::Handler handler) {
  auto item = eng::MenuItem::create(placement.normal, placement.pressed, std::move(handler));
  // The label is looked up by the normal picture's name. A caller that needs other words, as the
  // settings screen does, sets them again afterwards.
  item->setLabel(buttonLabel(placement.normal));
  item->setTouchSize(placement.touch);
  place(*item, placement.position, placement.scaleX, placement.scaleY);
  return item;
}

std::shared_ptr<eng::Menu> makeMenu(std::vector<std::shared_ptr<eng::MenuItem>> items) {
  auto menu = eng::Menu::create(std::move(items));
  menu->setPosition({0.0f, 0.0f});
  return menu;
}

std::shared_ptr<eng::Menu> makeButtonMenu(std::span<const ButtonPlacement> placements,
                                          std::span<std::shared_ptr<eng::MenuItem>> buttons,
                                          const std::function<void(int)>& onPress) {
  // The loop below runs over buttons only, so a shorter placements span would be read past its end
  // where asserts are compiled out.
  assert(placements.size() == buttons.size());
  std::vector<std::shared_ptr<eng::MenuItem>> items;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const int index = static_cast<int>(i);
    // The handler outlives this call, so it copies onPress, which is only a reference here, and
    // its own index.
    buttons[i] = makeButton(placements[i], [onPress, index](eng::Node*) { onPress(index); });
    items.push_back(buttons[i]);
  }
  return makeMenu(std::move(items));
}

}  // namespace crossrace::menus
