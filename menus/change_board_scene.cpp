#include "menus/change_board_scene.h"

#include <vector>

#include "engine/engine.h"
#include "menus/menu_layout.h"
#include "menus/menu_nodes.h"
#include "shell/app_services.h"

namespace crossrace {

namespace {
constexpr int kBackgroundZ = 0;
constexpr int kTitleZ = 0;
constexpr int kMenuZ = 1;
}  // namespace

ChangeBoardLayer::~ChangeBoardLayer() {
  stopAllActions();
}

bool ChangeBoardLayer::init() {
  if (!eng::Engine::exists()) return false;
  win_ = eng::Engine::get().director().getWinSize();
  menus::Scales scales = menus::scalesFor(win_);
  scaleX_ = scales.x;
  scaleY_ = scales.y;

  background_ = menus::makeSprite(menus::background("backgroundB.jpg", win_));
  addChild(background_, kBackgroundZ);
  title_ = menus::makeTitle(menus::boardTitle(win_));
  addChild(title_, kTitleZ);

  const auto placements = menus::boardButtons(win_);
  std::vector<std::shared_ptr<eng::MenuItem>> items;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const int board = static_cast<int>(i) + 1;
    buttons_[i] = menus::makeButton(placements[i], [this, board](eng::Node*) { choose(board); });
    items.push_back(buttons_[i]);
  }
  menu_ = menus::makeMenu(std::move(items));
  addChild(menu_, kMenuZ);

  setKeypadEnabled(true);
  return true;
}

void ChangeBoardLayer::choose(int board) {
  // Stores the board, writes the settings and restarts the match.
  if (AppServices* app = appServices())
    app->navigate({Navigation::To::BoardChosen, Mode::Computer, board});
}

void ChangeBoardLayer::onBackKey() {
  if (AppServices* app = appServices()) app->navigate({Navigation::To::BoardBack});
}

}  // namespace crossrace
