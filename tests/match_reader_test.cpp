// What a screen reader hears in a match: the prompts told as keys, what
// each move would do, the key that says where everything stands, and one
// line per computer move, through the match's announcements.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/announcements.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

constexpr const char* kChooseKeys =
    "a token: the arrows or 1 to 4, then Enter; W says what each move does";

TEST(ReaderLine, PromptsAsKeysAndNothingTwice) {
  struct Case {
    Mode mode;
    const char* status;
    std::string heard;
  };
  const Case cases[] = {
      {Mode::Computer, "Shake device or tap 'Roll Dice' button", "Your turn: press Space to roll"},
      {Mode::PassAndPlay, "Green : Shake device or tap 'Roll Dice' button",
       "Green's turn: press Space to roll"},
      {Mode::Computer, "Touch one of your Token to Move", std::string("Choose ") + kChooseKeys},
      {Mode::PassAndPlay, "Red : Touch one of your Token to Move",
       std::string("Red, choose ") + kChooseKeys},
      // Said by the roll's, the move's and the cut's own words.
      {Mode::Computer, "Rolling dice for Yellow A.I", ""},
      {Mode::Computer, "Moving Red A.I's Token", ""},
      {Mode::PassAndPlay, "Moving Blue's Token", ""},
      {Mode::Computer, "Green A.I has cut one of your Token", ""},
      {Mode::PassAndPlay, "Yellow has cut one of Red's Token", ""},
      // A computer colour's turn that moves nothing is its own one line.
      {Mode::Computer, "Cannot move Green A.I's Token with Dice roll", ""},
      {Mode::Computer, "Cannot move Green A.I Token with Dice roll", ""},
      // A human's is said as it is, and so are the places.
      {Mode::Computer, "Cannot move your Token with Dice roll",
       "Cannot move your Token with Dice roll"},
      {Mode::PassAndPlay, "Cannot move Red's Token with Dice roll",
       "Cannot move Red's Token with Dice roll"},
      {Mode::Computer, "Green A.I is First. Game Continues", "Green A.I is First. Game Continues"},
      {Mode::Computer, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(readerLine(c.mode, c.status), c.heard) << c.status;
}

// Blue's token 2 on track square 13 (progress 5); Red's token 1 on track
// square 16 (progress 47), three squares on.
MatchState cutAhead(Pending pending, int steps) {
  MatchState state;
  state.numPlayers = 4;
  state.colour(Blue).progress = {0, 5, 55, 57};
  state.colour(Blue).pending = pending;
  state.colour(Blue).steps = steps;
  state.colour(Red).progress = {47, 0, 0, 0};
  return state;
}

TEST(MoveWords, WhereEachMoveWouldEndAndWhomItWouldCut) {
  struct Case {
    Pending pending;
    int steps;
    Move move;
    const char* words;
  };
  const Case cases[] = {
      {Pending::Steps, 3, {MoveKind::Steps, 2}, "token 2: to track square 16, cuts Red token 1"},
      {Pending::Steps, 2, {MoveKind::Steps, 2}, "token 2: to track square 15"},
      {Pending::Steps, 1, {MoveKind::Steps, 3}, "token 3: into the home lane, 1 from home"},
      {Pending::Steps, 2, {MoveKind::Steps, 3}, "token 3: home"},
      {Pending::Six, 2, {MoveKind::LeaveYard, 1}, "token 1: leaves the yard"},
      // Six squares on, and the second value still to play: no cut yet.
      {Pending::Six, 1, {MoveKind::SixMove, 2}, "token 2: to track square 19"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(moveWords(cutAhead(c.pending, c.steps), Blue, c.move), c.words) << c.words;
}

TEST(BoardWords, EveryTokenThenEveryMoveOfTheColourChoosing) {
  MatchState state = cutAhead(Pending::Steps, 3);
  state.numPlayers = 2;  // Blue and Green
  state.colour(Red).progress = {};
  state.colour(Green).progress = {0, 0, 4, 0};
  const std::vector<std::string> nobody = {
      "Blue: token 1 in the yard, token 2 on track square 13, token 3 in the home lane, 2 from "
      "home, token 4 home",
      "Green: token 1 in the yard, token 2 in the yard, token 3 on track square 38, token 4 in "
      "the yard"};
  EXPECT_EQ(boardWords(state, 0), nobody);
  std::vector<std::string> choosing = nobody;
  choosing.push_back("Blue plays a 3:");
  choosing.push_back("token 2: to track square 16");
  EXPECT_EQ(boardWords(state, Blue), choosing);
}

// ---- heard in a match ---------------------------------------------------------

MatchLayer* startHeard(GameDriver& game, Mode mode, int players, int current,
                       const std::array<std::array<int, 4>, 4>& progress = {}) {
  game.platform().recordAnnouncements = true;
  MatchState& record = game.app().match(mode);
  record.numPlayers = players;
  record.currentPlayer = current;
  for (int p = Blue; p <= Red; ++p) record.colours[idx(p)].progress = progress[idx(p)];
  game.app().startMatch(mode);
  if (mode == Mode::Computer) return game.layer<ComputerMatchLayer>();
  return game.layer<PassAndPlayLayer>();
}

bool heard(GameDriver& game, const std::string& line) {
  const auto& said = game.platform().announced;
  return std::find(said.begin(), said.end(), line) != said.end();
}

TEST(ReaderInAMatch, TheComputerMatchOpensWithWhoIsWho) {
  GameDriver game;
  ASSERT_NE(startHeard(game, Mode::Computer, 3, Blue), nullptr);
  const std::vector<std::string> expected = {"You are Blue; the computer plays Yellow and Green",
                                             "Your turn: press Space to roll"};
  EXPECT_EQ(game.platform().announced, expected);
}

// Yellow and Green each take a turn before Blue's: each move is one line,
// and nothing else of their turns is said.
TEST(ReaderInAMatch, OneLinePerComputerMove) {
  GameDriver game;
  // Yellow rolls a 3 (token 1 out), Green a 2 with every token in the yard.
  for (std::uint32_t v : {0u, 2u, 0u, 9u, 1u}) game.script().push(v);
  MatchLayer* layer = startHeard(game, Mode::Computer, 3, Yellow, {{{}, {10, 0, 0, 0}, {}, {}}});
  ASSERT_NE(layer, nullptr);
  for (int i = 0; i < 400 && !layer->input().roll.rollEnabled; ++i) game.advance(0.05);
  ASSERT_TRUE(layer->input().roll.rollEnabled);
  const std::vector<std::string> expected = {
      "You are Blue; the computer plays Yellow and Green",
      "Yellow rolled 3: token 1 moves 3, now on track square 8", "Green rolled 2 and cannot move",
      "Your turn: press Space to roll"};
  EXPECT_EQ(game.platform().announced, expected);
}

TEST(ReaderInAMatch, WSaysWhereEveryTokenStandsAndWhatEachMoveWouldDo) {
  GameDriver game;
  game.script().push(0);
  game.script().push(2);  // a 3
  MatchLayer* layer =
      startHeard(game, Mode::PassAndPlay, 2, Blue, {{{5, 0, 0, 0}, {}, {0, 0, 0, 0}, {}}});
  ASSERT_NE(layer, nullptr);
  game.key(eng::Key::W);
  EXPECT_TRUE(heard(game,
                    "Blue: token 1 on track square 13, token 2 in the yard, token 3 in the "
                    "yard, token 4 in the yard"));
  EXPECT_FALSE(heard(game, "Blue plays a 3:")) << "nothing to choose yet";
  game.key(eng::Key::Space);
  for (int i = 0; i < 400 && !layer->input().awaitingTouch[idx(Blue)]; ++i) game.advance(0.05);
  ASSERT_TRUE(layer->input().awaitingTouch[idx(Blue)]);
  game.key(eng::Key::W);
  EXPECT_TRUE(heard(game, "Blue plays a 3:"));
  EXPECT_TRUE(heard(game, "token 1: to track square 16"));
  // W leaves the choice to the player.
  EXPECT_TRUE(layer->input().awaitingTouch[idx(Blue)]);
}

}  // namespace
}  // namespace crossrace
