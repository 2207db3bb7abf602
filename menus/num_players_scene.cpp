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
  const std::optional<Mode> choosing = app->choosingPlayersFor();
  mode_ = !choosing ? 0 : *choosing == Mode::Computer ? 1 : 2;
  win_ = eng::Engine::get().director().getWinSize();
  menus::Scales scales = menus::scalesFor(win_);
  scaleX_ = scales.x;
  scaleY_ = scales.y;

  background_ = menus::makeSprite(menus::background("backgroundB.jpg", win_));
  addChild(background_, kBackgroundZ);
  title_ = menus::makeTitle(menus::numPlayersTitle(mode_, win_));
  addChild(title_, kTitleZ);

  const auto placements = menus::numPlayersButtons(mode_, win_);
  std::vector<std::shared_ptr<eng::MenuItem>> items;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // The buttons stand for two, three and four players.
    const int players = static_cast<int>(i) + 2;
    buttons_[i] =
        menus::makeButton(placements[i], [this, players](eng::Node*) { choose(players); });
    items.push_back(buttons_[i]);
  }
  menu_ = menus::makeMenu(std::move(items));
  addChild(menu_, kMenuZ);

  setKeypadEnabled(true);
  return true;
}

void NumPlayersLayer::onBackKey() {
  if (AppServices* app = appServices()) app->navigate({Navigation::To::PlayersBack});
}

void NumPlayersLayer::choose(int players) {
  // The application stores the number, writes the mode's file and starts
  // the new match.
  if (AppServices* app = appServices())
    app->navigate({Navigation::To::PlayersChosen, Mode::Computer, players});
}

}  // namespace crossrace
