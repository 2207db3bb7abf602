// What a player sees on the match screen besides the board itself: the
// badges of the computer colours, the status line while the die rolls, the
// marks on the tokens that may move and the sign on one that may not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

MatchLayer* startMatch(GameDriver& game, Mode mode, int players, int current = Blue,
                       const std::array<std::array<int, 4>, 4>& progress = {}) {
  MatchState& record = game.app().match(mode);
  record.numPlayers = players;
  record.currentPlayer = current;
  for (int p = Blue; p <= Red; ++p) record.colours[idx(p)].progress = progress[idx(p)];
  game.app().startMatch(mode);
  if (mode == Mode::Computer) return game.layer<ComputerMatchLayer>();
  return game.layer<PassAndPlayLayer>();
}

void pressRoll(GameDriver& game, MatchLayer& layer, int player) {
  const eng::WorldTransform at = layer.diceItem(player)->worldTransform();
  game.tap({at.x, at.y});
}

// The first roll of a human colour has no words of its own; the line still
// says whose die rolls, while the event keeps the empty text of the rules.
TEST(MatchScreenTest, TheStatusLineSaysWhoseDieRolls) {
  const struct {
    Mode mode;
    int player;
    const char* text;
  } cases[] = {{Mode::Computer, Blue, "Rolling dice for Player"},
               {Mode::PassAndPlay, Blue, "Rolling dice for Blue"},
               {Mode::PassAndPlay, Yellow, "Rolling dice for Yellow"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GameDriver game;
    MatchLayer* layer = startMatch(game, c.mode, 4, c.player);
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> messages;
    layer->setListener([&](const MatchEvent& e) {
      if (e.kind == MatchEvent::Kind::Message) messages.emplace_back(e.text);
    });
    pressRoll(game, *layer, c.player);
    game.advance(0.3);
    ASSERT_NE(layer->rollingDie(), nullptr);
    EXPECT_EQ(layer->statusText(), c.text);
    EXPECT_EQ(messages, std::vector<std::string>{""});
  }
}

}  // namespace
}  // namespace crossrace
