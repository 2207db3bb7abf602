/*
 * Builds the title screen and keeps its die rolling in a loop driven by action callbacks. Set-up
 * measures the window, places the background and buttons, then starts the first roll. The end of a
 * roll swaps in a still face, and the end of the face's delay starts the next roll. Presses leave
 * through the application's navigation, the platform's browser or the director. Two sprite
 * pointers hold the loop's state, and each is cleared before the other sprite is made.
 */
#include "menus/main_menu.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "menus/button_labels.h"
#include "menus/menu_layout.h"
#include "menus/menu_nodes.h"
#include "shell/app_services.h"

namespace crossrace {

namespace {
constexpr int kBackgroundZ = 0;
constexpr int kMenuZ = 1;
constexpr int kDieZ = 2;
}  // namespace

MainMenu::~MainMenu() {
  stopAllActions();
}

std::shared_ptr<eng::Scene> MainMenu::scene() {
  return eng::createScene<eng::LayerScene<MainMenu>>();
}

bool MainMenu::init() {
  if (!eng::Engine::exists()) return false;
  win_ = eng::Engine::get().director().getWinSize();
  // The die keeps its square shape: both its scales follow the width.
  scaleX_ = menus::scalesFor(win_).x;
  setScreenName(menus::kTitleScreenName);

  background_ = menus::makeSprite(menus::background("backgroundA.jpg", win_));
  addChild(background_, kBackgroundZ);

  const std::array<void (MainMenu::*)(), menus::kMainMenuButtons> operations = {
      &MainMenu::menuPlayAI, &MainMenu::menuPlayMultiAuto, &MainMenu::menuFreeZel,
      &MainMenu::menuSettings, &MainMenu::menuCloseCallback};
  // The pressed button's index picks the operation, so the table above must keep the order of
  // mainMenuButtons: index 2 is the freeZel picture and calls menuFreeZel.
  menu_ = menus::makeButtonMenu(menus::mainMenuButtons(win_), items_, [this, operations](int i) {
    (this->*operations[static_cast<std::size_t>(i)])();
  });
  addChild(menu_, kMenuZ);

  setKeypadEnabled(true);
  startDiceAnimation();
  return true;
}

void MainMenu::menuPlayAI() {
  if (AppServices* app = appServices()) app->navigate({Navigation::To::Play, Mode::Computer});
}

void MainMenu::menuPlayMultiAuto() {
  if (AppServices* app = appServices()) app->navigate({Navigation::To::Play, Mode::PassAndPlay});
}

void MainMenu::menuFreeZel() {
  if (!eng::Engine::get().platform().openUrl(menus::companionStoreLink())) showStoreLinkSign();
}

void MainMenu::showStoreLinkSign() {
  if (!storeLinkSign_) {
    storeLinkSign_ = menus::makeLabel(menus::storeLinkSign(win_), menus::kStoreLinkSignSize);
    addChild(storeLinkSign_, kDieZ);
  }
  // A second failed press while the sign shows must drop the first countdown; otherwise that one
  // would hide the sign before its new three seconds are over.
  storeLinkSign_->stopAllActions();
  storeLinkSign_->setVisible(true);
  eng::Platform& platform = eng::Engine::get().platform();
  if (platform.hasScreenReader()) platform.announce(menus::kStoreLinkFailed);
  storeLinkSign_->runAction(
      eng::sequence({eng::delay(menus::kStoreLinkSignSeconds),
                     eng::callback(this, [this] { storeLinkSign_->setVisible(false); })}));
}

void MainMenu::menuSettings() {
  if (AppServices* app = appServices()) app->navigate({Navigation::To::Settings});
}

void MainMenu::menuCloseCallback() {
  eng::Engine& engine = eng::Engine::get();
  // A true answer means the platform has put the question to the player, so the director is ended
  // here only on false.
  if (!engine.platform().askToLeave()) engine.director().end();
}

void MainMenu::onBackKey() {
  menuCloseCallback();
}

void MainMenu::startDiceAnimation() {
  const int kind = menus::dieRollKind(eng::Engine::get().random().next());
  const auto frames = menus::dieRollFrames(kind);

  rollingDie_ = eng::Sprite::create(frames.front());
  rollingDie_->setPosition(menus::dieRollStart(win_));
  rollingDie_->setScaleX(scaleX_);
  rollingDie_->setScaleY(scaleX_);
  addChild(rollingDie_, kDieZ);

  // Two actions run side by side on the sprite: six frames of 0.25 s take 1.5 s, the same as the
  // move, so the tumble ends as the die arrives. A change to one of these constants needs the
  // others to follow.
  rollingDie_->runAction(eng::animate(std::vector<std::string>(frames.begin(), frames.end()),
                                      menus::kDieFrameSeconds));
  rollingDie_->runAction(
      eng::sequence({eng::moveTo(menus::kDieRollSeconds, menus::dieRollEnd(win_)),
                     eng::callback(this, [this] { stDiceMoveFinished(); })}));
}

void MainMenu::stDiceMoveFinished() {
  if (rollingDie_) {
    rollingDie_->setVisible(false);
    removeChild(rollingDie_.get(), true);
    rollingDie_.reset();
  }

  const int face = menus::dieFaceValue(eng::Engine::get().random().next());
  dieFace_ = eng::Sprite::create(menus::dieFacePicture(face));
  dieFace_->setPosition(menus::dieFacePosition(win_));
  dieFace_->setScaleX(scaleX_);
  dieFace_->setScaleY(scaleX_);
  addChild(dieFace_, kDieZ);
  dieFace_->runAction(eng::sequence(
      {eng::delay(menus::kDieFaceSeconds), eng::callback(this, [this] { fnDiceMoveFinished(); })}));
}

void MainMenu::fnDiceMoveFinished() {
  if (dieFace_) {
    dieFace_->setVisible(false);
    removeChild(dieFace_.get(), true);
    dieFace_.reset();
  }
  stopAllActions();
  startDiceAnimation();
}

}  // namespace crossrace
