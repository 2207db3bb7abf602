// The number-of-players screen: its pictures per mode, choosing a number and
// the back key.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_store.h"
#include "engine/headless/test_driver.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "shell/app_services.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

// Which screen is showing.
std::string screenName(GameDriver& game) {
  // Tests the layers in turn and names the first one found. A screen that is none of the four
  // gives "other", so two different unlisted screens compare as equal.
  if (game.layer<MainMenu>()) return "title";
  if (game.layer<NumPlayersLayer>()) return "players";
  if (game.layer<ComputerMatchLayer>()) return "computer match";
  if (game.layer<PassAndPlayLayer>()) return "pass-and-play match";
  return "other";
}

// When the text has no newline, find gives npos and substr then returns the whole text, so a
// one-line file works too.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The screen's buttons, in the menu's order.
std::vector<eng::MenuItem*> buttons(NumPlayersLayer& layer) {
  // Walks the whole tree below the layer, not only its direct children. Callers index the result
  // and take its front, so they rely on the walk meeting the items in menu order.
  std::vector<eng::MenuItem*> found;
  for (eng::Node* n : eng::testing::allNodes(&layer)) {
    if (auto* item = dynamic_cast<eng::MenuItem*>(n)) found.push_back(item);
  }
  return found;
}

// What one mode's screen must show. Entry i of pictures and entry i of pressed belong to the same
// button.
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
    // An ASSERT, because the loop below indexes arrays of three with the number of items found.
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->normalFile(), c.pictures[i]);
      EXPECT_EQ(items[i]->pressedFile(), c.pressed[i]);
    }
    EXPECT_TRUE(layer->isKeypadEnabled());
  }
}

// An application that only records what the screen asks of it, so the
// screen's own request is seen before any application logic reads it.
class RecordingApp : public eng::Application, public AppServices {
 public:
  explicit RecordingApp(std::optional<Mode> choosing) : choosing_(choosing) {}
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  // The request is kept and no scene changes, so the players screen stays up after a press and the
  // test can compare the whole list of requests.
  void navigate(const Navigation& request) override { requests.push_back(request); }
  void play(Sound) override {}
  bool setting(Setting) const override { return false; }
  void setSetting(Setting, bool) override {}
  bool saveSettings() override { return true; }
  int choice(Choice) const override { return 0; }
  void setChoice(Choice, int) override {}
  bool saveChoice(Choice) override { return true; }
  int board() const override { return 6; }
  void setBoard(int) override {}
  // Both modes share one record here, so this application cannot show which mode's match was
  // touched; only the recorded requests tell the modes apart.
  MatchState& match(Mode) override { return match_; }
  bool saveMatch(Mode) override { return true; }
  std::optional<Mode> choosingPlayersFor() const override { return choosing_; }
  MatchTally& tally(Mode) override { return tally_; }

  std::vector<Navigation> requests;

 private:
  std::optional<Mode> choosing_;
  MatchState match_;
  MatchTally tally_;
};

// The players screen alone, with an application that records its requests.
struct ScreenAlone {
  explicit ScreenAlone(std::optional<Mode> choosing) {
    // The plain pointer is taken before the move, since the engine owns the application
    // afterwards. It stays usable only as long as the engine keeps that application.
    auto made = std::make_unique<RecordingApp>(choosing);
    app = made.get();
    driver.engine().setApplication(std::move(made));
    // The scene is run after the application is set, because the screen takes its mode and sends
    // its requests through the application in place.
    driver.director().runWithScene(NumPlayersScene::create());
  }
  void press(const char* picture) {
    eng::MenuItem* item = eng::testing::itemWithPicture(driver.scene(), picture);
    // A failed ASSERT leaves only this function, not the calling test. The caller then goes on and
    // fails again when it finds no recorded request.
    ASSERT_NE(item, nullptr) << picture;
    // The press is a tap at the item's place in the world, so it goes through the driver's touch
    // input instead of calling the item directly.
    const eng::WorldTransform world = item->worldTransform();
    driver.tap({world.x, world.y});
  }
  // Must stay declared before the driver: members are built in order of declaration and the driver
  // needs the path. Destruction runs in reverse, so the driver goes before the directory object.
  eng::testing::TempDir dir;
  eng::testing::Driver driver{{.dataDir = dir.path()}};
  RecordingApp* app = nullptr;
};

// With no mode being chosen for, the screen reports mode 0, yet it shows the pass-and-play
// pictures and asks for a pass-and-play match.
TEST(NumPlayers, AnyOtherModeGetsThePassAndPlayScreen) {
  ScreenAlone screen(std::nullopt);
  auto* layer = screen.driver.layer<NumPlayersLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->mode(), 0);
  EXPECT_EQ(layer->title()->getString(), "Number of Players ?");
  EXPECT_EQ(buttons(*layer).front()->normalFile(), "twoMulti.png");
  screen.press("twoMulti.png");
  const std::vector<Navigation> expected = {{Navigation::To::PlayersChosen, Mode::PassAndPlay, 2}};
  EXPECT_EQ(screen.app->requests, expected);
}

// Option 0 opens no players screen, so the request arrives at the title. Options 1 and 2 open the
// screen for one mode while the request names the other. In each case the screen, both matches and
// the files must stay as they were.
TEST(NumPlayers, AChoiceForNoMatchOrAnotherStoresNothing) {
  struct Case {
    int option;  // the match the players screen was opened for
    Mode asked;
  } cases[] = {
      {0, Mode::PassAndPlay}, {0, Mode::Computer}, {1, Mode::PassAndPlay}, {2, Mode::Computer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    GameDriver game;
    testing::forgetOpenedFromTitle(game);
    // Option 0 has no mode, so this branch is skipped and the title screen remains.
    if (const std::optional<Mode> mode = testing::modeOfOption(c.option)) {
      game.app().navigate({Navigation::To::NewGame, *mode});
    }
    const std::string before = screenName(game);
    game.app().navigate({Navigation::To::PlayersChosen, c.asked, 2});
    EXPECT_EQ(screenName(game), before);
    EXPECT_EQ(game.app().match(Mode::Computer).numPlayers, 0);
    EXPECT_EQ(game.app().match(Mode::PassAndPlay).numPlayers, 0);
    EXPECT_FALSE(game.fileExists("DataA"));
    EXPECT_FALSE(game.fileExists("DataB"));
  }
}

// The players field is the number stored in the match, not the number on the picture.
struct ChoiceCase {
  const char* opener;
  const char* button;
  int players;
};

// For the computer mode the stored number is one more than the picture's: "oneAI.png" stores 2 and
// "threeAI.png" stores 4. For pass-and-play the two are equal.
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
    EXPECT_EQ(ai ? game.app().match(Mode::Computer).numPlayers
                 : game.app().match(Mode::PassAndPlay).numPlayers,
              c.players);
    // The other mode's match must stay untouched, so its count is still 0.
    EXPECT_EQ(ai ? game.app().match(Mode::PassAndPlay).numPlayers
                 : game.app().match(Mode::Computer).numPlayers,
              0);
    ASSERT_TRUE(game.fileExists(file));
    // A saved match begins with its number of players, so after "twoAI.png" the first line is "3".
    EXPECT_EQ(firstLine(game.readFile(file)), std::to_string(c.players));
    EXPECT_FALSE(game.fileExists(other));
    // The title's button set this flag and the mode being chosen for; starting the match must
    // clear both.
    EXPECT_FALSE(game.app().store().fromMain);
    EXPECT_EQ(game.app().choosingPlayersFor(), std::nullopt);
    if (ai) {
      EXPECT_NE(game.layer<ComputerMatchLayer>(), nullptr);
    } else {
      EXPECT_NE(game.layer<PassAndPlayLayer>(), nullptr);
    }
  }
}

// Checks the request itself, without the real application's logic: "threeAI.png" must ask for the
// computer mode with 4 players.
TEST(NumPlayers, ChoosingAsksForTheModeTheScreenWasOpenedFor) {
  struct Case {
    Mode mode;
    const char* button;
    int players;
  };
  const Case cases[] = {
      {Mode::Computer, "oneAI.png", 2},        {Mode::Computer, "threeAI.png", 4},
      {Mode::PassAndPlay, "twoMulti.png", 2},  {Mode::PassAndPlay, "threeMulti.png", 3},
      {Mode::PassAndPlay, "fourMulti.png", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ScreenAlone screen(c.mode);
    screen.press(c.button);
    const std::vector<Navigation> expected = {{Navigation::To::PlayersChosen, c.mode, c.players}};
    EXPECT_EQ(screen.app->requests, expected);
  }
}

TEST(NumPlayers, NewGameFromAMatchStartsAnEmptyMatch) {
  GameDriver game;
  // A pass-and-play match under way, left through its new-game button.
  game.app().match(Mode::PassAndPlay).numPlayers = 2;
  game.app().saveMatch(Mode::PassAndPlay);
  // Changed after the save, so the progress and the current player differ from an empty match in
  // memory only. Had the new game kept either, the file compared at the end would differ.
  game.app().match(Mode::PassAndPlay).colours[0].progress[0] = 30;
  game.app().match(Mode::PassAndPlay).currentPlayer = 3;
  testing::forgetOpenedFromTitle(game);
  game.app().navigate({Navigation::To::NewGame, Mode::PassAndPlay});
  ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);

  game.press("fourMulti.png");
  EXPECT_NE(game.layer<PassAndPlayLayer>(), nullptr);
  // The expected file is that of an empty match with just the count set to 4, so the comparison
  // covers every value written, not only the number of players.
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
    EXPECT_FALSE(game.app().store().fromMain);
    EXPECT_EQ(game.app().choosingPlayersFor(), std::nullopt);
    // Nothing was chosen, so going back must leave both counts at 0 and write neither file.
    EXPECT_EQ(game.app().match(Mode::Computer).numPlayers, 0);
    EXPECT_EQ(game.app().match(Mode::PassAndPlay).numPlayers, 0);
    EXPECT_FALSE(game.fileExists("DataA"));
    EXPECT_FALSE(game.fileExists("DataB"));
  }
}

// The match has a player count of 3 before the players screen opens, so the back key has a match
// to return to instead of the title screen.
TEST(NumPlayers, BackKeyFromAMatchReturnsToItUnchanged) {
  for (int option : {1, 2}) {
    SCOPED_TRACE(option);
    GameDriver game;
    if (option == 1) {
      game.app().match(Mode::Computer).numPlayers = 3;
      game.app().saveMatch(Mode::Computer);
    } else {
      game.app().match(Mode::PassAndPlay).numPlayers = 3;
      game.app().saveMatch(Mode::PassAndPlay);
    }
    // The saved file must not be written again.
    std::filesystem::remove(game.dataDir() / (option == 1 ? "DataA" : "DataB"));
    testing::forgetOpenedFromTitle(game);
    // The optional can be dereferenced here because the loop uses only options 1 and 2, which both
    // have a mode.
    game.app().navigate({Navigation::To::NewGame, *testing::modeOfOption(option)});
    ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);

    game.backKey();
    if (option == 1) {
      EXPECT_NE(game.layer<ComputerMatchLayer>(), nullptr);
      EXPECT_EQ(game.app().match(Mode::Computer).numPlayers, 3);
    } else {
      EXPECT_NE(game.layer<PassAndPlayLayer>(), nullptr);
      EXPECT_EQ(game.app().match(Mode::PassAndPlay).numPlayers, 3);
    }
    EXPECT_EQ(game.app().choosingPlayersFor(), std::nullopt);
    // The match's own file was removed above, so finding either file here would mean that opening
    // the screen or going back had saved.
    EXPECT_FALSE(game.fileExists("DataA"));
    EXPECT_FALSE(game.fileExists("DataB"));
  }
}

}  // namespace
}  // namespace crossrace
