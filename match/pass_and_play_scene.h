#pragma once

// The pass-and-play match: two to four humans share the device. The layer
// adds to the shared match body the roll buttons of Yellow, Green and Red.

#include <memory>

#include "engine/node.h"
#include "match/match_layer.h"

namespace crossrace {

class PassAndPlayLayer : public MatchLayer {
 public:
  PassAndPlayLayer();

 protected:
  void buildModeElements() override;
};

class PassAndPlayScene : public eng::LayerScene<PassAndPlayLayer> {
 public:
  static std::shared_ptr<PassAndPlayScene> create() { return eng::createScene<PassAndPlayScene>(); }
};

}  // namespace crossrace
