#include "menus/menu_nodes.h"

#include <utility>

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

std::shared_ptr<eng::Label> makeTitle(const Placement& placement) {
  auto label = eng::Label::create(placement.file, kTitleFont, kTitleFontSize);
  place(*label, placement.position, placement.scaleX, placement.scaleY);
  return label;
}

std::shared_ptr<eng::MenuItem> makeButton(const ButtonPlacement& placement,
                                          eng::MenuItem::Handler handler) {
  auto item = eng::MenuItem::create(placement.normal, placement.pressed, std::move(handler));
  place(*item, placement.position, placement.scaleX, placement.scaleY);
  return item;
}

std::shared_ptr<eng::Menu> makeMenu(std::vector<std::shared_ptr<eng::MenuItem>> items) {
  auto menu = eng::Menu::create(std::move(items));
  menu->setPosition({0.0f, 0.0f});
  return menu;
}

}  // namespace crossrace::menus
