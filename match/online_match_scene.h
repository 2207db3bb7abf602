#pragma once

// The match of an online room on this device's screen: pass-and-play's
// screen for the room's colours, started from the empty match, with every
// input the room's (match/room_link.h). Its match is the room's, never the
// store's: leaving it keeps nothing.

#include <memory>

#include "engine/node.h"
#include "match/pass_and_play_scene.h"
#include "match/room_link.h"
#include "rules/match_tally.h"

namespace crossrace {

class OnlineMatchLayer : public PassAndPlayLayer {
 public:
  // The room the next scene is built for: its colours, this device's colour
  // and where its inputs go. Set just before the scene is made.
  struct Setup {
    int players = 2;
    int ownColour = Blue;
    RoomLink* link = nullptr;
  };
  static Setup next;

  OnlineMatchLayer();
  bool init();

 protected:
  const MatchState& startingMatch() const override { return start_; }
  bool keepsMatch() const override { return false; }
  // The room's match is counted apart from the device's own matches.
  MatchTally& matchTally() override { return tally_; }

 private:
  MatchState start_;
  MatchTally tally_;
  Setup setup_;
};

class OnlineMatchScene : public eng::LayerScene<OnlineMatchLayer> {
 public:
  // nullptr when the screen cannot be built.
  static std::shared_ptr<OnlineMatchScene> create() { return eng::createScene<OnlineMatchScene>(); }
};

}  // namespace crossrace
