#pragma once

// The pass-and-play match: two to four humans share the device. The layer
// adds to the shared match body a roll button, a turn prompt and a touch
// choice for every colour.

#include <memory>

#include "engine/node.h"
#include "match/match_layer.h"

namespace crossrace {

class MultiAutoLayer : public MatchLayer {
 public:
  MultiAutoLayer();

  void rollDicePressedYellow(eng::Node*) { rollDicePressed(); }
  void rollDicePressedGreen(eng::Node*) { rollDicePressed(); }
  void rollDicePressedRed(eng::Node*) { rollDicePressed(); }
  void rollDiceForYellow() { startHumanTurn(Yellow); }
  void rollDiceForGreen() { startHumanTurn(Green); }
  void rollDiceForRed() { startHumanTurn(Red); }
  int beginTouchYellow(eng::Point p) { return beginTouch(Yellow, p); }
  int beginTouchGreen(eng::Point p) { return beginTouch(Green, p); }
  int beginTouchRed(eng::Point p) { return beginTouch(Red, p); }

 protected:
  void promptTurn(int colour) override;
  int touchFor(int player, eng::Point p) override;
  void buildModeElements() override;
};

class MultiAutoScene : public eng::LayerScene<MultiAutoLayer> {
 public:
  static std::shared_ptr<MultiAutoScene> create() { return eng::createScene<MultiAutoScene>(); }
};

}  // namespace crossrace
