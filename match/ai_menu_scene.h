#pragma once

// The match against the computer: the human plays Blue, the program plays
// Yellow, Green and Red. The layer adds to the shared match body the three
// name pictures, the game-over flag and the computer player.

#include <array>
#include <memory>

#include "engine/node.h"
#include "match/match_layer.h"
#include "rules/computer_player.h"

namespace crossrace {

class AIMenuLayer : public MatchLayer {
 public:
  AIMenuLayer();

  bool isGameOver() const { return state_.isGameOver; }
  eng::Sprite* namePicture(int player) const;

  // The computer player of each colour: the entry, then the three cut
  // searches (the human first, then the other two in player order).
  int moveYellowAIToken() { return moveAIToken(Yellow); }
  int checkYellowAI() { return cutSearch(Yellow, 0); }
  int checkYellowAITwo() { return cutSearch(Yellow, 1); }
  int checkYellowAIThree() { return cutSearch(Yellow, 2); }
  int moveGreenAIToken() { return moveAIToken(Green); }
  int checkGreenAI() { return cutSearch(Green, 0); }
  int checkGreenAITwo() { return cutSearch(Green, 1); }
  int checkGreenAIThree() { return cutSearch(Green, 2); }
  int moveRedAIToken() { return moveAIToken(Red); }
  int checkRedAI() { return cutSearch(Red, 0); }
  int checkRedAITwo() { return cutSearch(Red, 1); }
  int checkRedAIThree() { return cutSearch(Red, 2); }

 protected:
  bool isComputer(int player) const override { return player != Blue; }
  void computerMove(int player) override;
  void buildModeElements() override;

 private:
  int moveAIToken(int player);
  // Search `index` of the colour's three; on a miss it goes on to the next.
  int cutSearch(int player, int index);
  int callSearch(int player, int index);
  void startComputerMove(int player, const ComputerMove& move);

  std::shared_ptr<eng::Sprite> yellowNamePicture_, greenNamePicture_, redNamePicture_;
};

class AIMenuScene : public eng::LayerScene<AIMenuLayer> {
 public:
  static std::shared_ptr<AIMenuScene> create() { return eng::createScene<AIMenuScene>(); }
};

}  // namespace crossrace
