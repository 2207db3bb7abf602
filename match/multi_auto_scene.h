#pragma once

// The pass-and-play match: two to four humans share the device. The layer
// adds to the shared match body the roll buttons of Yellow, Green and Red.

#include <memory>

#include "engine/node.h"
#include "match/match_layer.h"

namespace crossrace {

class MultiAutoLayer : public MatchLayer {
 public:
  MultiAutoLayer();

 protected:
  void buildModeElements() override;
};

class MultiAutoScene : public eng::LayerScene<MultiAutoLayer> {
 public:
  static std::shared_ptr<MultiAutoScene> create() { return eng::createScene<MultiAutoScene>(); }
};

}  // namespace crossrace
