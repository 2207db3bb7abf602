// The pause of a window that stays in sight: the game stops, and its sign
// (a veil with "Paused" and how to go on) is drawn over whatever screen
// runs, last of all; going on takes the sign away and the game moves again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/test_driver.h"
#include "host/host_entry.h"
#include "match/computer_match_scene.h"
#include "menus/pause_sign.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;
using Drawn = eng::HeadlessPlatform::Drawn;

std::vector<Drawn> drawNow(GameDriver& game) {
  game.platform().recordDraws = true;
  game.director().drawFrame(true);
  return game.platform().lastFrame;
}

// The labels of the sign's tree, in drawing order.
std::vector<std::string> signTexts(const eng::Node* sign) {
  std::vector<std::string> texts;
  if (!sign) return texts;
  for (const auto& child : sign->getChildren())
    if (const auto* label = dynamic_cast<const eng::Label*>(child.get()))
      texts.push_back(label->getString());
  return texts;
}

TEST(PauseSign, APauseInSightDrawsTheSignOverTheScreenUntilTheGameGoesOn) {
  GameDriver game;
  MatchState& record = game.app().match(Mode::Computer);
  record.numPlayers = 4;
  record.currentPlayer = Yellow;  // a computer colour: the match moves by itself
  game.app().startMatch(Mode::Computer);
  ASSERT_NE(game.layer<ComputerMatchLayer>(), nullptr);
  drawNow(game);
  const std::vector<Drawn> before = drawNow(game);
  const std::size_t matchDraws = before.size();
  ASSERT_GT(matchDraws, 10u);

  host::pauseInSight();
  EXPECT_TRUE(game.director().isPaused());
  ASSERT_NE(game.director().overlay(), nullptr);
  EXPECT_EQ(signTexts(game.director().overlay()),
            (std::vector<std::string>{menus::kPausedTitle, menus::kPausedHint}));
  // The match as it was, then the sign on top of it: first the veil over
  // the whole window, last its two lines where the layout puts them.
  const std::vector<Drawn> paused = drawNow(game);
  ASSERT_GE(paused.size(), matchDraws + 3);
  for (std::size_t i = 0; i < matchDraws; ++i) EXPECT_EQ(paused[i].picture, before[i].picture);
  const eng::Size win = game.director().getWinSize();
  const Drawn& veil = paused[matchDraws];
  EXPECT_EQ(veil.picture, "fill");
  EXPECT_FLOAT_EQ(veil.w, win.width);
  EXPECT_FLOAT_EQ(veil.h, win.height);
  const menus::Placement lines[] = {menus::pauseTitle(win), menus::pauseHint(win)};
  for (std::size_t i = 0; i < 2; ++i) {
    const Drawn& d = paused[paused.size() - 2 + i];
    EXPECT_EQ(d.picture, "label");
    EXPECT_FLOAT_EQ(d.cx, lines[i].position.x);
    EXPECT_FLOAT_EQ(d.cy, lines[i].position.y);
  }
  EXPECT_GT(lines[0].position.y, lines[1].position.y) << "the word of the pause comes first";

  // Nothing moves while it shows; the clock is the game's again once it goes.
  const std::string status = game.layer<ComputerMatchLayer>()->statusText();
  game.advance(30.0);
  EXPECT_EQ(game.layer<ComputerMatchLayer>()->statusText(), status);
  host::resume();
  EXPECT_FALSE(game.director().isPaused());
  EXPECT_EQ(game.director().overlay(), nullptr);
  EXPECT_EQ(drawNow(game).size(), matchDraws);
  game.advance(30.0);
  EXPECT_NE(game.layer<ComputerMatchLayer>()->statusText(), status);
}

// The sign belongs to no screen: a change of screen under it keeps it.
TEST(PauseSign, TheSignStaysOverAChangeOfScreen) {
  GameDriver game;
  host::pauseInSight();
  const eng::Node* sign = game.director().overlay();
  ASSERT_NE(sign, nullptr);
  game.press("settings.jpg");
  EXPECT_EQ(game.director().overlay(), sign);
  host::resume();
  EXPECT_EQ(game.director().overlay(), nullptr);
}

}  // namespace
}  // namespace crossrace
