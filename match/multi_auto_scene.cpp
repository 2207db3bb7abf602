#include "match/multi_auto_scene.h"

namespace crossrace {

namespace {

const MatchModeTable kPassAndPlayTable{Mode::PassAndPlay,        false,
                                       &GameApp::matchMultiAuto, &GameApp::saveMultiAuto,
                                       &GameApp::exitMultiAuto,  2};

}  // namespace

MultiAutoLayer::MultiAutoLayer() : MatchLayer(kPassAndPlayTable) {}

void MultiAutoLayer::buildModeElements() {
  addRollButton(Yellow, "rollDiceYellow.jpg", 0.9583333333333334, 0.3225);
  addRollButton(Green, "rollDiceGreen.jpg", 0.8145833333333333, 0.7875);
  addRollButton(Red, "rollDiceRed.jpg", 0.052083333333333336, 0.71);
}

}  // namespace crossrace
