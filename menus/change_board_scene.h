#pragma once

// The board choice, opened from inside a match: the six board pictures as
// small buttons in two columns. A touch makes that board the board of every
// match from then on, saves the settings and returns to the match; the back
// key returns to the match without a change.

#include <array>
#include <memory>

#include "engine/node.h"

namespace crossrace {

class ChangeBoardLayer : public eng::Layer {
 public:
  ChangeBoardLayer() = default;
  ~ChangeBoardLayer() override;

  // Builds the screen; false when there is no engine.
  virtual bool init();
  // Returns to the match with the board unchanged.
  void onBackKey() override;

  // Makes board 1 .. 6 the board, saves the settings and returns to the
  // match.
  void choose(int board);

  eng::Label* title() const { return title_.get(); }

 private:
  std::shared_ptr<eng::Label> title_;
  std::shared_ptr<eng::Sprite> background_;
  std::array<std::shared_ptr<eng::MenuItem>, 6> buttons_;
  std::shared_ptr<eng::Menu> menu_;
  eng::Size win_{};
};

class ChangeBoardScene : public eng::LayerScene<ChangeBoardLayer> {
 public:
  static std::shared_ptr<ChangeBoardScene> create() { return eng::createScene<ChangeBoardScene>(); }
};

}  // namespace crossrace
