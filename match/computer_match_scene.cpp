#include "match/computer_match_scene.h"

namespace crossrace {

ComputerMatchLayer::ComputerMatchLayer() : MatchLayer(Mode::Computer) {}

void ComputerMatchLayer::buildModeElements() {
  const double w = winSize_.width;
  const double h = winSize_.height;
  const auto picture = [&](const char* file, double fx, double fy) {
    auto sprite = eng::Sprite::create(file);
    sprite->setPosition(toEngine(boardPoint(fx * w, fy * h)));
    sprite->setScaleX(geo_.scaleX);
    sprite->setScaleY(geo_.scaleY);
    addChild(sprite, 1);
    return sprite;
  };
  yellowNamePicture_ = picture("yellowAI.png", 0.9583333333333334, 0.3225);
  greenNamePicture_ = picture("greenAI.png", 0.7958333333333333, 0.7875);
  redNamePicture_ = picture("redAI.png", 0.052083333333333336, 0.71);
}

eng::Sprite* ComputerMatchLayer::namePicture(int player) const {
  switch (player) {
    case Yellow:
      return yellowNamePicture_.get();
    case Green:
      return greenNamePicture_.get();
    case Red:
      return redNamePicture_.get();
    default:
      return nullptr;
  }
}

}  // namespace crossrace
