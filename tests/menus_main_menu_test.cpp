// The title screen: the die's endless cycle and the five buttons.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game_store.h"
#include "engine/headless/test_driver.h"
#include "engine/random.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/main_menu.h"
#include "menus/menu_layout.h"
#include "menus/num_players_scene.h"
#include "menus/settings_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

// --- the die -------------------------------------------------------------------

// One cycle: the value drawn for the roll, the frames it must show in order,
// the value drawn for the face and the face's picture. Draws beyond the
// signed range check that the remainder is taken unsigned.
struct DieCycle {
  std::uint32_t rollDraw;
  std::array<const char*, 6> frames;
  std::uint32_t faceDraw;
  const char* face;
};

const DieCycle kCycles[] = {
    {0, {"ca.png", "cb.png", "cc.png", "cd.png", "ce.png", "cf.png"}, 5, "6.jpg"},
    {1, {"cf.png", "ce.png", "cd.png", "cc.png", "cb.png", "ca.png"}, 6, "1.jpg"},
    {2, {"cb.png", "ce.png", "ca.png", "cf.png", "cd.png", "cc.png"}, 1, "2.jpg"},
    // 4294967295 % 3 == 0 and % 6 == 3.
    {4294967295u,
     {"ca.png", "cb.png", "cc.png", "cd.png", "ce.png", "cf.png"},
     4294967295u,
     "4.jpg"},
    // 4000000000 % 3 == 1 and % 6 == 4.
    {4000000000u,
     {"cf.png", "ce.png", "cd.png", "cc.png", "cb.png", "ca.png"},
     4000000000u,
     "5.jpg"},
    {3000000002u,
     {"cb.png", "ce.png", "ca.png", "cf.png", "cd.png", "cc.png"},
     3000000002u,
     "3.jpg"},
};

bool isDiePicture(const std::string& file) {
  static const std::set<std::string> pictures = {"ca.png", "cb.png", "cc.png", "cd.png",
                                                 "ce.png", "cf.png", "1.jpg",  "2.jpg",
                                                 "3.jpg",  "4.jpg",  "5.jpg",  "6.jpg"};
  return pictures.count(file) != 0;
}

// The die sprites the layer holds as children, shown or not.
std::vector<eng::Sprite*> dieSprites(MainMenu& menu) {
  std::vector<eng::Sprite*> found;
  for (const auto& child : menu.getChildren()) {
    auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
    if (sprite && isDiePicture(sprite->file())) found.push_back(sprite);
  }
  return found;
}

// Exactly one die exists, it is the one the layer names, and it is shown.
eng::Sprite* theOnlyDie(MainMenu& menu, bool rolling) {
  auto sprites = dieSprites(menu);
  EXPECT_EQ(sprites.size(), 1u);
  eng::Sprite* named = rolling ? menu.rollingDie() : menu.dieFace();
  EXPECT_EQ(rolling ? menu.dieFace() : menu.rollingDie(), nullptr);
  if (sprites.size() != 1 || sprites.front() != named) {
    ADD_FAILURE() << "the layer's die is not its only die sprite";
    return nullptr;
  }
  EXPECT_TRUE(named->isShown());
  EXPECT_EQ(named->getZOrder(), 2);
  return named;
}

TEST(MainMenuDie, CyclesThroughRollAndFaceWithTheDrawnValues) {
  std::vector<std::uint32_t> script;
  for (const DieCycle& c : kCycles) {
    script.push_back(c.rollDraw);
    script.push_back(c.faceDraw);
  }
  GameDriver game({.script = script});
  auto* menu = game.layer<MainMenu>();
  ASSERT_NE(menu, nullptr);

  for (std::size_t cycle = 0; cycle < std::size(kCycles); ++cycle) {
    const DieCycle& c = kCycles[cycle];
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    // The roll: a frame every 0.25 s while the die crosses from (480, 695)
    // to (0, 700) in a straight line; sampled in the middle of each frame.
    double t = 0;
    eng::Sprite* die = theOnlyDie(*menu, true);
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->file(), c.frames[0]);
    EXPECT_EQ(die->getPosition(), (eng::Point{480, 695}));
    for (int frame = 0; frame < 6; ++frame) {
      double at = 0.125 + 0.25 * frame;
      game.advance(at - t);
      t = at;
      SCOPED_TRACE("frame " + std::to_string(frame));
      die = theOnlyDie(*menu, true);
      ASSERT_NE(die, nullptr);
      EXPECT_EQ(die->file(), c.frames[frame]);
      EXPECT_NEAR(die->getPosition().x, 480.0 * (1.0 - at / 1.5), 1e-3);
      EXPECT_NEAR(die->getPosition().y, 695.0 + 5.0 * at / 1.5, 1e-3);
    }
    // On arrival the rolling die goes and the face shows for one second.
    game.advance(1.5 - t);
    eng::Sprite* face = theOnlyDie(*menu, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->file(), c.face);
    EXPECT_EQ(face->getPosition(), (eng::Point{38.112f, 695}));
    game.advance(0.5);
    face = theOnlyDie(*menu, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->file(), c.face);
    game.advance(0.5);
    // 2.5 s after the cycle began the next roll starts from the right edge.
    die = theOnlyDie(*menu, true);
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->getPosition(), (eng::Point{480, 695}));
  }
  // Two draws a cycle, nothing more.
  auto& random = dynamic_cast<eng::ScriptedRandom&>(game.random());
  EXPECT_EQ(random.drawn(), 2 * std::size(kCycles) + 1);
}

// --- the buttons -----------------------------------------------------------------

enum class Opens { NumPlayersAI, NumPlayersMultiAuto, AIMatch, MultiAutoMatch, Settings };

// The saved file of a match with that many players, every token in its yard.
std::string savedMatch(int players, bool ai) {
  MatchState record;
  resetToEmptyMatch(record);
  record.numPlayers = players;
  return ai ? formatPlayWithAI(record, {480, 800}) : formatMultiAuto(record, {480, 800});
}

struct ButtonCase {
  const char* button;
  int aiPlayers;  // saved before start-up; 0 writes no file
  int multiAutoPlayers;
  Opens opens;
};

const ButtonCase kButtons[] = {
    {"playAI.jpg", 0, 0, Opens::NumPlayersAI},
    // The other mode's saved match does not matter.
    {"playAI.jpg", 0, 3, Opens::NumPlayersAI},
    {"playAI.jpg", 3, 0, Opens::AIMatch},
    {"multiAuto.jpg", 0, 0, Opens::NumPlayersMultiAuto},
    {"multiAuto.jpg", 2, 0, Opens::NumPlayersMultiAuto},
    {"multiAuto.jpg", 0, 4, Opens::MultiAutoMatch},
    {"settings.jpg", 0, 0, Opens::Settings},
    {"settings.jpg", 2, 4, Opens::Settings},
};

TEST(MainMenuButtons, OpenTheirScreens) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.aiPlayers) + "/" +
                 std::to_string(c.multiAutoPlayers) + " players");
    testing::GameOptions options;
    if (c.aiPlayers) options.files.push_back({"DataA", savedMatch(c.aiPlayers, true)});
    if (c.multiAutoPlayers) {
      options.files.push_back({"DataB", savedMatch(c.multiAutoPlayers, false)});
    }
    GameDriver game(std::move(options));
    ASSERT_NE(game.layer<MainMenu>(), nullptr);
    // Flags the title screen must set, or leave, whatever they were.
    testing::forgetOpenedFromTitle(game);

    game.press(c.button);
    EXPECT_EQ(game.layer<MainMenu>(), nullptr) << "the title screen is still shown";
    const bool asksForPlayers =
        c.opens == Opens::NumPlayersAI || c.opens == Opens::NumPlayersMultiAuto;
    EXPECT_EQ(game.app().store().fromMain, asksForPlayers);
    const int option = c.opens == Opens::NumPlayersAI          ? 1
                       : c.opens == Opens::NumPlayersMultiAuto ? 2
                                                               : 0;
    EXPECT_EQ(game.app().choosingPlayersFor(), testing::modeOfOption(option));
    switch (c.opens) {
      case Opens::NumPlayersAI:
      case Opens::NumPlayersMultiAuto: {
        auto* players = game.layer<NumPlayersLayer>();
        ASSERT_NE(players, nullptr);
        EXPECT_EQ(players->mode(), option);
        break;
      }
      case Opens::AIMatch:
        EXPECT_NE(game.layer<ComputerMatchLayer>(), nullptr);
        EXPECT_EQ(game.app().match(Mode::Computer).numPlayers, c.aiPlayers);
        break;
      case Opens::MultiAutoMatch:
        EXPECT_NE(game.layer<PassAndPlayLayer>(), nullptr);
        EXPECT_EQ(game.app().match(Mode::PassAndPlay).numPlayers, c.multiAutoPlayers);
        break;
      case Opens::Settings:
        EXPECT_NE(game.layer<SettingsLayer>(), nullptr);
        break;
    }
  }
}

TEST(MainMenuButtons, StoreLinkOpensTheCompanionPageAndStays) {
  GameDriver game;
  eng::Scene* title = game.scene();
  game.press("freeZel.jpg");
  EXPECT_EQ(game.platform().urls,
            (std::vector<std::string>{"market://details?id=org.crossrace.freezel"}));
  EXPECT_EQ(menus::companionStoreLink(), "market://details?id=org.crossrace.freezel");
  EXPECT_EQ(game.scene(), title);
  EXPECT_FALSE(game.director().hasEnded());
  // The screen goes on: the die keeps rolling.
  auto* menu = game.layer<MainMenu>();
  ASSERT_NE(menu, nullptr);
  game.advance(3.0);
  EXPECT_NE(menu->rollingDie(), nullptr);
  game.press("freeZel.jpg");
  EXPECT_EQ(game.platform().urls.size(), 2u);
}

// Where no browser or tab can be opened for the store link, the title says
// so for a while (and the reader hears it), then goes on as it was.
TEST(MainMenuButtons, StoreLinkThatCannotOpenGivesASign) {
  GameDriver game;
  game.platform().recordAnnouncements = true;
  game.platform().opensUrls = false;
  auto* menu = game.layer<MainMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->storeLinkSign(), nullptr);
  game.press("freeZel.jpg");
  ASSERT_NE(menu->storeLinkSign(), nullptr);
  EXPECT_TRUE(menu->storeLinkSign()->isVisible());
  EXPECT_EQ(menu->storeLinkSign()->getString(), menus::kStoreLinkFailed);
  const auto& said = game.platform().announced;
  EXPECT_NE(std::find(said.begin(), said.end(), menus::kStoreLinkFailed), said.end());
  game.advance(menus::kStoreLinkSignSeconds + 0.1);
  EXPECT_FALSE(menu->storeLinkSign() && menu->storeLinkSign()->isVisible()) << "gone again";
  EXPECT_TRUE(menu->rollingDie() || menu->dieFace()) << "the die goes on";
  // A link that opens shows no sign.
  game.platform().opensUrls = true;
  game.press("freeZel.jpg");
  EXPECT_FALSE(menu->storeLinkSign() && menu->storeLinkSign()->isVisible());
}

TEST(MainMenuButtons, ExitButtonAndBackKeyEndTheGameWithoutSaving) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "exit button");
    GameDriver game;
    ASSERT_NE(game.layer<MainMenu>(), nullptr);
    if (backKey) {
      game.backKey();
    } else {
      game.press("exitApp.jpg");
    }
    EXPECT_TRUE(game.director().hasEnded());
    EXPECT_EQ(game.scene(), nullptr);
    for (const char* file : {"DataS", "DataA", "DataB"}) EXPECT_FALSE(game.fileExists(file));
    // Nothing runs any more once the game has ended.
    game.advance(5.0);
    EXPECT_EQ(game.engine().actions().running(), 0u);
  }
}

// A backend that cannot close itself (the page in a browser tab) asks the
// player instead: the title goes on, its die rolling and its buttons
// answering, and nothing has ended.
TEST(MainMenuButtons, ExitButtonAndBackKeyAskWhereTheHostCannotClose) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "exit button");
    GameDriver game;
    game.platform().asksToLeave = true;
    auto* menu = game.layer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    if (backKey) {
      game.backKey();
    } else {
      game.press("exitApp.jpg");
    }
    EXPECT_EQ(game.platform().leaveAsked, 1);
    EXPECT_FALSE(game.director().hasEnded());
    EXPECT_EQ(game.layer<MainMenu>(), menu);
    game.advance(3.0);
    EXPECT_NE(menu->rollingDie(), nullptr) << "the die rolls on";
    game.press("settings.jpg");
    EXPECT_NE(game.layer<SettingsLayer>(), nullptr) << "the buttons still answer";
  }
}

}  // namespace
}  // namespace crossrace
