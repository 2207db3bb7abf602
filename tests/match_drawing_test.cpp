// What the match screen draws, read off the headless backend's record of a
// frame: which picture a state shows, and what is drawn above what.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;
using Drawn = eng::HeadlessPlatform::Drawn;

const std::array<std::string, 6> kFacePictures = {"1.jpg", "2.jpg", "3.jpg",
                                                  "4.jpg", "5.jpg", "6.jpg"};
const std::array<std::string, 4> kTokenPictures = {"blueToken.png", "yellowToken.png",
                                                   "greenToken.png", "redToken.png"};

bool isFace(const std::string& picture) {
  return picture == "6a.jpg" ||
         std::find(kFacePictures.begin(), kFacePictures.end(), picture) != kFacePictures.end();
}
bool isToken(const std::string& picture) {
  return std::find(kTokenPictures.begin(), kTokenPictures.end(), picture) != kTokenPictures.end();
}

// A fresh frame of whatever is on the screen now.
std::vector<Drawn> drawNow(GameDriver& game) {
  game.platform().recordDraws = true;
  game.director().drawFrame(true);
  return game.platform().lastFrame;
}

MatchLayer* startPassAndPlay(GameDriver& game, int current,
                             const std::array<std::array<int, 4>, 4>& progress = {}) {
  MatchState& record = game.app().match(Mode::PassAndPlay);
  record.numPlayers = 4;
  record.currentPlayer = current;
  for (int p = Blue; p <= Red; ++p) record.colours[idx(p)].progress = progress[idx(p)];
  game.app().startMatch(Mode::PassAndPlay);
  return game.layer<PassAndPlayLayer>();
}

void pressRoll(GameDriver& game, MatchLayer& layer, int player) {
  const eng::WorldTransform at = layer.diceItem(player)->worldTransform();
  game.tap({at.x, at.y});
}

// Yellow's and Red's die sits on the board's side edges, where the six is
// drawn turned ("6a.jpg"); Blue and Green show the upright six.
TEST(MatchDrawingTest, TheRolledSixShowsEachColoursOwnFace) {
  const struct {
    int player;
    const char* face;
  } cases[] = {{Blue, "6.jpg"}, {Yellow, "6a.jpg"}, {Green, "6.jpg"}, {Red, "6a.jpg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    GameDriver game;
    // Tumble order, then 0 mod 10: a six outright with every token in the yard.
    game.script().push(0);
    game.script().push(0);
    MatchLayer* layer = startPassAndPlay(game, c.player);
    ASSERT_NE(layer, nullptr);
    pressRoll(game, *layer, c.player);
    game.advance(1.5 + 0.05);  // the throw has landed; the face is on its way back
    ASSERT_EQ(layer->state().diceValue, 6);
    std::vector<std::string> faces;
    for (const Drawn& d : drawNow(game))
      if (isFace(d.picture)) faces.push_back(d.picture);
    EXPECT_EQ(faces, std::vector<std::string>{c.face});
  }
}

// A token on its way is drawn above every other token, wherever it passes.
TEST(MatchDrawingTest, TheMovingTokenIsDrawnAboveTheOthers) {
  GameDriver game;
  // Blue has two tokens out; token 1 moves three squares. The start of the
  // turn raises Blue's tokens in number order, so without the raise of the
  // moving one, token 4 would be on top.
  game.script().push(0);
  game.script().push(2);  // 2 mod 6 + 1: a three
  MatchLayer* layer = startPassAndPlay(game, Blue, {{{5, 12, 0, 0}, {3, 0, 0, 0}, {}, {}}});
  ASSERT_NE(layer, nullptr);
  pressRoll(game, *layer, Blue);
  game.advance(1.5 + 1.0 + 0.01);
  ASSERT_EQ(layer->state().diceValue, 3);
  ASSERT_TRUE(layer->input().awaitingTouch[idx(Blue)]);
  game.tap(layer->tokenSprite(Blue, 1)->getPosition());
  game.advance(0.1 + 0.25);  // half way into the first step
  const eng::WorldTransform at = layer->tokenSprite(Blue, 1)->worldTransform();
  const eng::Point moving{at.x, at.y};
  std::vector<Drawn> tokens;
  for (const Drawn& d : drawNow(game))
    if (isToken(d.picture)) tokens.push_back(d);
  ASSERT_EQ(tokens.size(), 16u) << "every token of a four-player match is drawn";
  const Drawn& top = tokens.back();
  EXPECT_EQ(top.picture, "blueToken.png");
  EXPECT_NEAR(top.cx, moving.x, 0.5);
  EXPECT_NEAR(top.cy, moving.y, 0.5);
  // Nothing else stands where the moving token is, so the last draw there is it.
  const auto there = std::count_if(tokens.begin(), tokens.end(), [&](const Drawn& d) {
    return std::abs(d.cx - moving.x) < 0.5f && std::abs(d.cy - moving.y) < 0.5f;
  });
  EXPECT_EQ(there, 1);
}

}  // namespace
}  // namespace crossrace
