// The board choice: each thumbnail stores its board, saves the settings and
// returns to the match it was opened from; the back key returns unchanged.

#include <gtest/gtest.h>

#include <string>

#include "app/game_store.h"
#include "engine/headless/test_driver.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/change_board_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Opens the board choice from a match of the mode (1 against the computer, 2
// pass-and-play), as the match's new-board button does.
void openFromMatch(GameDriver& game, int option) {
  game.app().match(Mode::Computer).numPlayers = 2;
  game.app().saveMatch(Mode::Computer);
  game.app().match(Mode::PassAndPlay).numPlayers = 2;
  game.app().saveMatch(Mode::PassAndPlay);
  game.app().navigate({Navigation::To::NewBoard, *testing::modeOfOption(option)});
}

bool showsMatch(GameDriver& game, int option) {
  return option == 1 ? game.layer<ComputerMatchLayer>() != nullptr
                     : game.layer<PassAndPlayLayer>() != nullptr;
}

struct BoardCase {
  const char* button;
  int board;
  int option;
};

const BoardCase kBoards[] = {
    {"Board1s.jpg", 1, 1},
    {"Board2s.jpg", 2, 2},
    {"Board3s.jpg", 3, 1},
    {"Board4s.jpg", 4, 1},
    {"Board5s.jpg", 5, 2},
    {"Board6s.jpg", 6, 2},
    // The board already chosen is saved and the match restarted all the same.
    {"Board6s.jpg", 6, 1},
    {"Board4s.jpg", 4, 2},
};

TEST(ChangeBoard, EachBoardIsStoredSavedAndTheMatchReturns) {
  for (const BoardCase& c : kBoards) {
    SCOPED_TRACE(std::string(c.button) + " from mode " + std::to_string(c.option));
    GameDriver game;
    openFromMatch(game, c.option);
    auto* layer = game.layer<ChangeBoardLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->title(), nullptr);
    EXPECT_EQ(layer->title()->getString(), "Choose A Board");
    EXPECT_FALSE(game.fileExists("DataS"));

    game.press(c.button);
    EXPECT_EQ(game.app().board(), c.board);
    EXPECT_EQ(firstLine(game.readFile("DataS")), std::to_string(c.board));
    EXPECT_EQ(game.readFile("DataS"), formatSettings(game.app().store().settings));
    EXPECT_EQ(game.app().choosingPlayersFor(), std::nullopt);
    EXPECT_TRUE(showsMatch(game, c.option));
    EXPECT_FALSE(
        eng::testing::spritesShowing(game.scene(), "Board" + std::to_string(c.board) + ".jpg")
            .empty());
  }
}

TEST(ChangeBoard, BackKeyReturnsToTheMatchWithoutSaving) {
  for (int option : {1, 2}) {
    SCOPED_TRACE(option);
    GameDriver game;
    openFromMatch(game, option);
    ASSERT_NE(game.layer<ChangeBoardLayer>(), nullptr);
    game.backKey();
    EXPECT_TRUE(showsMatch(game, option));
    EXPECT_EQ(game.app().board(), 6);
    EXPECT_EQ(game.app().choosingPlayersFor(), std::nullopt);
    EXPECT_FALSE(game.fileExists("DataS"));
  }
}

}  // namespace
}  // namespace crossrace
