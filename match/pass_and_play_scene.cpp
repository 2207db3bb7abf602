/*
 * Plays the shared match in pass-and-play mode, adding three buttons to Blue's.
 */
#include "match/pass_and_play_scene.h"

namespace crossrace {

PassAndPlayLayer::PassAndPlayLayer() : MatchLayer(Mode::PassAndPlay) {}

void PassAndPlayLayer::buildModeElements() {
  for (int player : {Yellow, Green, Red}) addRollButton(player);
}

}  // namespace crossrace
