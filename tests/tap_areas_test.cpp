// Tap targets on a small phone: at 360 x 800 CSS pixels (the 480 x 800
// layout shown at three quarters) every button a finger needs during play
// takes a touch anywhere in a square of at least 48 pixels round its
// centre, while its picture stays as drawn, and no two of a screen's touch
// areas overlap.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/focus.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/settings_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

constexpr int kPageWidth = 360;
constexpr int kPageHeight = 800;
constexpr float kSmallestSide = 48.0f;  // CSS pixels

// The window of a small phone's browser: the layout fitted in it. (The
// driver's touches are in the layout's own units; these tests touch the
// menus directly.)
void smallPhone(GameDriver& game) {
  game.director().setSurfaceSize(kPageWidth, kPageHeight);
}

// Page pixels per layout unit, as the director shows the layout.
float pageScale(GameDriver& game) {
  const eng::Director& d = game.director();
  return (d.convertToView({100, 0}).x - d.convertToView({0, 0}).x) / 100;
}

// Whether a touch this many page pixels off the item's centre presses it.
bool takes(GameDriver& game, eng::MenuItem& item, float dx, float dy) {
  const eng::WorldTransform world = item.worldTransform();
  const eng::Point centre{static_cast<float>(world.x), static_cast<float>(world.y)};
  const float s = pageScale(game);
  const eng::Point at{centre.x + dx / s, centre.y + dy / s};
  eng::Menu* menu = item.getParent() ? item.getParent()->asMenu() : nullptr;
  return menu && menu->itemAt(at).get() == &item;
}

// A touch anywhere in the 48-pixel square round the centre presses it.
void expectBigEnough(GameDriver& game, eng::MenuItem& item, const std::string& name) {
  const float r = kSmallestSide / 2 - 0.5f;
  for (const auto& [dx, dy] : std::vector<std::pair<float, float>>{
           {0, r}, {0, -r}, {r, 0}, {-r, 0}, {r, r}, {-r, -r}, {r, -r}, {-r, r}})
    EXPECT_TRUE(takes(game, item, dx, dy)) << name << " at (" << dx << ", " << dy << ")";
}

// No two touch areas of the screen's buttons overlap.
void expectNoOverlap(GameDriver& game) {
  const std::vector<eng::MenuItem*> items = game.director().screenButtons();
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      const eng::FocusBox a = eng::touchBoxOf(*items[i]);
      const eng::FocusBox b = eng::touchBoxOf(*items[j]);
      const bool overlap =
          std::fabs(a.cx - b.cx) < (a.w + b.w) / 2 && std::fabs(a.cy - b.cy) < (a.h + b.h) / 2;
      EXPECT_FALSE(overlap) << items[i]->label() << " and " << items[j]->label();
    }
  }
}

TEST(TapAreas, TheMatchButtonsAndTheRollButtonAtA360PixelWidePage) {
  GameDriver game;
  game.press("playAI.jpg");
  game.press("oneAI.png");
  smallPhone(game);
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  ASSERT_NEAR(pageScale(game), 0.75f, 1e-6);
  for (const auto& child : m->menuRow()->getChildren()) {
    eng::MenuItem* item = child->asMenuItem();
    ASSERT_NE(item, nullptr);
    const eng::FocusBox drawn = eng::boxOf(*item);
    expectBigEnough(game, *item, item->label());
    EXPECT_EQ(eng::boxOf(*item), drawn) << "the picture stays as it is";
  }
  ASSERT_NE(m->diceItem(Blue), nullptr);
  expectBigEnough(game, *m->diceItem(Blue), "roll button");
  expectNoOverlap(game);
}

TEST(TapAreas, EveryRollButtonOfPassAndPlay) {
  GameDriver game;
  game.press("multiAuto.jpg");
  game.press("fourMulti.png");
  smallPhone(game);
  auto* m = game.layer<PassAndPlayLayer>();
  ASSERT_NE(m, nullptr);
  for (int player = Blue; player <= Red; ++player) {
    ASSERT_NE(m->diceItem(player), nullptr) << player;
    expectBigEnough(game, *m->diceItem(player), "roll button " + std::to_string(player));
  }
}

TEST(TapAreas, TheSettingsSwitchesChoicesAndMenu) {
  GameDriver game;
  game.press("settings.jpg");
  smallPhone(game);
  ASSERT_NE(game.layer<SettingsLayer>(), nullptr);
  // Menu, the five switches and the rows of choices below them.
  const std::vector<eng::MenuItem*> items = game.director().screenButtons();
  EXPECT_GE(items.size(), 6u);
  for (eng::MenuItem* item : items) expectBigEnough(game, *item, item->label());
  expectNoOverlap(game);
}

}  // namespace
}  // namespace crossrace
