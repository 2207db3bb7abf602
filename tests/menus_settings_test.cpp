// The settings screen: each switch flips its setting, saves at once and shows
// the setting's state; the music switch starts and stops the music; leaving
// saves and returns to the title screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_store.h"
#include "engine/headless/test_driver.h"
#include "menus/main_menu.h"
#include "menus/settings_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

// Line n (1-based) of a text.
std::string line(const std::string& text, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return text.substr(start, text.find('\n', start) - start);
}

struct Row {
  int row;
  Setting which;
  int fileLine;  // its line in "DataS"; line 1 is the board
  bool startsOn;
};

const Row kRows[] = {
    {1, Setting::Vibrate, 2, true},   {2, Setting::Music, 3, false},
    {3, Setting::DiceSound, 4, true}, {4, Setting::StepSound, 5, true},
    {5, Setting::CutSound, 6, true},
};

void tapItem(GameDriver& game, eng::MenuItem* item) {
  ASSERT_NE(item, nullptr);
  eng::WorldTransform world = item->worldTransform();
  game.tap({world.x, world.y});
}

// Every switch shows "onSwitch.png" exactly when its setting is on, in the
// store and in the screen's copy alike, and is the shown one.
void expectSwitchesMatch(GameDriver& game, SettingsLayer& layer) {
  for (const Row& r : kRows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    const bool on = game.app().setting(r.which);
    EXPECT_EQ(layer.setting(r.row), on);
    eng::MenuItem* item = layer.switchItem(r.row);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isShown());
    EXPECT_EQ(item->normalFile(), on ? "onSwitch.png" : "offSwitch.png");
    EXPECT_EQ(item->pressedFile(), on ? "onSwitchClicked.png" : "offSwitchClicked.png");
  }
}

TEST(Settings, EachSwitchFlipsItsSettingAndSavesAtOnce) {
  for (const Row& r : kRows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    GameDriver game;
    game.press("settings.jpg");
    auto* layer = game.layer<SettingsLayer>();
    ASSERT_NE(layer, nullptr);
    expectSwitchesMatch(game, *layer);
    ASSERT_EQ(game.app().setting(r.which), r.startsOn);
    EXPECT_FALSE(game.fileExists("DataS"));

    for (int flip = 1; flip <= 2; ++flip) {
      SCOPED_TRACE("flip " + std::to_string(flip));
      eng::MenuItem* old = layer->switchItem(r.row);
      tapItem(game, old);
      const bool expected = flip == 1 ? !r.startsOn : r.startsOn;
      EXPECT_EQ(game.app().setting(r.which), expected);
      const std::string saved = game.readFile("DataS");
      EXPECT_EQ(saved, formatSettings(game.app().store().settings));
      EXPECT_EQ(line(saved, r.fileLine), expected ? "1" : "0");
      // The new switches replace the old ones, which can no longer be touched.
      EXPECT_NE(layer->switchItem(r.row), old);
      EXPECT_FALSE(old->isShown());
      // One back button and one menu of switches are shown, whatever the flips.
      int shownMenus = 0;
      int shownBackButtons = 0;
      for (eng::Node* n : eng::testing::allNodes(layer)) {
        if (dynamic_cast<eng::Menu*>(n) && n->isShown()) ++shownMenus;
        auto* item = dynamic_cast<eng::MenuItem*>(n);
        if (item && item->isShown() && item->normalFile() == "menu.png") ++shownBackButtons;
      }
      EXPECT_EQ(shownMenus, 1);
      EXPECT_EQ(shownBackButtons, 1);
      expectSwitchesMatch(game, *layer);
      EXPECT_NE(game.layer<SettingsLayer>(), nullptr);
    }
    // The other settings kept their start-up values.
    for (const Row& other : kRows) {
      EXPECT_EQ(game.app().setting(other.which), other.startsOn);
    }
  }
}

TEST(Settings, SwitchesShowTheSavedSettings) {
  // Board 2, vibrate off, music on, die sound on, step sound off, cut sound off.
  GameDriver game({.files = {{"DataS", "2\n0\n1\n1\n0\n0\n"}}});
  game.press("settings.jpg");
  auto* layer = game.layer<SettingsLayer>();
  ASSERT_NE(layer, nullptr);
  const bool expected[] = {false, true, true, false, false};
  for (const Row& r : kRows) EXPECT_EQ(layer->setting(r.row), expected[r.row - 1]);
  expectSwitchesMatch(game, *layer);
}

// The speed's row: its button shows the choice's word, for the eye and for a
// reader, and each press goes on to the next (after 4x, normal again),
// saving "DataSpeed" at once and leaving "DataS" alone.
TEST(Settings, TheSpeedRowGoesOnToTheNextSpeedAndSavesItsOwnFile) {
  GameDriver game({.files = {{"DataS", "2\n0\n1\n1\n0\n0\n"}}});
  game.press("settings.jpg");
  auto* layer = game.layer<SettingsLayer>();
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->choiceName(Choice::Speed), nullptr);
  EXPECT_EQ(layer->choiceName(Choice::Speed)->getString(), "Match speed");
  const struct {
    const char* word;
    Speed speed;
  } order[] = {{"normal", Speed::Normal},
               {"2x", Speed::Double},
               {"4x", Speed::Quadruple},
               {"normal", Speed::Normal}};
  for (std::size_t press = 0; press < std::size(order); ++press) {
    SCOPED_TRACE("press " + std::to_string(press));
    eng::MenuItem* item = layer->choiceItem(Choice::Speed);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isShown());
    EXPECT_EQ(item->normalFile(), "choice.png");
    ASSERT_NE(layer->choiceWord(Choice::Speed), nullptr);
    EXPECT_EQ(layer->choiceWord(Choice::Speed)->getString(), order[press].word);
    EXPECT_EQ(item->label(), std::string("Match speed: ") + order[press].word);
    EXPECT_EQ(matchSpeed(game.app()), order[press].speed);
    if (press > 0) {
      EXPECT_EQ(game.readFile("DataSpeed"), std::string(order[press].word) + "\n");
    }
    tapItem(game, item);
    EXPECT_FALSE(item->isShown()) << "the old button can no longer be touched";
  }
  EXPECT_EQ(game.readFile("DataS"), "2\n0\n1\n1\n0\n0\n");
  // The switches are untouched by it.
  const bool expected[] = {false, true, true, false, false};
  for (const Row& r : kRows) EXPECT_EQ(layer->setting(r.row), expected[r.row - 1]);
}

// The rows of the choices are lettered as the switches' rows are: in the
// bold face, the name and the word on the button alike, also once the
// button has gone on to another choice.
TEST(Settings, TheChoiceRowsAreInTheSwitchRowsBoldFace) {
  constexpr const char* kBold = "Arial Bold";
  GameDriver game;
  game.press("settings.jpg");
  auto* layer = game.layer<SettingsLayer>();
  ASSERT_NE(layer, nullptr);
  for (int press = 0; press < 2; ++press) {
    for (const ChoiceSetting& setting : kChoiceSettings) {
      SCOPED_TRACE(std::string(setting.name) + ", press " + std::to_string(press));
      ASSERT_NE(layer->choiceName(setting.which), nullptr);
      ASSERT_NE(layer->choiceWord(setting.which), nullptr);
      EXPECT_EQ(layer->choiceName(setting.which)->font(), kBold);
      EXPECT_EQ(layer->choiceWord(setting.which)->font(), kBold);
    }
    tapItem(game, layer->choiceItem(Choice::Speed));
  }
}

// A saved speed shows at start-up; a damaged file shows normal, and the
// next press saves 2x over it.
TEST(Settings, TheSpeedRowShowsTheSavedSpeed) {
  const struct {
    const char* file;
    const char* shown;
    const char* next;
  } cases[] = {{"4x\n", "4x", "normal\n"}, {"fast\n", "normal", "2x\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GameDriver game({.files = {{"DataSpeed", c.file}}});
    game.press("settings.jpg");
    auto* layer = game.layer<SettingsLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->choiceWord(Choice::Speed), nullptr);
    EXPECT_EQ(layer->choiceWord(Choice::Speed)->getString(), c.shown);
    tapItem(game, layer->choiceItem(Choice::Speed));
    EXPECT_EQ(game.readFile("DataSpeed"), c.next);
  }
}

TEST(Settings, MusicSwitchStartsAndStopsTheMusic) {
  GameDriver game;
  game.press("settings.jpg");
  auto* layer = game.layer<SettingsLayer>();
  ASSERT_NE(layer, nullptr);
  auto& music = game.platform().music;
  ASSERT_TRUE(music.empty());

  tapItem(game, layer->switchItem(2));
  EXPECT_EQ(music, (std::vector<std::string>{"play piano.mp3 loop"}));
  EXPECT_EQ(line(game.readFile("DataS"), 3), "1");
  tapItem(game, layer->switchItem(2));
  EXPECT_EQ(music, (std::vector<std::string>{"play piano.mp3 loop", "stop"}));
  EXPECT_EQ(line(game.readFile("DataS"), 3), "0");
  // The other switches leave the music alone.
  for (int row : {1, 3, 4, 5}) tapItem(game, layer->switchItem(row));
  EXPECT_EQ(music.size(), 2u);
}

TEST(Settings, LeavingSavesAndReturnsToTheTitleScreen) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "back button");
    GameDriver game;
    game.press("settings.jpg");
    auto* layer = game.layer<SettingsLayer>();
    ASSERT_NE(layer, nullptr);
    tapItem(game, layer->switchItem(4));
    // Saved on the flip already; leaving writes it once more.
    std::filesystem::remove(game.dataDir() / "DataS");
    if (backKey) {
      game.backKey();
    } else {
      game.press("menu.png");
    }
    EXPECT_NE(game.layer<MainMenu>(), nullptr);
    EXPECT_EQ(game.readFile("DataS"), formatSettings(game.app().store().settings));
    EXPECT_EQ(line(game.readFile("DataS"), 5), "0");
    EXPECT_FALSE(game.app().setting(Setting::StepSound));
  }
}

TEST(Settings, LeavingWithoutAChangeStillSaves) {
  GameDriver game;
  game.press("settings.jpg");
  game.press("menu.png");
  EXPECT_NE(game.layer<MainMenu>(), nullptr);
  EXPECT_EQ(game.readFile("DataS"), formatSettings(Settings{}));
}

}  // namespace
}  // namespace crossrace
