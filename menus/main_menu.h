#pragma once

// The title screen: the background, five buttons (play against the
// computer, pass-and-play, the companion game's store page, settings, exit)
// and a die that rolls across the top of the screen, shows a random face for
// a second and rolls again, for as long as the screen is shown.

#include <array>
#include <memory>

#include "engine/node.h"
#include "menus/menu_layout.h"

namespace crossrace {

class MainMenu : public eng::Layer {
 public:
  MainMenu() = default;
  ~MainMenu() override;

  // A new scene holding a new title screen; nullptr when its set-up fails.
  static std::shared_ptr<eng::Scene> scene();

  // Builds the screen and starts the die; false when there is no engine.
  virtual bool init();
  // Ends the director, which ends the game, unless the platform asks the
  // player first (a page that cannot close itself); the exit button and the
  // back key.
  virtual void menuCloseCallback();
  void onBackKey() override;

  void menuPlayAI();
  void menuPlayMultiAuto();
  void menuFreeZel();
  void menuSettings();
  // Shows, and says, that no browser could be opened, for a few seconds.
  void showStoreLinkSign();

  // The die's endless cycle: roll in, show a face, roll again.
  void startDiceAnimation();
  void stDiceMoveFinished();
  void fnDiceMoveFinished();

  // The die as it is now: the rolling sprite during a roll, the face sprite
  // while a face shows; never both.
  eng::Sprite* rollingDie() const { return rollingDie_.get(); }
  eng::Sprite* dieFace() const { return dieFace_.get(); }
  // The sign that the store link could not be opened, while it shows (or
  // after); nullptr before it was ever needed.
  eng::Label* storeLinkSign() const { return storeLinkSign_.get(); }

 private:
  std::shared_ptr<eng::Sprite> background_;
  std::shared_ptr<eng::Sprite> rollingDie_;
  std::shared_ptr<eng::Sprite> dieFace_;
  std::shared_ptr<eng::Menu> menu_;
  std::shared_ptr<eng::Label> storeLinkSign_;
  std::array<std::shared_ptr<eng::MenuItem>, menus::kMainMenuButtons> items_;
  eng::Size win_{};
  double scaleX_ = 1.0;
};

}  // namespace crossrace
