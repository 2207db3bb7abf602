#include "match/online_match_scene.h"

namespace crossrace {

OnlineMatchLayer::Setup OnlineMatchLayer::next;

OnlineMatchLayer::OnlineMatchLayer() : setup_(next) {
  start_.numPlayers = setup_.players;
}

bool OnlineMatchLayer::init() {
  if (!PassAndPlayLayer::init()) return false;
  joinRoom(setup_.link, setup_.ownColour);
  return true;
}

}  // namespace crossrace
