/*
 * Builds the screen for picking a board and turns each press into a navigation request. init()
 * lays out the background, title and buttons for the window's size; choose() and onBackKey() then
 * only pass the request to the app services, and do nothing when there are none.
 */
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

  background_ = menus::makeSprite(menus::background("backgroundB.jpg", win_));
  addChild(background_, kBackgroundZ);
  title_ = menus::makeTitle(menus::boardTitle(win_));
  setScreenName(menus::kBoardTitle);
  addChild(title_, kTitleZ);

  // The button's index plus one is the board's number, so index 0 chooses board 1.
  menu_ =
      menus::makeButtonMenu(menus::boardButtons(win_), buttons_, [this](int i) { choose(i + 1); });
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
