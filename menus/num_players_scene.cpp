#include "menus/num_players_scene.h"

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

NumPlayersLayer::~NumPlayersLayer() {
  stopAllActions();
}

bool NumPlayersLayer::init() {
  AppServices* app = appServices();
  if (!app) return false;
  for_ = app->choosingPlayersFor();
  mode_ = !for_ ? 0 : *for_ == Mode::Computer ? 1 : 2;
  win_ = eng::Engine::get().director().getWinSize();

  background_ = menus::makeSprite(menus::background("backgroundB.jpg", win_));
  addChild(background_, kBackgroundZ);
  title_ = menus::makeTitle(menus::numPlayersTitle(mode_, win_));
  setScreenName(menus::numPlayersTitleText(mode_));
  addChild(title_, kTitleZ);

  // The buttons stand for two, three and four players.
  menu_ = menus::makeButtonMenu(menus::numPlayersButtons(mode_, win_), buttons_,
                                [this](int i) { choose(i + 2); });
  addChild(menu_, kMenuZ);

  setKeypadEnabled(true);
  return true;
}

void NumPlayersLayer::onBackKey() {
  if (AppServices* app = appServices()) app->navigate({Navigation::To::PlayersBack});
}

void NumPlayersLayer::choose(int players) {
  // The application stores the number, writes the mode's file and starts
  // the new match. A screen opened for neither match shows the pass-and-play
  // pictures, and the application starts nothing for it.
  if (AppServices* app = appServices())
    app->navigate({Navigation::To::PlayersChosen, for_.value_or(Mode::PassAndPlay), players});
}

}  // namespace crossrace
