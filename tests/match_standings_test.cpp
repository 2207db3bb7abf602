// The standings of a match that has ended: the places worked out from the
// match and its tally, their words, and the panel a match shows over the
// board once it has ended, with its two ways on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_store.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "match/standings.h"
#include "menus/main_menu.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;
using Drawn = eng::HeadlessPlatform::Drawn;

MatchState matchOf(int players, const std::array<std::array<int, 4>, 4>& progress) {
  MatchState match;
  match.numPlayers = players;
  for (int p = Blue; p <= Red; ++p) {
    match.colour(p).progress = progress[idx(p)];
    match.colour(p).done = allHome(progress[idx(p)]);
    if (match.colour(p).done) ++match.finished;
  }
  return match;
}

constexpr std::array<int, 4> kHome = {57, 57, 57, 57};

TEST(StandingsRows, FinishersByPlaceThenTheRestByHowFarTheyGot) {
  struct Case {
    const char* name;
    MatchState match;
    std::array<int, 4> places;              // the tally's, by player - 1
    std::vector<std::pair<int, int>> rows;  // player, place, in order
  };
  const Case cases[] = {
      {"the human first; Red furthest on of the rest, Yellow and Green level",
       matchOf(4, {{kHome, {10, 0, 0, 0}, {0, 10, 0, 0}, {30, 0, 0, 0}}}),
       {1, 0, 0, 0},
       {{Blue, 1}, {Red, 2}, {Yellow, 3}, {Green, 4}}},
      {"three finished: the one left racing is last",
       matchOf(4, {{{57, 57, 57, 50}, kHome, kHome, kHome}}),
       {0, 1, 3, 2},
       {{Yellow, 1}, {Red, 2}, {Green, 3}, {Blue, 4}}},
      {"two players: Blue and Green only",
       matchOf(2, {{{5, 0, 0, 0}, {}, kHome, {}}}),
       {0, 0, 1, 0},
       {{Green, 1}, {Blue, 2}}},
      // Yellow and Green finished before the file was read back: they take
      // the places left free, in player order.
      {"places nobody counted",
       matchOf(4, {{{1, 0, 0, 0}, kHome, kHome, kHome}}),
       {0, 0, 0, 3},
       {{Yellow, 1}, {Green, 2}, {Red, 3}, {Blue, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchTally tally;
    tally.places = c.places;
    std::vector<std::pair<int, int>> got;
    for (const StandingsRow& row : standingsRows(c.match, tally)) {
      got.emplace_back(row.player, row.place);
      EXPECT_EQ(row.finished, c.match.colour(row.player).done) << row.player;
    }
    EXPECT_EQ(got, c.rows);
  }
}

TEST(StandingsText, WhoWonThePlacesAndTheFigures) {
  MatchTally tally;
  tally.turns = 84;
  tally.cuts = 1;
  tally.seconds = 2112.9;
  tally.places = {0, 0, 1, 0};
  const MatchState match = matchOf(2, {{{57, 57, 20, 0}, {}, kHome, {}}});
  const StandingsText computer = standingsText(Mode::Computer, match, tally);
  EXPECT_EQ(computer.title, "Green A.I won");
  EXPECT_EQ(computer.rows,
            (std::vector<std::string>{"1st  Green A.I  home", "2nd  Blue (you)  2 of 4 home"}));
  EXPECT_EQ(computer.figures, "84 turns, 1 cut, 35:12");
  EXPECT_EQ(standingsText(Mode::PassAndPlay, match, tally).title, "Green won");
  tally.places = {1, 0, 0, 0};
  EXPECT_EQ(standingsText(Mode::Computer, matchOf(2, {{kHome, {}, {}, {}}}), tally).title,
            "You won");
  tally.fromStart = false;
  tally.turns = 1;
  const StandingsText reopened = standingsText(Mode::Computer, match, tally);
  EXPECT_EQ(reopened.figures, "1 turn, 1 cut, 35:12");
  EXPECT_EQ(reopened.note, "counted since the match was reopened");
  EXPECT_EQ(reopened.lines().back(), reopened.note);
  EXPECT_TRUE(computer.note.empty());
}

TEST(StandingsText, LengthInMinutesAndSeconds) {
  EXPECT_EQ(lengthWords(0), "0:00");
  EXPECT_EQ(lengthWords(59.99), "0:59");
  EXPECT_EQ(lengthWords(61), "1:01");
  EXPECT_EQ(lengthWords(3723.5), "1:02:03");
  EXPECT_EQ(lengthWords(-1), "0:00");
}

// ---- at the end of a match ---------------------------------------------------

// A computer match of two in which Blue's fourth token is three from home:
// a roll of 3 and a touch end it.
struct EndingMatch {
  GameDriver game;
  ComputerMatchLayer* layer = nullptr;
  double played = 0;  // the time advanced since the scene started

  explicit EndingMatch(int players = 2) {
    game.platform().recordAnnouncements = true;
    MatchState& record = game.app().match(Mode::Computer);
    record.numPlayers = players;
    record.colour(Blue).progress = {57, 57, 57, 54};
    game.app().startMatch(Mode::Computer);
    layer = game.layer<ComputerMatchLayer>();
  }
  void advance(double seconds) {
    game.advance(seconds);
    played += seconds;
  }
  // Rolls, moves token 4 home and waits for the standings.
  bool finish() {
    game.script().push(0);
    game.script().push(2);  // a 3
    const eng::WorldTransform at = layer->diceItem(Blue)->worldTransform();
    game.tap({at.x, at.y});
    for (int i = 0; i < 200 && !layer->input().awaitingTouch[idx(Blue)]; ++i) advance(0.05);
    game.tap(layer->tokenSprite(Blue, 4)->getPosition());
    for (int i = 0; i < 400 && !layer->standings().shown(); ++i) advance(0.05);
    return layer->standings().shown();
  }
};

std::vector<Drawn> drawNow(GameDriver& game) {
  game.platform().recordDraws = true;
  game.director().drawFrame(true);
  return game.platform().lastFrame;
}

TEST(StandingsPanelTest, ShownOverTheBoardOnceThePlaceHasBeenShown) {
  EndingMatch m;
  ASSERT_NE(m.layer, nullptr);
  ASSERT_TRUE(m.finish());
  // The place's own status line stays as the rules left it.
  EXPECT_EQ(m.layer->statusText(), "You have won. Game is Over");
  const std::vector<std::string> expected = {"You won", "1st  Blue (you)  home",
                                             "2nd  Green A.I  0 of 4 home",
                                             "1 turn, 0 cuts, " + lengthWords(m.played)};
  EXPECT_EQ(m.layer->standings().texts(), expected);
  // The screen reader hears them, in that order, at the end.
  const auto& said = m.game.platform().announced;
  ASSERT_GE(said.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(said.end() - static_cast<std::ptrdiff_t>(expected.size()),
                                     said.end()),
            expected);
  // Drawn above every token.
  const std::vector<Drawn> frame = drawNow(m.game);
  std::size_t lastToken = 0, panel = frame.size();
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i].picture.find("Token.png") != std::string::npos) lastToken = i;
    if (frame[i].picture == "standingsPanel.png") panel = i;
  }
  ASSERT_LT(panel, frame.size());
  EXPECT_LT(lastToken, panel);
  // The time stopped with the match.
  const double length = m.game.app().tally(Mode::Computer).seconds;
  EXPECT_GT(length, m.played - 0.05 - 1e-9);
  EXPECT_LE(length, m.played + 1e-9);
  m.advance(30);
  EXPECT_EQ(m.game.app().tally(Mode::Computer).seconds, length);
}

// The panel is as tall as its lines: with fewer colours it loses their
// rows, and its margins and the space between its lines stay as they are
// with four.
TEST(StandingsPanelTest, SizedToItsLines) {
  struct Measures {
    std::size_t lines = 0;
    float top = 0, afterPlaces = 0, bottom = 0;  // in window pixels
  };
  const auto measure = [](int players) {
    EndingMatch m(players);
    Measures out;
    if (!m.finish()) return out;
    const std::vector<Drawn> frame = drawNow(m.game);
    const auto panel = std::find_if(frame.begin(), frame.end(), [](const Drawn& d) {
      return d.picture == "standingsPanel.png";
    });
    const auto again = std::find_if(frame.begin(), frame.end(),
                                    [](const Drawn& d) { return d.picture == "playAgain.png"; });
    if (panel == frame.end() || again == frame.end()) return out;
    // The panel's lines, top to bottom: who won, the places, the figures.
    std::vector<float> lines;
    for (const Drawn& d : frame)
      if (d.picture == "label" && std::abs(d.cx - panel->cx) < panel->w / 2 &&
          std::abs(d.cy - panel->cy) < panel->h / 2)
        lines.push_back(d.cy);
    std::sort(lines.begin(), lines.end(), std::greater<>());
    out.lines = lines.size();
    if (lines.size() < 3) return out;
    out.top = panel->cy + panel->h / 2 - lines.front();
    out.afterPlaces = lines[lines.size() - 2] - lines.back();
    out.bottom = again->cy - (panel->cy - panel->h / 2);
    return out;
  };
  const Measures four = measure(4);
  ASSERT_EQ(four.lines, 6u);
  for (int players : {2, 3}) {
    SCOPED_TRACE(players);
    const Measures fewer = measure(players);
    ASSERT_EQ(fewer.lines, static_cast<std::size_t>(players) + 2);
    EXPECT_NEAR(fewer.top, four.top, 0.5);
    EXPECT_NEAR(fewer.afterPlaces, four.afterPlaces, 0.5) << "no empty rows after the places";
    EXPECT_NEAR(fewer.bottom, four.bottom, 0.5);
  }
}

// Once the match is over there is no token to hint at: the Hint button is
// neither drawn, nor told to the reader, nor pressed by a touch, on the
// match that has just ended and on one opened after its end.
TEST(StandingsPanelTest, NoHintButtonOnceTheMatchIsOver) {
  auto hintShown = [](GameDriver& game) {
    const std::vector<Drawn> frame = drawNow(game);
    const bool drawn = std::any_of(frame.begin(), frame.end(),
                                   [](const Drawn& d) { return d.picture == "hint.png"; });
    const bool told = std::any_of(game.platform().buttons.begin(), game.platform().buttons.end(),
                                  [](const eng::ScreenButton& b) { return b.label == "Hint"; });
    return drawn || told;
  };
  EndingMatch m;
  ASSERT_NE(m.layer, nullptr);
  ASSERT_TRUE(hintShown(m.game)) << "the hint is there while the match goes on";
  ASSERT_TRUE(m.finish());
  EXPECT_FALSE(hintShown(m.game));
  const eng::WorldTransform at = m.layer->hintItem()->worldTransform();
  m.game.tap({at.x, at.y});
  EXPECT_EQ(m.layer->hintMark(), nullptr) << "a touch where the button was hints nothing";
  m.game.press("toTitle.png");
  m.game.app().startMatch(Mode::Computer);
  ASSERT_NE(m.game.layer<ComputerMatchLayer>(), nullptr);
  ASSERT_TRUE(m.game.layer<ComputerMatchLayer>()->standings().shown());
  EXPECT_FALSE(hintShown(m.game)) << "the ended match opened again";
}

// A keyboard player at the end: the first Enter shows the focus on Play
// Again, the standings' own first way on, not on the Menu above the board
// that a second Enter would press; Tab still reaches every button.
TEST(StandingsPanelTest, EnterAtTheEndShowsTheFocusOnPlayAgain) {
  EndingMatch m;
  ASSERT_TRUE(m.finish());
  m.game.key(eng::Key::Enter);
  ASSERT_NE(m.game.director().focusedItem(), nullptr);
  EXPECT_EQ(m.game.director().focusedItem(), m.layer->standings().playAgainItem());
  m.game.key(eng::Key::Tab);
  EXPECT_NE(m.game.director().focusedItem(), m.layer->standings().playAgainItem());
  m.game.key(eng::Key::Tab);
  m.game.key(eng::Key::Tab);
  m.game.key(eng::Key::Tab);
  m.game.key(eng::Key::Tab);
  m.game.key(eng::Key::Tab);
  EXPECT_EQ(m.game.director().focusedItem(), m.layer->standings().playAgainItem())
      << "round and round";
  m.game.director().clearFocus();
  m.game.key(eng::Key::Space);
  EXPECT_EQ(m.game.director().focusedItem(), m.layer->standings().playAgainItem());
  m.game.key(eng::Key::Enter);
  auto* again = m.game.layer<ComputerMatchLayer>();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, m.layer) << "Enter pressed Play Again";
}

TEST(StandingsPanelTest, PlayAgainStartsANewMatchOfTheSamePlayers) {
  EndingMatch m;
  ASSERT_TRUE(m.finish());
  m.game.press("playAgain.png");
  auto* again = m.game.layer<ComputerMatchLayer>();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, m.layer);
  const MatchState& record = m.game.app().match(Mode::Computer);
  EXPECT_EQ(record.numPlayers, 2);
  EXPECT_FALSE(record.isGameOver);
  EXPECT_EQ(record.colour(Blue).progress, (Progress{0, 0, 0, 0}));
  EXPECT_FALSE(again->standings().shown());
  EXPECT_TRUE(again->input().roll.rollEnabled);
  // The new match is written, and counted from its start.
  GameStore written;
  ASSERT_TRUE(readPlayWithAI(m.game.dataDir(), written));
  EXPECT_EQ(written.ai.numPlayers, 2);
  EXPECT_EQ(written.ai.colour(Blue).progress, (Progress{0, 0, 0, 0}));
  const MatchTally& tally = m.game.app().tally(Mode::Computer);
  EXPECT_TRUE(tally.fromStart);
  EXPECT_EQ(tally.turns, 1);
  EXPECT_EQ(tally.places, (std::array<int, 4>{}));
}

TEST(StandingsPanelTest, TitleGoesToTheTitleAndTheEndedMatchShowsItsStandingsAgain) {
  EndingMatch m;
  ASSERT_TRUE(m.finish());
  const std::vector<std::string> shown = m.layer->standings().texts();
  m.game.press("toTitle.png");
  ASSERT_NE(m.game.layer<MainMenu>(), nullptr);
  m.game.advance(5);  // time on the title is no time played
  m.game.app().startMatch(Mode::Computer);
  auto* back = m.game.layer<ComputerMatchLayer>();
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->standings().shown());
  EXPECT_EQ(back->standings().texts(), shown);
}

// Leaving a match and coming back counts its turn once and goes on timing
// it only while it is shown.
TEST(StandingsPanelTest, TheTallyGoesOnAcrossLeavingAndComingBack) {
  EndingMatch m;
  m.advance(2);
  m.game.press("menu.png");
  ASSERT_NE(m.game.layer<MainMenu>(), nullptr);
  m.game.advance(7);
  m.game.app().startMatch(Mode::Computer);
  m.layer = m.game.layer<ComputerMatchLayer>();
  ASSERT_NE(m.layer, nullptr);
  const double before = m.played;
  ASSERT_TRUE(m.finish());
  const MatchTally& tally = m.game.app().tally(Mode::Computer);
  EXPECT_EQ(tally.turns, 1);
  EXPECT_TRUE(tally.fromStart);
  EXPECT_GT(tally.seconds, m.played - 0.05 - 1e-9);
  EXPECT_GT(m.played, before);
}

// A match read back from its file was counted by nobody before.
TEST(StandingsPanelTest, AMatchReadFromItsFileIsCountedFromThere) {
  GameDriver game;
  MatchState& record = game.app().match(Mode::Computer);
  record.numPlayers = 2;
  record.colour(Blue).progress = {57, 57, 57, 54};
  ASSERT_TRUE(game.app().saveMatch(Mode::Computer));
  ASSERT_TRUE(game.app().readMatch(Mode::Computer));
  EXPECT_FALSE(game.app().tally(Mode::Computer).fromStart);
  resetToEmptyMatch(record);
  ASSERT_TRUE(game.app().saveMatch(Mode::Computer));
  ASSERT_TRUE(game.app().readMatch(Mode::Computer));
  EXPECT_TRUE(game.app().tally(Mode::Computer).fromStart) << "an empty match has not begun";
}

}  // namespace
}  // namespace crossrace
