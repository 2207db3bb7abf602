// The words a screen reader is told for each event of a match: the words
// alone, and what a match in play tells the reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "match/announcements.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/board_geometry.h"
#include "rules/turn_chain.h"
#include "rules/turns.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using K = MatchEvent::Kind;

TEST(EventWords, OneLinePerEvent) {
  struct Case {
    MatchEvent event;
    const char* words;
  };
  const Case cases[] = {
      {{K::TurnStart, Blue}, ""},
      {{K::FirstRoll, Blue, 6}, "Blue rolled 6"},
      {{K::SecondRoll, Red, 2}, "Red rolled 2"},
      {{K::Choice, Yellow, 0, 3}, "Yellow token 3 leaves the yard"},
      {{K::Choice, Green, 5, 1}, "Green token 1 moves 5"},
      {{K::Refused, Blue, 0, 4}, "Blue token 4 cannot move"},
      {{K::Cut, Blue, Red, 2}, "Blue cut Red token 2"},
      {{K::Cut, Yellow, Green, 4}, "Yellow cut Green token 4"},
      {{K::Cut, Red, Blue, 1}, "Red cut Blue token 1"},
      {{K::Finish, Green, 1}, "Green finished in place 1"},
      {{K::Message, 0, 0, 0, "Blue, roll the die"}, "Blue, roll the die"},
      {{K::Message, 0, 0, 0, ""}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eventWords(c.event), c.words) << static_cast<int>(c.event.kind);
}

// Squares are named by the shared track, so two colours' tokens on one
// square are heard on one square: Green's fourth square and Red's
// seventeenth are both track square 38.
TEST(StandingWords, WhereATokenStandsOnTheSharedTrack) {
  struct Case {
    int player, token, progress;
    const char* words;
  };
  const Case cases[] = {
      {Blue, 1, 0, "Blue token 1 is in the yard"},
      {Blue, 2, 1, "Blue token 2 is on track square 9, Blue's entry"},
      {Green, 3, 4, "Green token 3 is on track square 38"},
      {Red, 3, 17, "Red token 3 is on track square 38"},
      {Blue, 4, 14, "Blue token 4 is on track square 22, Red's entry"},
      {Yellow, 1, 5, "Yellow token 1 is on track square 52"},
      {Yellow, 2, 6, "Yellow token 2 is on track square 1"},
      {Red, 3, 51, "Red token 3 is on track square 20"},
      {Yellow, 4, 52, "Yellow token 4 is in the home lane, 5 from home"},
      {Green, 1, 56, "Green token 1 is in the home lane, 1 from home"},
      {Green, 2, 57, "Green token 2 is home"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(standingWords(c.player, c.token, c.progress), c.words) << c.progress;
}

TEST(ColourWord, NamesAndNothingElse) {
  EXPECT_STREQ(colourWord(Blue), "Blue");
  EXPECT_STREQ(colourWord(Yellow), "Yellow");
  EXPECT_STREQ(colourWord(Green), "Green");
  EXPECT_STREQ(colourWord(Red), "Red");
  // 0 and 5 lie just outside the four colours. The answer must be an empty string and not null,
  // which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(colourWord(0), "");
  EXPECT_STREQ(colourWord(5), "");
}

// A match in play, with a reader listening: `current` plays one turn, the
// human touching `token` whenever asked.
struct Turn {
  const char* name;
  Mode mode;
  int players;
  int current;
  std::array<std::array<int, 4>, 4> progress;
  std::vector<std::uint32_t> script;  // tumble order, then the value
  int token;
  std::vector<std::string> said;  // lines holding these, in this order, others between
};

void playTurn(const Turn& t) {
  SCOPED_TRACE(t.name);
  testing::GameDriver game;
  for (const std::uint32_t value : t.script) game.script().push(value);
  MatchState& record = game.app().match(t.mode);
  record.numPlayers = t.players;
  record.currentPlayer = t.current;
  for (int p = Blue; p <= Red; ++p) record.colours[idx(p)].progress = t.progress[idx(p)];
  game.platform().recordAnnouncements = true;
  game.app().startMatch(t.mode);
  MatchLayer* layer = t.mode == Mode::Computer
                          ? static_cast<MatchLayer*>(game.layer<ComputerMatchLayer>())
                          : static_cast<MatchLayer*>(game.layer<PassAndPlayLayer>());
  ASSERT_NE(layer, nullptr);
  if (!isComputerColour(t.mode, t.current)) {
    const eng::WorldTransform at = layer->diceItem(t.current)->worldTransform();
    game.tap({at.x, at.y});
  }
  for (int i = 0; i < 400 && layer->state().currentPlayer == t.current; ++i) {
    if (touchTaker(layer->state(), layer->input(), t.mode) == t.current)
      game.tap(layer->tokenSprite(t.current, t.token)->getPosition());
    else
      game.advance(game.nextEvent());
  }
  ASSERT_NE(layer->state().currentPlayer, t.current) << "the turn never ended";
  const std::vector<std::string>& said = game.platform().announced;
  auto from = said.begin();
  for (const std::string& words : t.said) {
    from = std::find_if(from, said.end(), [&](const std::string& line) {
      return line.find(words) != std::string::npos;
    });
    ASSERT_NE(from, said.end()) << "not said, or out of order: " << words;
  }
}

// The progress of `victim` on the square `mover` reaches at progress 8.
int under(int victim, int mover) {
  for (int q = 1; q <= kLastTrackProgress; ++q)
    if (trackSquare(victim, q) == trackSquare(mover, 8)) return q;
  return 0;
}

// The cutter and the colour cut are each named for what they are, whoever
// cuts whom; token 1 moves three squares from 5 onto token 2 of the other.
TEST(ReaderInPlay, ACutNamesTheCutterAndTheColourCut) {
  const auto cut = [](const char* name, Mode mode, int players, int mover, int victim) {
    Turn t{name, mode, players, mover, {}, {0, 2}, 1, {}};
    t.progress[idx(mover)] = {5, 0, 0, 0};
    t.progress[idx(victim)] = {0, under(victim, mover), 0, 0};
    const std::string m = colourWord(mover), v = colourWord(victim);
    // A human's move and cut are two lines; a computer's move is one.
    if (isComputerColour(mode, mover))
      t.said = {m + " rolled 3: token 1 moves 3, now " + placeWords(mover, 8) + ", cuts " + v +
                " token 2"};
    else
      t.said = {m + " token 1 moves 3", m + " cut " + v + " token 2"};
    return t;
  };
  for (const Turn& t : {cut("Blue cuts Yellow", Mode::PassAndPlay, 4, Blue, Yellow),
                        cut("Yellow cuts Red", Mode::PassAndPlay, 4, Yellow, Red),
                        cut("Red cuts Blue", Mode::PassAndPlay, 4, Red, Blue),
                        cut("the computer's Green cuts Blue", Mode::Computer, 2, Green, Blue)}) {
    ASSERT_NE(t.progress[idx(t.current)][0], 0);
    playTurn(t);
  }
}

// A token that leaves its yard stands on its entry square, and is spoken so
// once its move is over (a six, with every token in the yard, then the
// second roll).
TEST(ReaderInPlay, ATokenOnItsEntrySquareIsNotInTheYard) {
  const auto leave = [](const char* name, Mode mode, int players, int colour, int token) {
    const std::string who = std::string(colourWord(colour)) + " token " + std::to_string(token);
    return Turn{name, mode,   players, colour,
                {},   {0, 0}, token,   {who + " leaves the yard", standingWords(colour, token, 1)}};
  };
  for (const Turn& t : {leave("Yellow by touch", Mode::PassAndPlay, 4, Yellow, 3),
                        leave("Red by touch", Mode::PassAndPlay, 4, Red, 1),
                        leave("Blue against the computer", Mode::Computer, 2, Blue, 2)})
    playTurn(t);
}

}  // namespace
}  // namespace crossrace
