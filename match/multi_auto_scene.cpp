#include "match/multi_auto_scene.h"

namespace crossrace {

namespace {

const MatchModeTable kPassAndPlayTable{Mode::PassAndPlay,        false,
                                       &GameApp::matchMultiAuto, &GameApp::saveMultiAuto,
                                       &GameApp::exitMultiAuto,  2};

}  // namespace

MultiAutoLayer::MultiAutoLayer() : MatchLayer(kPassAndPlayTable) {}

void MultiAutoLayer::buildModeElements() {
  addRollButton(Yellow, "rollDiceYellow.jpg");
  addRollButton(Green, "rollDiceGreen.jpg");
  addRollButton(Red, "rollDiceRed.jpg");
}

}  // namespace crossrace
