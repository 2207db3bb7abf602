// Building and restoring the match scenes from the store, their layout, and
// the in-game menu's copy of the match back into the store.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/test_driver.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/board_geometry.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

// The sixteen points at the end of a saved match file, token by token and
// colour by colour.
std::vector<BoardPoint> savedPoints(const std::string& text) {
  // Each line of the text must hold one number: std::stof throws on an empty or non-numeric line,
  // which fails the test that called.
  std::vector<float> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) values.push_back(std::stof(line));
  std::vector<BoardPoint> points;
  // A text with fewer than 32 numbers gives an empty vector, so callers check for sixteen points
  // before they index.
  if (values.size() < 32) return points;
  // Counting back from the end skips whatever precedes the points, so the length of that part does
  // not matter here. Two numbers make a point and four points make a colour: token 2 of Green is
  // point 2 * 4 + 1 = 9.
  for (std::size_t i = values.size() - 32; i < values.size(); i += 2)
    points.push_back({values[i], values[i + 1]});
  return points;
}

// Gives the store's own match by reference, not a copy. What a test writes here before start() is
// what the scene restores, and a reference kept from before shows what a later save copied back.
MatchState& record(GameDriver& game, Mode mode) {
  return mode == Mode::Computer ? game.app().match(Mode::Computer)
                                : game.app().match(Mode::PassAndPlay);
}

// Opens the mode's scene from the store, so the record must be filled in first. The result is the
// running layer, seen through the base class both modes share; callers assert that it is not null.
// Once the scene is left the pointer must be fetched again.
MatchLayer* start(GameDriver& game, Mode mode) {
  if (mode == Mode::Computer) {
    game.app().startMatch(Mode::Computer);
    return game.layer<ComputerMatchLayer>();
  }
  game.app().startMatch(Mode::PassAndPlay);
  return game.layer<PassAndPlayLayer>();
}

// The driver's scripted random source (its own accessor is not usable yet).
eng::ScriptedRandom& script(GameDriver& game) {
  // The cast is to a reference, so a driver with another kind of random source would throw
  // std::bad_cast here instead of yielding a null pointer.
  return dynamic_cast<eng::ScriptedRandom&>(game.random());
}

const char* modeName(Mode mode) {
  return mode == Mode::Computer ? "computer" : "pass-and-play";
}

// ---- which elements a restored scene shows ----------------------------------

TEST(MatchRestoreTest, TokensNamePicturesAndRollButtonsPerMode) {
  for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    for (int players : {2, 3, 4}) {
      SCOPED_TRACE(std::string(modeName(mode)) + " " + std::to_string(players));
      // A new driver for each combination keeps the store and files of one match from reaching the
      // next.
      GameDriver game;
      record(game, mode).numPlayers = players;
      MatchLayer* layer = start(game, mode);
      ASSERT_NE(layer, nullptr);
      for (int player = Blue; player <= Red; ++player) {
        // Colours outside the match still have their four token sprites; they are hidden, not
        // missing, so the lookup below can be dereferenced for all four colours.
        const bool shown = plays(players, player);
        for (int t = 1; t <= 4; ++t)
          EXPECT_EQ(layer->tokenSprite(player, t)->isVisible(), shown) << player << " " << t;
      }
      // The cast doubles as a check of the mode: it must succeed for the computer match and give
      // null for pass-and-play.
      auto* ai = dynamic_cast<ComputerMatchLayer*>(layer);
      if (mode == Mode::Computer) {
        ASSERT_NE(ai, nullptr);
        const char* names[] = {"yellowAI.png", "greenAI.png", "redAI.png"};
        for (int player = Yellow; player <= Red; ++player) {
          ASSERT_NE(ai->namePicture(player), nullptr);
          // Yellow is player 2 and the first computer colour, hence the offset of 2: Green, player
          // 3, takes names[1], "greenAI.png".
          EXPECT_EQ(ai->namePicture(player)->file(), names[player - 2]);
          // Only the computer colours that take part wear their badge.
          EXPECT_EQ(ai->namePicture(player)->isShown(), plays(players, player));
        }
        // Blue is the one human in a computer match, so the other three colours get no roll button
        // at all.
        EXPECT_NE(layer->diceItem(Blue), nullptr);
        for (int player = Yellow; player <= Red; ++player)
          EXPECT_EQ(layer->diceItem(player), nullptr);
      } else {
        EXPECT_EQ(ai, nullptr);
        EXPECT_TRUE(eng::testing::spritesShowing(game.scene(), "yellowAI.png").empty());
        const char* files[] = {"rollDiceBlue.jpg", "rollDiceYellow.jpg", "rollDiceGreen.jpg",
                               "rollDiceRed.jpg"};
        // In pass-and-play all four roll buttons exist even with two players. Whether one is
        // offered is a matter of its menu, checked further down.
        for (int player = Blue; player <= Red; ++player) {
          ASSERT_NE(layer->diceItem(player), nullptr);
          EXPECT_EQ(layer->diceItem(player)->normalFile(), files[idx(player)]);
          EXPECT_EQ(layer->diceItem(player)->pressedFile(), files[idx(player)]);
        }
      }
      // A new match starts with Blue's prompt: only Blue's button is offered.
      for (int player = Blue; player <= Red; ++player) {
        eng::Menu* menu = layer->diceMenu(player);
        // Computer colours have no button and may have no menu either, so a null menu is passed
        // over, not counted as a failure.
        if (!menu) continue;
        EXPECT_EQ(menu->isVisible(), player == Blue);
        EXPECT_EQ(menu->isEnabled(), player == Blue);
      }
      EXPECT_TRUE(layer->input().roll.rollEnabled);
    }
  }
}

// Checks the geometry and the placed sprites against figures worked out by hand. The second window
// is 1.5 times as wide and 1.6 times as high as the first, so x values grow by 1.5 and y values by
// 1.6: a cell goes from 32 by 32 to 48 by 51.2, and Blue's button from (85, 195) to (127.5, 312).
// The touch radius follows the width, 24 * 1.5 = 36.
TEST(MatchRestoreTest, LayoutFollowsTheWindow) {
  const struct {
    float w, h;
    double scaleX, scaleY, boardScaleY, cellWidth, cellHeight, centreY, radius, statusY;
    std::array<eng::Point, 4> safe;
    eng::Point blueButton;
  } cases[] = {
      {480,
       800,
       1,
       1,
       1,
       32,
       32,
       412,
       24,
       146,
       {{{176, 188}, {16, 476}, {304, 636}, {464, 348}}},
       {85, 195}},
      {720,
       1280,
       1.5,
       1.6,
       1.6,
       48,
       51.2,
       659.2,
       36,
       233.6,
       {{{264, 300.8f}, {24, 761.6f}, {456, 1017.6f}, {696, 556.8f}}},
       {127.5f, 312}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w));
    GameDriver game({.width = c.w, .height = c.h});
    // With four players Red takes part, so the Red token measured below belongs to a colour in the
    // match.
    game.app().match(Mode::Computer).numPlayers = 4;
    MatchLayer* layer = start(game, Mode::Computer);
    ASSERT_NE(layer, nullptr);
    const BoardGeometry& g = layer->geometry();
    EXPECT_DOUBLE_EQ(g.scaleX, c.scaleX);
    EXPECT_DOUBLE_EQ(g.scaleY, c.scaleY);
    EXPECT_DOUBLE_EQ(g.boardScaleY, c.boardScaleY);
    EXPECT_DOUBLE_EQ(g.cellWidth, c.cellWidth);
    EXPECT_NEAR(g.cellHeight, c.cellHeight, 1e-9);
    EXPECT_NEAR(g.boardCentreY, c.centreY, 1e-9);
    EXPECT_DOUBLE_EQ(g.touchRadius, c.radius);
    // The font size is the same in both windows; the label grows through its scale instead.
    EXPECT_EQ(layer->fontSize(), 22);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(g.safePoints()[i].x, c.safe[i].x) << i;
      EXPECT_FLOAT_EQ(g.safePoints()[i].y, c.safe[i].y) << i;
    }
    // The safe points are the board points of the entry squares exactly.
    EXPECT_EQ(g.safePoints(),
              (std::array<BoardPoint, 4>{g.grid(9), g.grid(22), g.grid(35), g.grid(48)}));
    eng::Label* status = layer->statusLabel();
    ASSERT_NE(status, nullptr);
    EXPECT_FLOAT_EQ(status->getPosition().x, c.w / 2);
    EXPECT_NEAR(status->getPosition().y, c.statusY, 1e-3);
    EXPECT_DOUBLE_EQ(status->getScaleX(), c.scaleX);
    // The label uses the horizontal scale on both axes, so its letters keep their proportions: 1.5
    // by 1.5 in the larger window, although the vertical scale there is 1.6.
    EXPECT_DOUBLE_EQ(status->getScaleY(), c.scaleX);
    EXPECT_EQ(status->font(), "Arial");
    EXPECT_FLOAT_EQ(status->pointSize(), 22);
    // The board is centred a little above the middle of the window: 0.515 * 800 = 412, the same
    // height as boardCentreY in the table.
    EXPECT_NEAR(layer->boardSprite()->getPosition().y, 0.515 * c.h, 1e-3);
    EXPECT_DOUBLE_EQ(layer->boardSprite()->getScaleY(), c.boardScaleY);
    EXPECT_DOUBLE_EQ(layer->tokenSprite(Red, 2)->getScaleY(), c.boardScaleY);
    EXPECT_DOUBLE_EQ(layer->tokenSprite(Red, 2)->getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(layer->diceItem(Blue)->getPosition().x, c.blueButton.x);
    EXPECT_FLOAT_EQ(layer->diceItem(Blue)->getPosition().y, c.blueButton.y);
    EXPECT_DOUBLE_EQ(layer->diceItem(Blue)->getScaleY(), c.scaleY);
  }
}

// Boards 1 to 6 have a picture each, and the background changes for boards 3 and 4 only. Numbers
// outside that range, tried here with 0 and 9, fall back to the look of board 6.
TEST(MatchRestoreTest, BackgroundAndBoardPictureByBoardNumber) {
  const struct {
    int board;
    const char* background;
    const char* picture;
  } cases[] = {{1, "BlackA.jpg", "Board1.jpg"}, {2, "BlackA.jpg", "Board2.jpg"},
               {3, "GreyA.jpg", "Board3.jpg"},  {4, "BrownA.jpg", "Board4.jpg"},
               {5, "BlackA.jpg", "Board5.jpg"}, {6, "BlackA.jpg", "Board6.jpg"},
               {0, "BlackA.jpg", "Board6.jpg"}, {9, "BlackA.jpg", "Board6.jpg"}};
  for (const auto& c : cases) {
    for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
      Settings settings;
      settings.currentBoard = c.board;
      // The board number reaches the app through its settings file, which therefore has to be in
      // place when the driver is built.
      GameDriver game({.files = {{"DataS", formatSettings(settings)}}});
      record(game, mode).numPlayers = 2;
      MatchLayer* layer = start(game, mode);
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(layer->backgroundSprite()->file(), c.background) << c.board;
      EXPECT_EQ(layer->boardSprite()->file(), c.picture) << c.board;
    }
  }
}

TEST(MatchRestoreTest, TokensStandOnTheirProgressInEveryWindow) {
  for (const eng::Size win : {eng::Size{480, 800}, eng::Size{720, 1280}}) {
    for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
      GameDriver game({.width = win.width, .height = win.height});
      MatchState& r = record(game, mode);
      r.numPlayers = 4;
      // One row per colour, one entry per token. The values run from 0 to 57, the progress of a
      // token that has finished, and include neighbours such as 5 and 6, 18 and 19 or 51 and 52
      // across the rows.
      const std::array<std::array<int, 4>, 4> progress = {
          {{0, 1, 44, 57}, {5, 6, 0, 52}, {18, 19, 51, 0}, {31, 32, 56, 3}}};
      for (int player = Blue; player <= Red; ++player)
        r.colours[idx(player)].progress = progress[idx(player)];
      MatchLayer* layer = start(game, mode);
      ASSERT_NE(layer, nullptr);
      // The expected points come from a geometry built from the window size alone, not from the
      // layer's own, so a layer that used the wrong size would be caught.
      const BoardGeometry g(win.width, win.height);
      for (int player = Blue; player <= Red; ++player)
        for (int t = 1; t <= 4; ++t)
          EXPECT_EQ(layer->tokenSprite(player, t)->getPosition(),
                    g.progressPoint(player, t, progress[idx(player)][idx(t)]))
              << player << " " << t << " at " << win.width;
    }
  }
}

// Which restored matches start a turn and how.
TEST(MatchRestoreTest, StartOfPlay) {
  // Nothing means no prompt and no die, Prompt means a human may roll, and ComputerRolls means a
  // die is already rolling when the scene opens.
  enum Start { Nothing, Prompt, ComputerRolls };
  // Play starts only while at least two colours of the match are unfinished. With four players and
  // Yellow and Green done, Blue and Red remain and Red rolls; with three players the same two
  // being done leaves Blue alone, since Red is not in the match, and nothing starts. The
  // two-player cases pair Blue with Green. In the computer match the game-over flag stops play
  // even when no colour is done.
  const struct {
    Mode mode;
    int players;
    std::array<bool, 4> done;
    bool gameOver;
    int current;
    Start start;
    const char* text;
  } cases[] = {
      {Mode::Computer,
       4,
       {false, false, false, false},
       false,
       1,
       Prompt,
       "Shake device or tap 'Roll Dice' button"},
      {Mode::Computer,
       4,
       {false, false, false, false},
       false,
       3,
       ComputerRolls,
       "Rolling dice for Green A.I"},
      {Mode::Computer, 4, {false, false, false, false}, true, 1, Nothing, ""},
      {Mode::Computer,
       4,
       {false, true, true, false},
       false,
       4,
       ComputerRolls,
       "Rolling dice for Red A.I"},
      {Mode::Computer, 4, {false, true, true, true}, false, 1, Nothing, ""},
      {Mode::Computer,
       3,
       {false, true, false, false},
       false,
       1,
       Prompt,
       "Shake device or tap 'Roll Dice' button"},
      {Mode::Computer, 3, {false, true, true, false}, false, 1, Nothing, ""},
      {Mode::Computer, 2, {false, false, true, false}, false, 1, Nothing, ""},
      {Mode::PassAndPlay,
       4,
       {true, false, true, false},
       false,
       2,
       Prompt,
       "Yellow : Shake device or tap 'Roll Dice' button"},
      {Mode::PassAndPlay, 4, {true, true, true, false}, false, 4, Nothing, ""},
      {Mode::PassAndPlay,
       3,
       {false, false, false, false},
       false,
       3,
       Prompt,
       "Green : Shake device or tap 'Roll Dice' button"},
      {Mode::PassAndPlay,
       3,
       {false, true, false, false},
       false,
       1,
       Prompt,
       "Blue : Shake device or tap 'Roll Dice' button"},
      {Mode::PassAndPlay, 3, {false, true, true, false}, false, 1, Nothing, ""},
      {Mode::PassAndPlay,
       2,
       {false, false, false, false},
       false,
       3,
       Prompt,
       "Green : Shake device or tap 'Roll Dice' button"},
      {Mode::PassAndPlay, 2, {true, false, false, false}, false, 3, Nothing, ""},
      // The game-over flag belongs to the computer match only.
      {Mode::PassAndPlay,
       4,
       {false, false, false, false},
       true,
       1,
       Prompt,
       "Blue : Shake device or tap 'Roll Dice' button"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(modeName(c.mode)) + " players " + std::to_string(c.players) +
                 " current " + std::to_string(c.current) + " over " + std::to_string(c.gameOver));
    GameDriver game;
    MatchState& r = record(game, c.mode);
    r.numPlayers = c.players;
    r.currentPlayer = c.current;
    int winner = 0;
    for (int player = Blue; player <= Red; ++player) {
      r.colours[idx(player)].done = c.done[idx(player)];
      if (c.done[idx(player)]) {
        // A done colour has all four tokens at 57, so the flag and the progress tell the same
        // story.
        r.colours[idx(player)].progress = {57, 57, 57, 57};
        ++winner;
      }
    }
    // The count of done colours is stored along with the flags, and the restored layer must report
    // the same number.
    r.finished = winner;
    // The flag goes into the computer match's record in both modes, so the last case can show that
    // a pass-and-play match starts regardless of it.
    game.app().match(Mode::Computer).isGameOver = c.gameOver;
    MatchLayer* layer = start(game, c.mode);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->state().finished, winner);
    EXPECT_EQ(layer->state().currentPlayer, c.current);
    EXPECT_EQ(layer->statusText(), c.text);
    EXPECT_EQ(layer->input().roll.rollEnabled, c.start == Prompt);
    // No time has passed since the start, so the die must be there from the moment the scene opens
    // on a computer colour's turn.
    EXPECT_EQ(layer->rollingDie() != nullptr, c.start == ComputerRolls);
    if (c.mode == Mode::Computer) {
      EXPECT_EQ(dynamic_cast<ComputerMatchLayer*>(layer)->isGameOver(), c.gameOver);
    }
    if (c.start == Prompt) {
      eng::Menu* menu = layer->diceMenu(c.current);
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(menu->isVisible());
      EXPECT_TRUE(menu->isEnabled());
    }
    if (c.start == Nothing) {
      // Nothing runs and nothing runs later either.
      game.advance(60);
      EXPECT_EQ(layer->rollingDie(), nullptr);
      EXPECT_EQ(layer->statusText(), "");
      for (int player = Blue; player <= Red; ++player)
        if (eng::Menu* menu = layer->diceMenu(player)) {
          EXPECT_FALSE(menu->isVisible());
        }
    }
  }
}

// A restored match begins at the start of a turn: whose turn it is and the tokens' progress carry
// over, while dice value, steps, pending action, selected token and touch waiting all begin empty.
TEST(MatchRestoreTest, RestoreClearsTheTurnFields) {
  GameDriver game;
  MatchState& r = game.app().match(Mode::PassAndPlay);
  r.numPlayers = 4;
  r.currentPlayer = 2;
  r.colours[1].progress = {12, 0, 0, 3};
  MatchLayer* layer = start(game, Mode::PassAndPlay);
  ASSERT_NE(layer, nullptr);
  const MatchState& s = layer->state();
  EXPECT_EQ(s.diceValue, 0);
  EXPECT_EQ(s.stepsLeft, 0);
  EXPECT_FALSE(layer->input().roll.shakeArmed);
  EXPECT_DOUBLE_EQ(layer->input().roll.shakeThreshold, 1.5);
  // The empty braces give an array of false values: no colour is waiting for a touch.
  EXPECT_EQ(layer->input().awaitingTouch, (std::array<bool, kColours>{}));
  for (const ColourState& c : s.colours) {
    EXPECT_EQ(c.pending, Pending::None);
    EXPECT_EQ(c.steps, 0);
    EXPECT_EQ(c.selectedToken, 0);
  }
  // Clearing the turn must not touch progress: Yellow, at index 1 of the store's colours, keeps
  // its 12, 0, 0, 3.
  EXPECT_EQ(s.colour(Yellow).progress, (std::array<int, 4>{12, 0, 0, 3}));
  EXPECT_TRUE(layer->isTouchEnabled());
  EXPECT_TRUE(layer->isKeypadEnabled());
  EXPECT_TRUE(layer->isAccelerometerEnabled());
}

// ---- the in-game menu -------------------------------------------------------

// Puts a recognisable match in the layer: progress and sprites agree.
void scribble(MatchLayer* layer) {
  MatchState& s = layer->state();
  // Player 3 differs from Blue, with whom a new match starts, so a copy that skipped this field
  // would show. Green is also the one done colour, which agrees with finished being 1, and it
  // takes part with two, three or four players.
  s.currentPlayer = 3;
  s.finished = 1;
  for (int player = Blue; player <= Red; ++player) {
    ColourState& c = s.colour(player);
    c.done = player == Green;
    for (int t = 1; t <= 4; ++t) {
      // Each unfinished token gets a value of its own: Blue's first is 10 * 1 + 1 = 11 and Red's
      // fourth 10 * 4 + 4 = 44. Tokens or colours mixed up in the copy would therefore be noticed.
      c.progress[idx(t)] = player == Green ? 57 : 10 * t + player;
      // The sprites are moved along with the state, because the save test compares drawn positions
      // with the saved points.
      layer->tokenSprite(player, t)->setPosition(
          layer->progressPoint(player, t, c.progress[idx(t)]));
    }
  }
}

TEST(MatchMenuTest, CopyLeavesAbsentColoursAsTheyWere) {
  for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    for (int players : {2, 3, 4}) {
      SCOPED_TRACE(std::string(modeName(mode)) + " " + std::to_string(players));
      GameDriver game;
      MatchState& r = record(game, mode);
      r.numPlayers = players;
      // scribble() fills all four colours of the layer, absent ones too. These values differ from
      // what it writes, so a copy that failed to skip an absent colour would replace them and
      // break the comparison below.
      const ColourState untouched{.progress = {1, 2, 3, 4}, .done = true, .steps = 5};
      for (int player = Blue; player <= Red; ++player)
        if (!plays(players, player)) r.colours[idx(player)] = untouched;
      MatchLayer* layer = start(game, mode);
      ASSERT_NE(layer, nullptr);
      scribble(layer);
      game.press("saveGame.png");
      EXPECT_NE(game.layer<MatchLayer>(), nullptr) << "save keeps the match running";
      // r still refers to the store's record, so these checks see what the save button copied
      // there from the layer.
      EXPECT_EQ(r.currentPlayer, 3);
      EXPECT_EQ(r.finished, 1);
      for (int player = Blue; player <= Red; ++player) {
        const ColourState& saved = r.colours[idx(player)];
        if (!plays(players, player)) {
          EXPECT_EQ(saved, untouched) << player;
          continue;
        }
        EXPECT_EQ(saved.done, player == Green);
        for (int t = 1; t <= 4; ++t)
          EXPECT_EQ(saved.progress[idx(t)], layer->state().colour(player).progress[idx(t)]);
      }
      // The save wrote the mode's file with exactly the store's match, and
      // its points are where the tokens of the colours in the match are
      // drawn at rest.
      const std::string file = mode == Mode::Computer ? "DataA" : "DataB";
      const std::string text = game.readFile(file);
      // The text is formatted from the record after the copy, for a 480 by 800 window, so the
      // driver's default window has to have that size.
      EXPECT_EQ(text, mode == Mode::Computer ? formatPlayWithAI(r, {480, 800})
                                             : formatMultiAuto(r, {480, 800}));
      const std::vector<BoardPoint> points = savedPoints(text);
      ASSERT_EQ(points.size(), 16u);
      for (int player = Blue; player <= Red; ++player) {
        // Absent colours are left out since their points need not match the sprites: the record
        // keeps progress 1 to 4 for them, while scribble() moved their hidden tokens elsewhere.
        if (!plays(players, player)) continue;
        for (int t = 1; t <= 4; ++t)
          EXPECT_EQ(layer->tokenSprite(player, t)->getPosition(), points[idx(player) * 4 + idx(t)])
              << player << " " << t;
      }
      EXPECT_EQ(game.app().choosingPlayersFor(), std::nullopt);
    }
  }
}

// Four ways out of the scene, each of which must copy the match into the store yet leave both save
// files unwritten. The back key has no picture to press, so its button is null and the driver's
// key call is used instead.
TEST(MatchMenuTest, LeavingCopiesWithoutWriting) {
  enum Way { Back, BackKey, NewGame, NewBoard };
  const struct {
    Way way;
    const char* button;
  } ways[] = {
      {Back, "menu.png"}, {BackKey, nullptr}, {NewGame, "newGame.png"}, {NewBoard, "newBoard.png"}};
  for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    for (const auto& w : ways) {
      SCOPED_TRACE(std::string(modeName(mode)) + " " + std::to_string(w.way));
      GameDriver game;
      record(game, mode).numPlayers = 4;
      MatchLayer* layer = start(game, mode);
      ASSERT_NE(layer, nullptr);
      scribble(layer);
      if (w.button)
        game.press(w.button);
      else
        game.backKey();
      // The scene is gone by now, so the layer pointer is not used again; the store is what gets
      // checked.
      EXPECT_EQ(game.layer<ComputerMatchLayer>(), nullptr);
      EXPECT_EQ(game.layer<PassAndPlayLayer>(), nullptr);
      EXPECT_FALSE(game.fileExists("DataA"));
      EXPECT_FALSE(game.fileExists("DataB"));
      const MatchState& r = record(game, mode);
      EXPECT_EQ(r.currentPlayer, 3);
      // Index 3 twice is Red's fourth token, which scribble() set to 10 * 4 + 4 = 44.
      EXPECT_EQ(r.colours[3].progress[3], 44);
      // New game and new board lead on to choosing players for the mode just left, option 1 or 2.
      // The menu button and the back key use option 0 instead.
      const int option = mode == Mode::Computer ? 1 : 2;
      EXPECT_EQ(game.app().choosingPlayersFor(),
                testing::modeOfOption((w.way == NewGame || w.way == NewBoard) ? option : 0));
    }
  }
}

// Interrupts a move between two squares. The state runs ahead of the picture: progress becomes 11
// as the step begins, while the sprite is still sliding from 10. Both the file and the store must
// follow the progress.
TEST(MatchMenuTest, MidMoveCopyRestoresOnTheProgressPoint) {
  GameDriver game;
  game.app().match(Mode::Computer).numPlayers = 2;
  game.app().match(Mode::Computer).colours[0].progress = {10, 0, 0, 0};
  MatchLayer* layer = start(game, Mode::Computer);
  ASSERT_NE(layer, nullptr);
  layer->tokenSprite(Blue, 1)->setPosition(layer->progressPoint(Blue, 1, 10));
  // The scripted values have to be queued before the press that uses them. The second is the face
  // counted from zero, so 3 gives a 4.
  script(game).push({0, 3});  // tumble order, then a 4
  game.press("rollDiceBlue.jpg");
  // Long enough for the roll to end; the assertion on the status text confirms that the game now
  // waits for a token to be touched.
  game.advance(1.4);
  ASSERT_EQ(layer->statusText(), "Touch one of your Token to Move");
  game.tap(layer->tokenSprite(Blue, 1)->getPosition());
  game.advance(0.1 + 0.25);  // first step taken, sprite half-way along its slide
  const eng::Point between = layer->tokenSprite(Blue, 1)->getPosition();
  // These three assertions secure the set-up: without a sprite truly off both squares, the checks
  // after the save would prove nothing.
  ASSERT_EQ(layer->state().colour(Blue).progress[0], 11);
  ASSERT_NE(between, layer->progressPoint(Blue, 1, 11));
  ASSERT_NE(between, layer->progressPoint(Blue, 1, 10));
  // A save now writes the point of the progress, not the sprite between
  // two squares: the only reader, the restore, places tokens by progress.
  game.press("saveGame.png");
  const std::vector<BoardPoint> points = savedPoints(game.readFile("DataA"));
  ASSERT_EQ(points.size(), 16u);
  // The first saved point belongs to Blue's token 1, and it is that of square 11, not the sprite's
  // position.
  EXPECT_EQ(layer->progressPoint(Blue, 1, 11), points[0]);
  game.press("menu.png");
  EXPECT_EQ(game.app().match(Mode::Computer).colours[0].progress[0], 11);
  game.app().startMatch(Mode::Computer);
  // Leaving ended the earlier scene, so the layer is fetched anew before its tokens are looked at.
  layer = game.layer<ComputerMatchLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->tokenSprite(Blue, 1)->getPosition(), layer->progressPoint(Blue, 1, 11));
  // The rest of the move is dropped: one of the four steps was taken, the token stays at 11
  // instead of going on to 14, and Blue is asked to roll again.
  EXPECT_EQ(layer->statusText(), "Shake device or tap 'Roll Dice' button");
}

}  // namespace
}  // namespace crossrace
