#pragma once

// The number-of-players screen: three buttons for two, three and four
// players. Against the computer they count the computer opponents (one to
// three), in pass-and-play the humans. Choosing starts a new match of the
// mode the screen was opened for; the back key leaves without one.

#include <array>
#include <memory>
#include <optional>

#include "engine/node.h"
#include "rules/match_state.h"

namespace crossrace {

class NumPlayersLayer : public eng::Layer {
 public:
  NumPlayersLayer() = default;
  ~NumPlayersLayer() override;

  // Builds the screen for the mode the application's flags name; false when
  // there is no engine or no application.
  virtual bool init();
  // Leaves without a new match.
  void onBackKey() override;

  // Starts a new match of 2 .. 4 players of the screen's mode.
  void choose(int players);

  // 1 against the computer, 2 pass-and-play (copied at set-up).
  int mode() const { return mode_; }
  eng::Label* title() const { return title_.get(); }

 private:
  std::shared_ptr<eng::Label> title_;
  std::shared_ptr<eng::Sprite> background_;
  std::array<std::shared_ptr<eng::MenuItem>, 3> buttons_;
  std::shared_ptr<eng::Menu> menu_;
  eng::Size win_{};
  // The match the screen chooses for, as the application named it at set-up.
  std::optional<Mode> for_;
  int mode_ = 0;
};

class NumPlayersScene : public eng::LayerScene<NumPlayersLayer> {
 public:
  static std::shared_ptr<NumPlayersScene> create() { return eng::createScene<NumPlayersScene>(); }
};

}  // namespace crossrace
