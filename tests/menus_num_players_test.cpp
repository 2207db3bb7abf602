// The number-of-players screen: its pictures per mode, choosing a number and
// the back key.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/game_store.h"
#include "engine/headless/test_driver.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The screen's buttons, in the menu's order.
std::vector<eng::MenuItem*> buttons(NumPlayersLayer& layer) {
  std::vector<eng::MenuItem*> found;
  for (eng::Node* n : eng::testing::allNodes(&layer)) {
    if (auto* item = dynamic_cast<eng::MenuItem*>(n)) found.push_back(item);
  }
  return found;
}

struct ModeCase {
  const char* opener;  // the title screen's button
  int mode;
  const char* title;
  std::array<const char*, 3> pictures;
  std::array<const char*, 3> pressed;
};

const ModeCase kModes[] = {
    {"playAI.jpg",
     1,
     "Number of A.I Player(s) ?",
     {"oneAI.png", "twoAI.png", "threeAI.png"},
     {"oneAIClicked.png", "twoAIClicked.png", "threeAIClicked.png"}},
    {"multiAuto.jpg",
     2,
     "Number of Players ?",
     {"twoMulti.png", "threeMulti.png", "fourMulti.png"},
     {"twoMultiClicked.png", "threeMultiClicked.png", "fourMultiClicked.png"}},
};

TEST(NumPlayers, TitleAndPicturesFollowTheMode) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.opener);
    GameDriver game;
    game.press(c.opener);
    auto* layer = game.layer<NumPlayersLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->mode(), c.mode);
    ASSERT_NE(layer->title(), nullptr);
    EXPECT_EQ(layer->title()->getString(), c.title);
    EXPECT_EQ(layer->title()->font(), "Arial");
    EXPECT_EQ(layer->title()->pointSize(), 33.0f);
    auto items = buttons(*layer);
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->normalFile(), c.pictures[i]);
      EXPECT_EQ(items[i]->pressedFile(), c.pressed[i]);
    }
    EXPECT_TRUE(layer->isKeypadEnabled());
  }
}

TEST(NumPlayers, AnyOtherModeGetsThePassAndPlayScreen) {
  GameDriver game;
  game.app().setFromPlayOption(0);
  game.app().startNumPlayersScene();
  auto* layer = game.layer<NumPlayersLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->title()->getString(), "Number of Players ?");
  EXPECT_EQ(buttons(*layer).front()->normalFile(), "twoMulti.png");
  // Choosing stores nothing for a screen that belongs to no match.
  game.app().setFromMain(false);
  game.press("twoMulti.png");
  EXPECT_EQ(game.app().getNumPlayersAI(), 0);
  EXPECT_EQ(game.app().getNumPlayersMultiAuto(), 0);
  EXPECT_FALSE(game.fileExists("DataA"));
  EXPECT_FALSE(game.fileExists("DataB"));
}

struct ChoiceCase {
  const char* opener;
  const char* button;
  int players;
};

const ChoiceCase kChoices[] = {
    {"playAI.jpg", "oneAI.png", 2},         {"playAI.jpg", "twoAI.png", 3},
    {"playAI.jpg", "threeAI.png", 4},       {"multiAuto.jpg", "twoMulti.png", 2},
    {"multiAuto.jpg", "threeMulti.png", 3}, {"multiAuto.jpg", "fourMulti.png", 4},
};

TEST(NumPlayers, ChoosingStoresSavesAndStartsTheMatch) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(c.button);
    GameDriver game;
    game.press(c.opener);
    ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);
    game.press(c.button);

    const bool ai = std::string(c.opener) == "playAI.jpg";
    const char* file = ai ? "DataA" : "DataB";
    const char* other = ai ? "DataB" : "DataA";
    EXPECT_EQ(ai ? game.app().getNumPlayersAI() : game.app().getNumPlayersMultiAuto(), c.players);
    EXPECT_EQ(ai ? game.app().getNumPlayersMultiAuto() : game.app().getNumPlayersAI(), 0);
    ASSERT_TRUE(game.fileExists(file));
    EXPECT_EQ(firstLine(game.readFile(file)), std::to_string(c.players));
    EXPECT_FALSE(game.fileExists(other));
    EXPECT_FALSE(game.app().getFromMain());
    EXPECT_EQ(game.app().getFromPlayOption(), 0);
    if (ai) {
      EXPECT_NE(game.layer<ComputerMatchLayer>(), nullptr);
    } else {
      EXPECT_NE(game.layer<PassAndPlayLayer>(), nullptr);
    }
  }
}

TEST(NumPlayers, NewGameFromAMatchStartsAnEmptyMatch) {
  GameDriver game;
  // A pass-and-play match under way, left through its new-game button.
  game.app().setNumPlayersMultiAuto(2);
  game.app().matchMultiAuto().colours[0].progress[0] = 30;
  game.app().matchMultiAuto().currentPlayer = 3;
  game.app().setFromMain(false);
  game.app().setFromPlayOption(2);
  game.app().startNumPlayersScene();
  ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);

  game.press("fourMulti.png");
  EXPECT_NE(game.layer<PassAndPlayLayer>(), nullptr);
  MatchState expected;
  resetToEmptyMatch(expected);
  expected.numPlayers = 4;
  EXPECT_EQ(game.readFile("DataB"), formatMultiAuto(expected, {480, 800}));
}

TEST(NumPlayers, BackKeyFromTheTitleScreenReturnsThereAndClearsTheFlags) {
  for (const char* opener : {"playAI.jpg", "multiAuto.jpg"}) {
    SCOPED_TRACE(opener);
    GameDriver game;
    game.press(opener);
    ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);
    game.backKey();
    EXPECT_NE(game.layer<MainMenu>(), nullptr);
    EXPECT_FALSE(game.app().getFromMain());
    EXPECT_EQ(game.app().getFromPlayOption(), 0);
    EXPECT_EQ(game.app().getNumPlayersAI(), 0);
    EXPECT_EQ(game.app().getNumPlayersMultiAuto(), 0);
    EXPECT_FALSE(game.fileExists("DataA"));
    EXPECT_FALSE(game.fileExists("DataB"));
  }
}

TEST(NumPlayers, BackKeyFromAMatchReturnsToItUnchanged) {
  for (int option : {1, 2}) {
    SCOPED_TRACE(option);
    GameDriver game;
    if (option == 1) {
      game.app().setNumPlayersAI(3);
    } else {
      game.app().setNumPlayersMultiAuto(3);
    }
    // The saved file must not be written again.
    std::filesystem::remove(game.dataDir() / (option == 1 ? "DataA" : "DataB"));
    game.app().setFromMain(false);
    game.app().setFromPlayOption(option);
    game.app().startNumPlayersScene();
    ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);

    game.backKey();
    if (option == 1) {
      EXPECT_NE(game.layer<ComputerMatchLayer>(), nullptr);
      EXPECT_EQ(game.app().getNumPlayersAI(), 3);
    } else {
      EXPECT_NE(game.layer<PassAndPlayLayer>(), nullptr);
      EXPECT_EQ(game.app().getNumPlayersMultiAuto(), 3);
    }
    EXPECT_EQ(game.app().getFromPlayOption(), 0);
    EXPECT_FALSE(game.fileExists("DataA"));
    EXPECT_FALSE(game.fileExists("DataB"));
  }
}

}  // namespace
}  // namespace crossrace
