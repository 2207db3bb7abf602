#include "match/multi_auto_scene.h"

namespace crossrace {

namespace {

const MatchModeTable kPassAndPlayTable{Mode::PassAndPlay, &GameApp::matchMultiAuto,
                                       &GameApp::saveMultiAuto, &GameApp::exitMultiAuto, 2};

}  // namespace

MultiAutoLayer::MultiAutoLayer() : MatchLayer(kPassAndPlayTable) {}

void MultiAutoLayer::buildModeElements() {
  addRollButton(Yellow, "rollDiceYellow.jpg", 0.9583333333333334, 0.3225,
                [this](eng::Node* sender) { rollDicePressedYellow(sender); });
  addRollButton(Green, "rollDiceGreen.jpg", 0.8145833333333333, 0.7875,
                [this](eng::Node* sender) { rollDicePressedGreen(sender); });
  addRollButton(Red, "rollDiceRed.jpg", 0.052083333333333336, 0.71,
                [this](eng::Node* sender) { rollDicePressedRed(sender); });
}

void MultiAutoLayer::promptTurn(int colour) {
  switch (colour) {
    case Blue:
      rollDiceForBlue();
      break;
    case Yellow:
      rollDiceForYellow();
      break;
    case Green:
      rollDiceForGreen();
      break;
    case Red:
      rollDiceForRed();
      break;
    default:
      break;
  }
}

int MultiAutoLayer::touchFor(int player, eng::Point p) {
  switch (player) {
    case Blue:
      return beginTouchBlue(p);
    case Yellow:
      return beginTouchYellow(p);
    case Green:
      return beginTouchGreen(p);
    case Red:
      return beginTouchRed(p);
    default:
      return 0;
  }
}

}  // namespace crossrace
