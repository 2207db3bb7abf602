#include "match/online_match_scene.h"

namespace crossrace {

OnlineMatchLayer::Setup OnlineMatchLayer::next;

OnlineMatchLayer::OnlineMatchLayer() : setup_(next) {
  start_.numPlayers = setup_.players;
}

bool OnlineMatchLayer::init() {
  // In the room before the match starts: its first prompt is already this
  // device's.
  joinRoom(setup_.link, setup_.ownColour);
  if (!PassAndPlayLayer::init()) return false;
  setScreenName("Online match");
  // The room's match is neither saved here nor replaced by another: the row
  // keeps Menu, which leaves the room, and Board, which changes the board's
  // look in place.
  for (const auto& child : menuRow()->getChildren()) {
    eng::MenuItem* item = child->asMenuItem();
    if (!item) continue;
    if (item->normalFile() == "menu.png") {
      item->setLabel("Leave the room");
    } else if (item->normalFile() == "newBoard.png") {
      item->setLabel("Next board look");
    } else {
      item->setVisible(false);
      item->setEnabled(false);
    }
  }
  return true;
}

}  // namespace crossrace
