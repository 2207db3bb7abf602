#pragma once

// The match against the computer: the human plays Blue, the program plays
// Yellow, Green and Red. The layer adds to the shared match body the three
// name pictures, of which those of the colours taking part are shown.

#include <array>
#include <memory>

#include "engine/node.h"
#include "match/match_layer.h"

namespace crossrace {

class ComputerMatchLayer : public MatchLayer {
 public:
  ComputerMatchLayer();

  bool isGameOver() const { return state_.isGameOver; }
  eng::Sprite* namePicture(int player) const;

 protected:
  void buildModeElements() override;

 private:
  std::array<std::shared_ptr<eng::Sprite>, kColours> namePictures_{};  // by player - 1
};

class ComputerMatchScene : public eng::LayerScene<ComputerMatchLayer> {
 public:
  static std::shared_ptr<ComputerMatchScene> create() {
    return eng::createScene<ComputerMatchScene>();
  }
};

}  // namespace crossrace
