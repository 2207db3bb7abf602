#include "match/pass_and_play_scene.h"

namespace crossrace {

PassAndPlayLayer::PassAndPlayLayer() : MatchLayer(Mode::PassAndPlay) {}

void PassAndPlayLayer::buildModeElements() {
  addRollButton(Yellow, "rollDiceYellow.jpg");
  addRollButton(Green, "rollDiceGreen.jpg");
  addRollButton(Red, "rollDiceRed.jpg");
}

}  // namespace crossrace
