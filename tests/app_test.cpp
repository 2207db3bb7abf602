// The application object: start-up from the saved files, the sound and
// vibration gates, pause and resume, a re-created surface, and every change of
// screen with its navigation flags.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/game_app.h"
#include "app/game_store.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/change_board_scene.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "menus/settings_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;
using testing::GameOptions;

// Which screen is showing, by the type of the running scene's layer.
std::string screen(GameDriver& game) {
  // The tests compare these names as text, so they must match the screen names in the tables below
  // exactly. With none of the known layers showing, the result is "none", which fails a comparison
  // instead of following a null layer.
  if (game.layer<MainMenu>()) return "title";
  if (game.layer<NumPlayersLayer>()) return "players";
  if (game.layer<SettingsLayer>()) return "settings";
  if (game.layer<ChangeBoardLayer>()) return "boards";
  if (game.layer<ComputerMatchLayer>()) return "computer match";
  if (game.layer<PassAndPlayLayer>()) return "pass-and-play match";
  return "none";
}

// Text of a computer match as the app would save it, for a 480 by 800 window. The arguments are
// not checked, so the start-up cases can also build files that must be refused, such as 5 players,
// current player 7 or a score of 58.
std::string aiMatchText(int players, int current, int blueScore1) {
  MatchState m;
  resetToEmptyMatch(m);
  m.numPlayers = players;
  m.currentPlayer = current;
  m.colours[0].progress[0] = blueScore1;
  return formatPlayWithAI(m, {480, 800});
}

// The pass-and-play counterpart; everything but the number of players stays as the reset leaves
// it.
std::string multiAutoText(int players) {
  MatchState m;
  resetToEmptyMatch(m);
  m.numPlayers = players;
  return formatMultiAuto(m, {480, 800});
}

// These defaults are the base for the other tests: a case whose file is refused is expected to
// show the same values, such as board 6 and music off.
TEST(AppStartup, WithNoFilesTheDefaultsHoldAndTheTitleScreenShows) {
  GameDriver game;
  GameApp& app = game.app();
  EXPECT_EQ(screen(game), "title");
  EXPECT_TRUE(app.setting(Setting::Vibrate));
  EXPECT_FALSE(app.setting(Setting::Music));
  EXPECT_TRUE(app.setting(Setting::DiceSound));
  EXPECT_TRUE(app.setting(Setting::StepSound));
  EXPECT_TRUE(app.setting(Setting::CutSound));
  EXPECT_EQ(app.board(), 6);
  EXPECT_EQ(app.store().vibrateDuration, 750);
  EXPECT_TRUE(app.store().fromMain);
  EXPECT_EQ(app.choosingPlayersFor(), std::nullopt);
  EXPECT_EQ(app.match(Mode::Computer).numPlayers, 0);
  EXPECT_EQ(app.match(Mode::PassAndPlay).numPlayers, 0);
  // Both empty matches would be saved with every token on its yard slot.
  const std::string ai = formatPlayWithAI(app.match(Mode::Computer), app.store().winSize);
  EXPECT_NE(ai.find("\n0\n71.000000\n245.000000\n120.000000\n245.000000\n"), std::string::npos);
  // The tail is 23 characters long: two numbers of 10 characters and three line feeds. The leading
  // line feed makes sure 120.000000 is a whole line and not the end of a longer number.
  const std::string multi = formatMultiAuto(app.match(Mode::PassAndPlay), app.store().winSize);
  EXPECT_EQ(multi.substr(multi.size() - 23), "\n120.000000\n531.000000\n");
  EXPECT_TRUE(game.platform().music.empty());
  // The whole list is compared, so the order counts, and the piano music must not be among the
  // preloaded sounds.
  EXPECT_EQ(game.platform().preloaded,
            (std::vector<std::string>{"dice.mp3", "tokenMove.mp3", "tokenCut.mp3"}));
  EXPECT_FALSE(game.fileExists("DataS")) << "start-up writes nothing";
  EXPECT_DOUBLE_EQ(game.director().getAnimationInterval(), 1.0 / 60.0);
}

// One start: the files put in place before the app runs, and what it must hold afterwards. A
// player count of 0 means that no match was loaded for that mode.
struct StartupCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;
  int board;
  bool music;
  int aiPlayers;
  int multiPlayers;
};

// A damaged file is dropped as a whole: "3\nx\n..." leaves the board at 6 although its first line
// could be read. The third line of DataS is the music switch. Matches are checked for range, while
// the board is not, so 9 comes through unchanged.
TEST(AppStartup, EachFileOverwritesOnlyWhatItHoldsAndDamagedFilesAreSkipped) {
  const StartupCase cases[] = {
      {"settings alone", {{"DataS", "3\n2\n1\n1\n1\n1\n"}}, 3, true, 0, 0},
      {"computer match alone", {{"DataA", aiMatchText(3, 2, 5)}}, 6, false, 3, 0},
      {"pass-and-play alone", {{"DataB", multiAutoText(4)}}, 6, false, 0, 4},
      {"all three",
       {{"DataS", "2\n1\n0\n1\n1\n1\n"},
        {"DataA", aiMatchText(2, 1, 0)},
        {"DataB", multiAutoText(3)}},
       2,
       false,
       2,
       3},
      {"settings not a number", {{"DataS", "3\nx\n1\n1\n1\n1\n"}}, 6, false, 0, 0},
      {"settings cut short", {{"DataS", "3\n1\n1"}}, 6, false, 0, 0},
      {"settings without the final line feed", {{"DataS", "3\n0\n1\n1\n1\n0"}}, 3, true, 0, 0},
      {"match with 5 players", {{"DataA", aiMatchText(5, 1, 0)}}, 6, false, 0, 0},
      {"match with current player 7", {{"DataA", aiMatchText(4, 7, 0)}}, 6, false, 0, 0},
      {"match with a score of 58", {{"DataA", aiMatchText(4, 1, 58)}}, 6, false, 0, 0},
      {"pass-and-play cut in half", {{"DataB", multiAutoText(4).substr(0, 100)}}, 6, false, 0, 0},
      {"empty files", {{"DataS", ""}, {"DataA", ""}, {"DataB", ""}}, 6, false, 0, 0},
      {"board 9 is read as it stands", {{"DataS", "9\n1\n0\n1\n1\n1\n"}}, 9, false, 0, 0},
  };
  // Each case gets a driver of its own, so no files, settings or music calls carry over from the
  // case before.
  for (const auto& c : cases) {
    GameDriver game({.files = c.files});
    GameApp& app = game.app();
    EXPECT_EQ(app.board(), c.board) << c.what;
    EXPECT_EQ(app.setting(Setting::Music), c.music) << c.what;
    EXPECT_EQ(app.match(Mode::Computer).numPlayers, c.aiPlayers) << c.what;
    EXPECT_EQ(app.match(Mode::PassAndPlay).numPlayers, c.multiPlayers) << c.what;
    EXPECT_EQ(screen(game), "title") << c.what;
    // Music that is on starts before the title screen, and only then.
    EXPECT_EQ(game.platform().music.size(), c.music ? 1u : 0u) << c.what;
    // This holds for refused files too: a damaged or empty file stays on disk exactly as it was
    // found.
    for (const auto& [name, content] : c.files)
      EXPECT_EQ(game.readFile(name), content)
          << c.what << ": a file is never rewritten at start-up";
  }
}

// A stored number of players other than 0 makes the play button skip the players screen. The score
// written to colours[0] is read back through colour(1), as colour() counts from 1.
TEST(AppStartup, AStoredMatchOpensFromTheTitleScreenAsSaved) {
  GameDriver game({.files = {{"DataA", aiMatchText(3, 1, 12)}}});
  game.press("playAI.jpg");
  ASSERT_EQ(screen(game), "computer match");
  auto* layer = game.layer<ComputerMatchLayer>();
  EXPECT_EQ(layer->state().numPlayers, 3);
  EXPECT_EQ(layer->state().colour(1).progress[0], 12);
}

// One dice roll asks for both a sound and a vibration, and each setting blocks only its own half.
// All four combinations are tried, so a gate that looks at the wrong setting fails in the mixed
// rows.
TEST(AppSounds, DiceSoundAndVibrationHaveSeparateGates) {
  struct Case {
    bool sound, vibrate;
    std::size_t effects, vibrations;
  } cases[] = {{true, true, 1, 1}, {false, true, 0, 1}, {true, false, 1, 0}, {false, false, 0, 0}};
  for (const auto& c : cases) {
    GameDriver game;
    game.app().setSetting(Setting::DiceSound, c.sound);
    game.app().setSetting(Setting::Vibrate, c.vibrate);
    game.app().play(Sound::DiceRoll);
    EXPECT_EQ(game.platform().effects.size(), c.effects);
    ASSERT_EQ(game.platform().vibrations.size(), c.vibrations);
    // The size was asserted just above, so the first element exists whenever one is expected. 750
    // is the default duration from the store.
    if (c.vibrations) {
      EXPECT_EQ(game.platform().vibrations[0], 750);
    }
  }
}

// Four sounds are asked for, but only the two before the switches go off may be recorded. Vibrate
// is on by default, so the empty list shows that these sounds do not ask for a vibration, not that
// the gate held one back.
TEST(AppSounds, StepAndCutSoundsFollowTheirSettingsAndNeverVibrate) {
  GameDriver game;
  GameApp& app = game.app();
  app.play(Sound::TokenMove);
  app.play(Sound::TokenCut);
  app.setSetting(Setting::StepSound, false);
  app.setSetting(Setting::CutSound, false);
  app.play(Sound::TokenMove);
  app.play(Sound::TokenCut);
  EXPECT_EQ(game.platform().effects, (std::vector<std::string>{"tokenMove.mp3", "tokenCut.mp3"}));
  EXPECT_TRUE(game.platform().vibrations.empty());
}

// Changing the setting acts at once, with no separate call to play. The exact list also rules out
// a second start or stop.
TEST(AppSounds, PianoMusicStartsAndStops) {
  GameDriver game;
  game.app().setSetting(Setting::Music, true);
  EXPECT_TRUE(game.app().setting(Setting::Music));
  game.app().setSetting(Setting::Music, false);
  EXPECT_FALSE(game.app().setting(Setting::Music));
  EXPECT_EQ(game.platform().music, (std::vector<std::string>{"play piano.mp3 loop", "stop"}));
}

TEST(AppLifecycle, PauseAndResumeTheDirectorAndTheMusicOnlyWhenItIsOn) {
  for (bool music : {false, true}) {
    // The two texts differ only in the third line, the music switch.
    GameDriver game({.files = {{"DataS", music ? "6\n1\n1\n1\n1\n1\n" : "6\n1\n0\n1\n1\n1\n"}}});
    // With music on, start-up has already recorded its start, so the list is emptied to leave only
    // what pause and resume add.
    game.platform().music.clear();
    game.pause();
    EXPECT_TRUE(game.director().isPaused());
    game.resume();
    EXPECT_FALSE(game.director().isPaused());
    const std::vector<std::string> expected =
        music ? std::vector<std::string>{"pause", "resume"} : std::vector<std::string>{};
    EXPECT_EQ(game.platform().music, expected);
  }
}

TEST(AppLifecycle, ASecondSurfaceKeepsTheSceneAndTheStore) {
  GameDriver game;
  GameApp* app = &game.app();
  // This value is set in memory only, so finding it again after the new surface shows that the
  // store was kept and not built afresh.
  app->match(Mode::Computer).currentPlayer = 3;
  eng::Scene* scene = game.scene();
  game.surfaceRecreated();
  EXPECT_EQ(GameApp::sharedApp(), app);
  // The pointers are compared: an equal but newly built scene would not do.
  EXPECT_EQ(game.scene(), scene);
  EXPECT_EQ(game.app().match(Mode::Computer).currentPlayer, 3);
  EXPECT_EQ(game.platform().restores, 1);
  EXPECT_EQ(game.notifications, (std::vector<std::string>{"event_come_to_foreground"}));
}

// --- navigation ------------------------------------------------------------------

struct Step {
  // One action and the state expected right after it. The flags are part of the expectation
  // because they decide where a later back key leads.
  const char* what;
  std::function<void(GameDriver&)> act;
  std::string screen;
  bool fromMain;
  int fromPlayOption;  // 0 none, 1 against the computer, 2 pass-and-play
};

// All steps act on the same game, so each starts from the state the last one left and their order
// matters. A failed check does not stop the walk, so one wrong turn can show up in later steps
// too.
void runSteps(GameDriver& game, const std::vector<Step>& steps) {
  for (const auto& step : steps) {
    step.act(game);
    EXPECT_EQ(screen(game), step.screen) << step.what;
    EXPECT_EQ(game.app().store().fromMain, step.fromMain) << step.what;
    EXPECT_EQ(game.app().choosingPlayersFor(), testing::modeOfOption(step.fromPlayOption))
        << step.what;
  }
}

// The title's play buttons set fromMain again after a back key has cleared it, whereas opening the
// settings leaves it false.
TEST(AppNavigation, FirstRunPlayThenBackReturnsToTheTitleAndClearsBothFlags) {
  GameDriver game;
  runSteps(
      game,
      {
          {"play against the computer", [](GameDriver& g) { g.press("playAI.jpg"); }, "players",
           true, 1},
          {"back key", [](GameDriver& g) { g.backKey(); }, "title", false, 0},
          {"pass and play", [](GameDriver& g) { g.press("multiAuto.jpg"); }, "players", true, 2},
          {"back key", [](GameDriver& g) { g.backKey(); }, "title", false, 0},
          {"settings", [](GameDriver& g) { g.press("settings.jpg"); }, "settings", false, 0},
          {"settings back key", [](GameDriver& g) { g.backKey(); }, "title", false, 0},
      });
  // Backing out must not leave a half-started match: with a count above 0 the next press of play
  // would open the match instead of the players screen.
  EXPECT_EQ(game.app().match(Mode::Computer).numPlayers, 0);
}

// The button twoAI.png makes a match of 3 players. Choosing clears both the title's flag and the
// noted mode before the match shows.
TEST(AppNavigation, ChoosingANumberStartsANewMatchAndWritesItsFile) {
  GameDriver game;
  runSteps(game, {
                     {"play", [](GameDriver& g) { g.press("playAI.jpg"); }, "players", true, 1},
                     {"three players", [](GameDriver& g) { g.press("twoAI.png"); },
                      "computer match", false, 0},
                 });
  EXPECT_EQ(game.app().match(Mode::Computer).numPlayers, 3);
  // The expected text is built here and not with aiMatchText, because that helper sets the current
  // player and a score, while a new match must hold what the reset gives.
  EXPECT_EQ(game.readFile("DataA"), [&] {
    MatchState m;
    resetToEmptyMatch(m);
    m.numPlayers = 3;
    return formatPlayWithAI(m, {480, 800});
  }());
}

TEST(AppNavigation, NewGameBackKeyGoesToTheTitleUntilANumberHasBeenChosenThisRun) {
  // The match opens straight from the title screen, so fromMain is still set
  // from start-up: the back key of the number screen leads to the title.
  GameDriver game({.files = {{"DataA", aiMatchText(2, 1, 0)}}});
  // The first back key clears fromMain. Opening the stored match from the title does not set it
  // again, so the second back key finds it false and returns to the match of the noted mode.
  runSteps(game,
           {
               {"play", [](GameDriver& g) { g.press("playAI.jpg"); }, "computer match", true, 0},
               {"new game", [](GameDriver& g) { g.press("newGame.png"); }, "players", true, 1},
               {"back key", [](GameDriver& g) { g.backKey(); }, "title", false, 0},
               {"play", [](GameDriver& g) { g.press("playAI.jpg"); }, "computer match", false, 0},
               {"new game", [](GameDriver& g) { g.press("newGame.png"); }, "players", false, 1},
               {"back key returns to the match", [](GameDriver& g) { g.backKey(); },
                "computer match", false, 0},
           });
}

// While the boards show, choosingPlayersFor holds the mode of the match to return to, and it is
// empty again afterwards. Both ways out are walked, the back key and a chosen board, and neither
// touches fromMain.
TEST(AppNavigation, NewBoardReturnsToTheMatchOfItsMode) {
  struct Case {
    const char* play;
    std::string match;
    int option;
  } cases[] = {{"playAI.jpg", "computer match", 1}, {"multiAuto.jpg", "pass-and-play match", 2}};
  for (const auto& c : cases) {
    // Both modes have a stored match, so a return to the wrong one would open a real screen and be
    // caught by its name.
    GameDriver game({.files = {{"DataA", aiMatchText(4, 1, 0)}, {"DataB", multiAutoText(4)}}});
    runSteps(
        game,
        {
            {"play", [&](GameDriver& g) { g.press(c.play); }, c.match, true, 0},
            {"new board", [](GameDriver& g) { g.press("newBoard.png"); }, "boards", true, c.option},
            {"back key", [](GameDriver& g) { g.backKey(); }, c.match, true, 0},
            {"new board", [](GameDriver& g) { g.press("newBoard.png"); }, "boards", true, c.option},
            {"board 4", [](GameDriver& g) { g.press("Board4s.jpg"); }, c.match, true, 0},
        });
    EXPECT_EQ(game.app().board(), 4);
    // Only the first line is compared, the board; the other settings do not matter here.
    EXPECT_EQ(game.readFile("DataS").substr(0, 2), "4\n");
  }
}

// Unlike the back key of the players screen, leaving a match keeps fromMain as it was, so it is
// still true from start-up after both rounds.
TEST(AppNavigation, BackFromAMatchLeadsToTheTitleAndWritesNothing) {
  GameDriver game({.files = {{"DataB", multiAutoText(2)}}});
  const std::string before = game.readFile("DataB");
  runSteps(
      game,
      {
          {"play", [](GameDriver& g) { g.press("multiAuto.jpg"); }, "pass-and-play match", true, 0},
          {"menu button", [](GameDriver& g) { g.press("menu.png"); }, "title", true, 0},
          {"play", [](GameDriver& g) { g.press("multiAuto.jpg"); }, "pass-and-play match", true, 0},
          {"back key", [](GameDriver& g) { g.backKey(); }, "title", true, 0},
      });
  EXPECT_EQ(game.readFile("DataB"), before);
  EXPECT_FALSE(game.fileExists("DataS"));
}

// The screens are reached through navigate directly, which allows combinations that the buttons do
// not easily give. For example, {true, 1} leads to the title with the back key but to the computer
// match once a number is chosen.
TEST(AppNavigation, LeavingThePlayersScreenFollowsItsFlags) {
  struct Case {
    bool fromMain;  // opened from the title screen
    int option;     // the match it was opened for, 0 for none
    bool back;      // the back key, or a number chosen
    std::string screen;
  } cases[] = {
      {true, 1, true, "title"},
      {true, 2, true, "title"},
      {true, 1, false, "computer match"},  // choosing clears the title's note first
      {false, 1, true, "computer match"},
      {false, 2, true, "pass-and-play match"},
      {false, 0, true, "settings"},  // nothing happens: the running screen stays
      {false, 1, false, "computer match"},
      {false, 2, false, "pass-and-play match"},
      {false, 0, false, "settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromMain) + " " + std::to_string(c.option) + " " +
                 std::to_string(c.back));
    GameDriver game;
    GameApp& app = game.app();
    app.match(Mode::Computer).numPlayers = 2;
    app.match(Mode::PassAndPlay).numPlayers = 2;
    // fromMain is true after start-up, so only the false rows have to change it.
    if (!c.fromMain) testing::forgetOpenedFromTitle(game);
    const std::optional<Mode> mode = testing::modeOfOption(c.option);
    if (mode) {
      app.navigate({Navigation::To::NewGame, *mode});
    } else {
      // With no mode there is no players screen to open, so the settings are shown instead; still
      // seeing them afterwards proves that nothing happened.
      app.navigate({Navigation::To::Settings});
    }
    if (c.back) {
      app.navigate({Navigation::To::PlayersBack});
    } else {
      // A mode has to be passed even when none was noted. The rows with option 0 still expect the
      // settings, so the passed mode alone must not open a match.
      app.navigate({Navigation::To::PlayersChosen, mode.value_or(Mode::PassAndPlay), 3});
    }
    EXPECT_EQ(screen(game), c.screen);
    // Both notes must be cleared in every row, even where the screen does not change; otherwise a
    // later back key would follow an old one.
    EXPECT_EQ(app.choosingPlayersFor(), std::nullopt);
    EXPECT_FALSE(app.store().fromMain);
  }
}

}  // namespace
}  // namespace crossrace
