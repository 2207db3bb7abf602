// What a player sees on the match screen besides the board itself: the
// badges of the computer colours, the status line while the die rolls, the
// marks on the tokens that may move and the sign on one that may not.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/texts.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;
using Drawn = eng::HeadlessPlatform::Drawn;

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

// A fresh frame of whatever is on the screen now.
std::vector<Drawn> drawNow(GameDriver& game) {
  game.platform().recordDraws = true;
  game.director().drawFrame(true);
  return game.platform().lastFrame;
}

std::vector<Drawn> drawnOf(const std::vector<Drawn>& frame, const std::string& picture) {
  std::vector<Drawn> out;
  for (const Drawn& d : frame)
    if (d.picture == picture) out.push_back(d);
  return out;
}

bool drawnAt(const Drawn& d, eng::Point p) {
  return std::abs(d.cx - p.x) < 0.5f && std::abs(d.cy - p.y) < 0.5f;
}

// Moves the clock on until `player` is asked to choose a token.
bool runUntilAsked(GameDriver& game, MatchLayer& layer, int player) {
  for (int i = 0; i < 400 && !layer.input().awaitingTouch[idx(player)]; ++i) game.advance(0.05);
  return layer.input().awaitingTouch[idx(player)];
}

struct Position {
  const char* name;
  std::array<int, 4> blue;
  std::vector<std::uint32_t> draws;  // from the first throw on
  std::vector<int> marked;           // the legal-move list's tokens
};

// Blue's tokens 2 and 3 are out, 12 and 55 squares from the start; 1 and 4
// are in the yard.
const Position kPositions[] = {
    // 4: only token 2 can take it (token 3 would pass home).
    {"a four", {0, 12, 55, 0}, {0, 3}, {2}},
    // 6 then 2: the yard tokens leave, token 2 moves six; a lane token never
    // takes a six.
    {"a six and a two", {0, 12, 55, 0}, {0, 5, 0, 1}, {1, 2, 4}},
    // Everything in the yard and the six rule's six: any token leaves.
    {"a six from the yard", {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 4}},
};

MatchLayer* askBlue(GameDriver& game, const Position& position) {
  for (std::uint32_t v : position.draws) game.script().push(v);
  MatchLayer* layer = startMatch(game, Mode::PassAndPlay, 4, Blue, {{position.blue, {}, {}, {}}});
  if (!layer) return nullptr;
  pressRoll(game, *layer, Blue);
  return runUntilAsked(game, *layer, Blue) ? layer : nullptr;
}

TEST(TokenMarksTest, RingsAboveExactlyTheTokensThatMayMove) {
  for (const Position& position : kPositions) {
    SCOPED_TRACE(position.name);
    GameDriver game;
    MatchLayer* layer = askBlue(game, position);
    ASSERT_NE(layer, nullptr);
    const std::vector<Drawn> frame = drawNow(game);
    const std::vector<Drawn> rings = drawnOf(frame, "tokenMark.png");
    ASSERT_EQ(rings.size(), position.marked.size());
    for (int token = 1; token <= 4; ++token) {
      const eng::Point at = layer->tokenSprite(Blue, token)->getPosition();
      const bool ringed =
          std::any_of(rings.begin(), rings.end(), [&](const Drawn& d) { return drawnAt(d, at); });
      const bool legal =
          std::find(position.marked.begin(), position.marked.end(), token) != position.marked.end();
      EXPECT_EQ(ringed, legal) << "token " << token;
    }
    // Every ring is drawn after (above) every token.
    std::size_t lastToken = 0, firstRing = frame.size();
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if (frame[i].picture.find("Token.png") != std::string::npos) lastToken = i;
      if (frame[i].picture == "tokenMark.png") firstRing = std::min(firstRing, i);
    }
    EXPECT_LT(lastToken, firstRing);

    // The choice made, the rings go.
    game.tap(layer->tokenSprite(Blue, position.marked.front())->getPosition());
    game.advance(0.05);
    EXPECT_TRUE(drawnOf(drawNow(game), "tokenMark.png").empty());
  }
}

TEST(TokenMarksTest, NoRingsWhileNobodyChooses) {
  GameDriver game;
  // Yellow (a computer) rolls at once: 2 with token 1 out.
  for (std::uint32_t v : {0u, 1u}) game.script().push(v);
  MatchLayer* layer =
      startMatch(game, Mode::Computer, 4, Yellow, {{{5, 0, 0, 0}, {3, 0, 0, 0}, {}, {}}});
  ASSERT_NE(layer, nullptr);
  for (int i = 0; i < 60; ++i) {
    game.advance(0.05);
    ASSERT_TRUE(drawnOf(drawNow(game), "tokenMark.png").empty()) << i;
  }
  // Blue's prompt to roll: nothing to choose yet.
  EXPECT_TRUE(drawnOf(drawNow(game), "tokenMark.png").empty());
}

// A touch on one of the colour's own tokens that starts nothing shows a
// cross on that token until the next touch; the choice is still awaited.
TEST(TokenMarksTest, ATouchOnATokenThatMayNotMoveShowsACross) {
  struct Case {
    int token;
    const char* why;
  };
  for (const Case& c :
       {Case{3, "the rules refuse it: it would pass home"}, Case{1, "in the yard without a six"}}) {
    SCOPED_TRACE(c.why);
    GameDriver game;
    MatchLayer* layer = askBlue(game, kPositions[0]);
    ASSERT_NE(layer, nullptr);
    const eng::Point at = layer->tokenSprite(Blue, c.token)->getPosition();
    game.tap(at);
    const std::vector<Drawn> crosses = drawnOf(drawNow(game), "tokenRefused.png");
    ASSERT_EQ(crosses.size(), 1u);
    EXPECT_TRUE(drawnAt(crosses[0], at));
    EXPECT_TRUE(layer->input().awaitingTouch[idx(Blue)]);
    EXPECT_EQ(drawnOf(drawNow(game), "tokenMark.png").size(), 1u);
    // The cross runs no timer: nothing is due while the choice is awaited.
    EXPECT_TRUE(std::isinf(game.nextEvent()));
    game.tap(layer->tokenSprite(Blue, 2)->getPosition());
    EXPECT_TRUE(drawnOf(drawNow(game), "tokenRefused.png").empty());
  }
}

// While the keyboard is in use a human's prompts are told as keys; a touch
// brings the words of the rules back.
TEST(MatchScreenTest, PromptsAsKeysWhileTheKeyboardIsInUse) {
  const struct {
    Mode mode;
    const char* touchRoll;
    const char* keyRoll;
    const char* keyChoose;
  } cases[] = {{Mode::Computer, "Shake device or tap 'Roll Dice' button", "Press Space to roll",
                "Choose a token: arrows or 1-4, then Enter"},
               {Mode::PassAndPlay, "Blue : Shake device or tap 'Roll Dice' button",
                "Blue : Press Space to roll", "Blue : Choose with arrows or 1-4, Enter"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyRoll);
    GameDriver game;
    for (std::uint32_t v : {0u, 2u}) game.script().push(v);  // a 3
    MatchLayer* layer = startMatch(game, c.mode, 2, Blue, {{{5, 0, 0, 0}, {}, {}, {}}});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->statusText(), c.touchRoll);
    game.key(eng::Key::Up);
    EXPECT_EQ(layer->statusText(), c.keyRoll);
    game.key(eng::Key::Space);
    ASSERT_TRUE(runUntilAsked(game, *layer, Blue));
    EXPECT_EQ(layer->statusText(), c.keyChoose);
    // A touch on the board, on no token: the rules' words again.
    game.tap({240, 412});
    EXPECT_EQ(layer->statusText(), chooseText(c.mode, Blue));
  }
}

}  // namespace
}  // namespace crossrace
