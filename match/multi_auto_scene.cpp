/*
 * Fixes the shared match body to pass-and-play; init adds Blue's button before buildModeElements
 * runs.
 */
#include "match/multi_auto_scene.h"

namespace crossrace {

MultiAutoLayer::MultiAutoLayer() : MatchLayer(Mode::PassAndPlay) {}

void MultiAutoLayer::buildModeElements() {
  addRollButton(Yellow, "rollDiceYellow.jpg");
  addRollButton(Green, "rollDiceGreen.jpg");
  addRollButton(Red, "rollDiceRed.jpg");
}

}  // namespace crossrace
