// What the match screen draws, read off the headless backend's record of a
// frame: which picture a state shows, and what is drawn above what.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/board_geometry.h"
#include "rules/turn_chain.h"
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

// A token on its way is drawn above every other token, wherever it passes:
// a step along the track, a token leaving its yard, a computer colour's
// move, and a cut token on its way back to its yard.
struct MovingCase {
  const char* name;
  Mode mode;
  int players;
  int current;
  std::array<std::array<int, 4>, 4> progress;
  std::vector<std::uint32_t> script;  // the rolls' random values
  int tapToken;                       // the current colour's token to touch; 0: none
  int moverPlayer, moverToken;        // the token watched on its way
};

// Yellow's progress whose square is Blue's at `blue`: where a Blue token
// ending its move there cuts a Yellow one.
int yellowUnder(int blue) {
  for (int q = 1; q <= kLastTrackProgress; ++q)
    if (trackSquare(Yellow, q) == trackSquare(Blue, blue)) return q;
  return 0;
}

TEST(MatchDrawingTest, TheMovingTokenIsDrawnAboveTheOthers) {
  // Tumble order, then the value: 2 mod 6 + 1 is a three; 0 mod 10 with
  // every token in the yard is a six. The start of a roll raises the
  // colour's tokens in number order, so without the raise of the moving
  // one, its colour's token 4 would be on top.
  const MovingCase cases[] = {
      {"a step along the track",
       Mode::PassAndPlay,
       4,
       Blue,
       {{{5, 12, 0, 0}, {3, 0, 0, 0}, {}, {}}},
       {0, 2},
       1,
       Blue,
       1},
      {"a token leaving its yard", Mode::PassAndPlay, 4, Blue, {}, {0, 0}, 2, Blue, 2},
      {"a computer colour's move",
       Mode::Computer,
       2,
       Green,
       {{{3, 0, 0, 0}, {}, {5, 0, 0, 0}, {}}},
       {0, 2},
       0,
       Green,
       1},
      {"a cut token going back to its yard",
       Mode::PassAndPlay,
       4,
       Blue,
       {{{5, 0, 0, 0}, {0, yellowUnder(8), 0, 0}, {}, {}}},
       {0, 2},
       1,
       Yellow,
       2},
  };
  for (const MovingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameDriver game;
    for (const std::uint32_t value : c.script) game.script().push(value);
    MatchState& record = game.app().match(c.mode);
    record.numPlayers = c.players;
    record.currentPlayer = c.current;
    for (int p = Blue; p <= Red; ++p) record.colours[idx(p)].progress = c.progress[idx(p)];
    game.app().startMatch(c.mode);
    MatchLayer* layer = c.mode == Mode::Computer
                            ? static_cast<MatchLayer*>(game.layer<ComputerMatchLayer>())
                            : static_cast<MatchLayer*>(game.layer<PassAndPlayLayer>());
    ASSERT_NE(layer, nullptr);
    if (c.tapToken != 0) {
      pressRoll(game, *layer, c.current);
      for (int i = 0; i < 100 && touchTaker(layer->state(), layer->input(), c.mode) == 0; ++i)
        game.advance(game.nextEvent());
      ASSERT_EQ(touchTaker(layer->state(), layer->input(), c.mode), c.current);
      game.tap(layer->tokenSprite(c.current, c.tapToken)->getPosition());
    }
    // On until the watched token has left its square, then a little more.
    eng::Sprite* mover = layer->tokenSprite(c.moverPlayer, c.moverToken);
    const eng::Point from = mover->getPosition();
    const auto away = [&] {
      const eng::Point p = mover->getPosition();
      return std::abs(p.x - from.x) + std::abs(p.y - from.y) > 2.0f;
    };
    for (int i = 0; i < 400 && !away(); ++i) game.advance(0.05);
    ASSERT_TRUE(away()) << "the token never moved";
    game.advance(0.05);
    const eng::WorldTransform at = mover->worldTransform();
    std::vector<Drawn> tokens;
    for (const Drawn& d : drawNow(game))
      if (isToken(d.picture)) tokens.push_back(d);
    ASSERT_EQ(tokens.size(), 4u * c.players) << "every token of the match is drawn";
    const Drawn& top = tokens.back();
    EXPECT_EQ(top.picture, kTokenPictures[idx(c.moverPlayer)]);
    EXPECT_NEAR(top.cx, at.x, 0.5);
    EXPECT_NEAR(top.cy, at.y, 0.5);
    // Nothing else stands where the moving token is, so the last draw there is it.
    const auto there = std::count_if(tokens.begin(), tokens.end(), [&](const Drawn& d) {
      return std::abs(d.cx - at.x) < 0.5f && std::abs(d.cy - at.y) < 0.5f;
    });
    EXPECT_EQ(there, 1);
  }
}

// The keyboard's highlight ring is drawn above every token, also above the
// tokens a roll raised after the ring was first made: under them, a raised
// token would cover the ring of the token it is.
TEST(MatchDrawingTest, TheKeyHighlightRingIsDrawnAboveEveryToken) {
  GameDriver game;
  for (int roll = 0; roll < 2; ++roll) {  // Blue and then Green roll a three
    game.script().push(0);
    game.script().push(2);
  }
  MatchState& record = game.app().match(Mode::PassAndPlay);
  record.numPlayers = 2;  // Blue and Green
  record.currentPlayer = Blue;
  record.colours[idx(Blue)].progress = {5, 0, 0, 0};
  record.colours[idx(Green)].progress = {7, 0, 0, 0};
  game.app().startMatch(Mode::PassAndPlay);
  MatchLayer* layer = game.layer<PassAndPlayLayer>();
  ASSERT_NE(layer, nullptr);
  const auto untilAsked = [&](int player) {
    for (int i = 0; i < 200 && touchTaker(layer->state(), layer->input(), Mode::PassAndPlay) == 0;
         ++i)
      game.advance(game.nextEvent());
    ASSERT_EQ(touchTaker(layer->state(), layer->input(), Mode::PassAndPlay), player);
  };
  // Blue's turn by keys makes the ring.
  game.key(eng::Key::Space);
  untilAsked(Blue);
  ASSERT_NE(layer->highlightRing(), nullptr);
  game.key(eng::Key::Enter);
  // Green's roll raises Green's tokens; its choice shows the ring again.
  for (int i = 0;
       i < 200 && !(layer->state().currentPlayer == Green && layer->input().roll.rollEnabled); ++i)
    game.advance(game.nextEvent());
  game.key(eng::Key::Space);
  untilAsked(Green);
  ASSERT_EQ(layer->keyHighlight(), 1);
  ASSERT_TRUE(layer->highlightRing()->isVisible());

  const eng::Sprite* token = layer->tokenSprite(Green, 1);
  const eng::WorldTransform at = token->worldTransform();
  const float reach = static_cast<float>(token->getContentSize().width * at.scaleX) / 2 + 8;
  const std::vector<Drawn> frame = drawNow(game);
  std::ptrdiff_t lastToken = -1, firstRing = -1;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const Drawn& d = frame[i];
    if (isToken(d.picture)) lastToken = static_cast<std::ptrdiff_t>(i);
    const bool nearToken = std::abs(d.cx - at.x) <= reach && std::abs(d.cy - at.y) <= reach;
    if (d.picture == "fill" && nearToken && firstRing < 0)
      firstRing = static_cast<std::ptrdiff_t>(i);
  }
  ASSERT_GE(firstRing, 0) << "no ring drawn round Green's token 1";
  EXPECT_GT(firstRing, lastToken) << "a token is drawn over the ring";
}

}  // namespace
}  // namespace crossrace
