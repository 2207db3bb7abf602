/*
 * Sets up a match in computer mode and adds a name picture for each of the three computer colours,
 * placed and scaled to the window.
 */
#include "match/computer_match_scene.h"

#include "match/match_layout.h"

namespace crossrace {

ComputerMatchLayer::ComputerMatchLayer() : MatchLayer(Mode::Computer) {}

void ComputerMatchLayer::buildModeElements() {
  for (int player : {Yellow, Green, Red}) {
    auto sprite = eng::Sprite::create(namePictureFile(player));
    sprite->setPosition(namePicturePoint(player, winSize_));
    sprite->setScaleX(geo_.scaleX);
    sprite->setScaleY(geo_.scaleY);
    // A colour that does not take part wears no badge.
    sprite->setVisible(plays(state_.numPlayers, player));
    addChild(sprite, 1);
    namePictures_[idx(player)] = sprite;
  }
}

// The layer keeps ownership of the sprite. Blue and numbers that are no colour give null before
// the array is indexed.
eng::Sprite* ComputerMatchLayer::namePicture(int player) const {
  return player == Yellow || player == Green || player == Red ? namePictures_[idx(player)].get()
                                                              : nullptr;
}

}  // namespace crossrace
