// Scripted play: hand-made positions, exact random values and the virtual
// clock, through the real roll button, shake and touch paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/board_geometry.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;
using K = MatchEvent::Kind;

eng::ScriptedRandom& script(GameDriver& game) {
  return dynamic_cast<eng::ScriptedRandom&>(game.random());
}

struct Timed {
  double at;
  MatchEvent event;
};

// A match under test: the store is prepared, then the scene starts; events
// are recorded with the virtual time at which they happened.
class Match {
 public:
  explicit Match(Mode mode, int players = 4) : mode_(mode) { record().numPlayers = players; }

  MatchState& record() {
    return mode_ == Mode::Computer ? game.app().match(Mode::Computer)
                                   : game.app().match(Mode::PassAndPlay);
  }
  void setProgress(int player, std::array<int, 4> progress) {
    record().colours[idx(player)].progress = progress;
  }
  // The values drawn from now on, in order.
  void draws(const std::vector<std::uint32_t>& values) {
    for (std::uint32_t v : values) script(game).push(v);
  }

  MatchLayer* start() {
    if (mode_ == Mode::Computer) {
      game.app().startMatch(Mode::Computer);
      layer = game.layer<ComputerMatchLayer>();
    } else {
      game.app().startMatch(Mode::PassAndPlay);
      layer = game.layer<PassAndPlayLayer>();
    }
    return layer;
  }
  // Starts and records from then on; what the set-up itself did (its turn
  // start, a computer's throw) is not among the events.
  MatchLayer* startRecording() {
    start();
    layer->setListener([this](const MatchEvent& e) { events.push_back({now, e}); });
    return layer;
  }

  // Moves the clock on by `seconds`, stopping at every event on the way.
  void run(double seconds) {
    const double end = now + seconds;
    while (true) {
      const double next = game.nextEvent();
      if (std::isinf(next) || now + next > end + 1e-9) break;
      now += next;
      game.advance(next);
    }
    if (end > now) game.advance(end - now);
    now = end;
  }

  void pressRoll(int player) {
    const eng::WorldTransform at = layer->diceItem(player)->worldTransform();
    game.tap({at.x, at.y});
  }
  void touchToken(int player, int token) {
    game.tap(layer->tokenSprite(player, token)->getPosition());
  }

  // Time of the n-th event of the kind (and player, when given); -1 if none.
  double timeOf(K kind, int player = 0, int n = 1) const {
    for (const Timed& t : events)
      if (t.event.kind == kind && (player == 0 || t.event.player == player) && --n == 0)
        return t.at;
    return -1;
  }
  int count(K kind, int player = 0) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Timed& t) {
      return t.event.kind == kind && (player == 0 || t.event.player == player);
    }));
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const Timed& t : events)
      if (t.event.kind == K::Message) out.emplace_back(t.event.text);
    return out;
  }
  int effects(const std::string& file) {
    const auto& e = game.platform().effects;
    return static_cast<int>(std::count(e.begin(), e.end(), file));
  }
  ColourState& colour(int player) { return layer->state().colour(player); }
  bool asked(int player) const { return layer->input().awaitingTouch[idx(player)]; }
  eng::Point pointOf(int player, int token) {
    return layer->progressPoint(player, token, colour(player).progress[idx(token)]);
  }

  GameDriver game;
  MatchLayer* layer = nullptr;
  std::vector<Timed> events;
  double now = 0;

 private:
  Mode mode_;
};

// Draws for a first roll of a colour with a token out: tumble order, value.
std::vector<std::uint32_t> rollOf(int value) {
  return {0, static_cast<std::uint32_t>(value - 1)};
}

// ---- a six and then a 2 with every token in the yard ------------------------

TEST(MatchPlayTest, SixThenTwoFromTheYard) {
  const struct {
    Mode mode;
    int player;
    int entry;
  } cases[] = {
      {Mode::Computer, Blue, 9}, {Mode::Computer, Red, 22}, {Mode::PassAndPlay, Green, 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    Match m(c.mode);
    m.record().currentPlayer = c.player;
    // Tumble order (mod 3 first), then 0 mod 10 is a six outright; the
    // second roll's tumble order, then 1 mod 3 is a 2.
    m.draws(std::vector<std::uint32_t>{0, 0, 2, 1});
    MatchLayer* layer = m.startRecording();
    ASSERT_NE(layer, nullptr);
    const bool human = c.mode == Mode::PassAndPlay || c.player == Blue;
    const double toss = c.mode == Mode::Computer ? 0.7 : 1.5;
    const double back = c.mode == Mode::Computer ? 0.7 : 1.0;
    if (human) {
      EXPECT_TRUE(layer->input().roll.rollEnabled);
      m.pressRoll(c.player);
    }
    EXPECT_FALSE(layer->input().roll.rollEnabled);
    EXPECT_EQ(m.effects("dice.mp3"), 1);
    EXPECT_EQ(m.game.platform().vibrations, (std::vector<std::int64_t>{750}));
    ASSERT_NE(layer->rollingDie(), nullptr);
    EXPECT_EQ(layer->rollingDie()->file(), "ca.png");  // order 1 starts on "ca.png"
    m.run(toss + back);
    EXPECT_NEAR(m.timeOf(K::FirstRoll), toss, 1e-9);
    EXPECT_EQ(layer->state().diceValue, 6);
    EXPECT_EQ(m.colour(c.player).pending, Pending::Six);
    ASSERT_NE(layer->rollingDie(), nullptr) << "the second die is in the air";
    EXPECT_EQ(layer->rollingDie()->file(), "cb.png");  // order 3 starts on "cb.png"
    m.run(toss + back);
    EXPECT_NEAR(m.timeOf(K::SecondRoll), 2 * toss + back, 1e-9);
    EXPECT_EQ(layer->state().diceValue, 2);
    EXPECT_EQ(m.colour(c.player).steps, 2);
    ASSERT_NE(layer->dieFace(), nullptr);
    EXPECT_EQ(layer->dieFace()->file(), "2.jpg");
    const double chosen = 2 * (toss + back);
    if (human) {
      EXPECT_TRUE(m.asked(c.player));
      m.touchToken(c.player, 1);
    }
    EXPECT_EQ(m.colour(c.player).progress[0], 1);
    const eng::Point entry = toEngine(layer->geometry().grid(c.entry));
    m.run(1.25 - 0.01);
    EXPECT_NE(layer->tokenSprite(c.player, 1)->getPosition(), entry);
    m.run(0.01);
    EXPECT_EQ(layer->tokenSprite(c.player, 1)->getPosition(), entry) << "out in 1.25 s";
    EXPECT_EQ(m.colour(c.player).pending, Pending::Steps);
    if (human) {
      EXPECT_TRUE(m.asked(c.player));
      m.touchToken(c.player, 1);
    }
    m.run(2 * 0.6);
    EXPECT_EQ(m.colour(c.player).progress, (std::array<int, 4>{3, 0, 0, 0}));
    EXPECT_EQ(layer->tokenSprite(c.player, 1)->getPosition(), m.pointOf(c.player, 1));
    EXPECT_NEAR(m.timeOf(K::TurnStart, 0, 1), chosen + 1.25 + 1.2, 1e-9);
    EXPECT_EQ(m.effects("tokenMove.mp3"), 3);
    // Only a computer colour rolls at once when its turn comes.
    EXPECT_EQ(m.effects("dice.mp3"), c.mode == Mode::Computer && c.player == Blue ? 3 : 2);
  }
}

// ---- capture -----------------------------------------------------------------

// Progress of `player` standing on the same square as `other` at `progress`.
int sameSquare(int player, int other, int progress) {
  for (int q = 1; q <= 51; ++q)
    if (trackSquare(player, q) == trackSquare(other, progress)) return q;
  return 0;
}

TEST(MatchPlayTest, TwoTokensOfOneColourAreCutOneCycleApart) {
  for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    Match m(mode);
    m.setProgress(Blue, {10, 0, 0, 0});
    const int q = sameSquare(Green, Blue, 13);
    m.setProgress(Green, {q, q, 0, 0});
    m.draws(rollOf(3));
    MatchLayer* layer = m.startRecording();
    ASSERT_NE(layer, nullptr);
    m.pressRoll(Blue);
    m.run(mode == Mode::Computer ? 1.4 : 2.5);
    const double chosen = m.now;
    m.touchToken(Blue, 1);
    const double cycle = mode == Mode::Computer ? 1.75 : 2.25;
    m.run(3 * 0.6 + 2 * cycle);
    const double first = m.timeOf(K::Cut);
    EXPECT_NEAR(first, chosen + 3 * 0.6, 1e-9);
    EXPECT_NEAR(m.timeOf(K::Cut, 0, 2), first + cycle, 1e-9);
    EXPECT_NEAR(m.timeOf(K::TurnStart), first + 2 * cycle, 1e-9);
    ASSERT_EQ(m.count(K::Cut), 2);
    const char* text = mode == Mode::Computer ? "You have cut one of Green A.I's Token"
                                              : "Blue has cut one of Green's Token";
    const auto msgs = m.messages();
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), text), 2);
    EXPECT_EQ(m.effects("tokenCut.mp3"), 2);
    EXPECT_EQ(m.colour(Green).progress, (std::array<int, 4>{0, 0, 0, 0}));
    for (int t = 1; t <= 2; ++t)
      EXPECT_EQ(layer->tokenSprite(Green, t)->getPosition(), layer->geometry().yardSlot(Green, t));
    EXPECT_EQ(layer->state().currentPlayer, Yellow) << "a cut gives no extra roll";
  }
}

TEST(MatchPlayTest, TokensOfTwoColoursAreCutInScanOrder) {
  Match m(Mode::Computer);
  m.setProgress(Blue, {10, 0, 0, 0});
  m.setProgress(Yellow, {0, 0, sameSquare(Yellow, Blue, 13), 0});
  m.setProgress(Green, {0, 0, 0, sameSquare(Green, Blue, 13)});
  m.draws(rollOf(3));
  MatchLayer* layer = m.startRecording();
  ASSERT_NE(layer, nullptr);
  m.pressRoll(Blue);
  m.run(1.4);
  m.touchToken(Blue, 1);
  m.run(10);
  std::vector<std::pair<int, int>> cuts;
  for (const Timed& t : m.events)
    if (t.event.kind == K::Cut) cuts.emplace_back(t.event.value, t.event.token);
  EXPECT_EQ(cuts, (std::vector<std::pair<int, int>>{{Green, 4}, {Yellow, 3}}));
  EXPECT_NEAR(m.timeOf(K::Cut, 0, 2) - m.timeOf(K::Cut), 1.75, 1e-9);
}

TEST(MatchPlayTest, TokensOnEntrySquaresAreNeverCut) {
  Match m(Mode::PassAndPlay);
  // Blue lands on Red's entry square 22, where a Red and a Yellow token stand.
  const int blueOn22 = sameSquare(Blue, Red, 1);
  m.setProgress(Blue, {blueOn22 - 2, 0, 0, 0});
  m.setProgress(Red, {1, 0, 0, 0});
  m.setProgress(Yellow, {sameSquare(Yellow, Red, 1), 0, 0, 0});
  m.draws(rollOf(2));
  MatchLayer* layer = m.startRecording();
  ASSERT_NE(layer, nullptr);
  m.pressRoll(Blue);
  m.run(2.5);
  m.touchToken(Blue, 1);
  m.run(5);
  EXPECT_EQ(m.count(K::Cut), 0);
  EXPECT_EQ(m.colour(Blue).progress[0], blueOn22);
  EXPECT_EQ(m.colour(Red).progress[0], 1);
  EXPECT_EQ(m.count(K::TurnStart, Yellow), 1);
}

TEST(MatchPlayTest, TheComputerAimsAtTheHumanFirstAndTakesTheHighestCandidate) {
  // Opponent tokens are placed on the squares of the given Red progress
  // values (0: the token stays in its yard); Red then rolls a 3.
  const struct {
    std::array<int, 4> red;
    std::array<int, 2> blueOn, yellowOn;
    int moves, victim;
  } cases[] = {
      {{10, 0, 20, 0}, {23, 0}, {13, 0}, 3, Blue},  // token 1 could cut Yellow, token 3 the human
      {{0, 10, 0, 30}, {13, 33}, {0, 0}, 4, Blue},  // tokens 2 and 4 both reach the human
      {{10, 0, 0, 0}, {0, 0}, {13, 0}, 1, Yellow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    Match m(Mode::Computer);
    m.record().currentPlayer = Red;
    m.setProgress(Red, c.red);
    const auto place = [](int opponent, std::array<int, 2> on) {
      std::array<int, 4> progress{};
      for (std::size_t i = 0; i < 2; ++i)
        if (on[i]) progress[i] = sameSquare(opponent, Red, on[i]);
      return progress;
    };
    m.setProgress(Blue, place(Blue, c.blueOn));
    m.setProgress(Yellow, place(Yellow, c.yellowOn));
    m.draws(rollOf(3));
    MatchLayer* layer = m.startRecording();
    ASSERT_NE(layer, nullptr);
    m.run(1.4 + 3 * 0.6);
    std::vector<int> moved, victims;
    for (const Timed& t : m.events) {
      if (t.event.kind == K::Choice) moved.push_back(t.event.token);
      if (t.event.kind == K::Cut) victims.push_back(t.event.value);
    }
    EXPECT_EQ(moved, std::vector<int>{c.moves});
    EXPECT_EQ(victims, std::vector<int>{c.victim});
  }
}

// ---- finishing ---------------------------------------------------------------

TEST(MatchPlayTest, FourthTokenHomeEndsTheComputerMatchWithoutACaptureCheck) {
  Match m(Mode::Computer);
  m.setProgress(Blue, {57, 57, 57, 54});
  m.draws(rollOf(3));
  MatchLayer* layer = m.startRecording();
  ASSERT_NE(layer, nullptr);
  // A Green sprite put on Blue's last lane cell: a capture check would cut it.
  layer->tokenSprite(Green, 1)->setPosition(layer->progressPoint(Blue, 4, 57));
  m.pressRoll(Blue);
  m.run(1.4);
  m.touchToken(Blue, 4);
  const double chosen = m.now;
  m.run(60);
  EXPECT_EQ(m.count(K::Cut), 0);
  EXPECT_NEAR(m.timeOf(K::Finish), chosen + 1.8, 1e-9);
  EXPECT_EQ(layer->statusText(), "You are First. Game is Over");
  EXPECT_EQ(m.messages().back(), "You are First. Game is Over");
  auto* ai = dynamic_cast<ComputerMatchLayer*>(layer);
  EXPECT_TRUE(ai->isGameOver());
  EXPECT_TRUE(m.game.app().match(Mode::Computer).isGameOver);
  EXPECT_EQ(layer->state().finished, 1);
  EXPECT_TRUE(m.colour(Blue).done);
  EXPECT_EQ(m.count(K::TurnStart), 0) << "the computers do not play on";
  EXPECT_EQ(m.count(K::FirstRoll), 1);
  EXPECT_TRUE(std::isinf(m.game.nextEvent()));
}

TEST(MatchPlayTest, ThreePlayersYellowFirstThenGreenSecondEndsTheMatch) {
  Match m(Mode::Computer, 3);
  m.record().currentPlayer = Yellow;
  m.setProgress(Yellow, {57, 57, 56, 57});
  m.setProgress(Green, {57, 56, 57, 57});
  m.draws(std::vector<std::uint32_t>{0, 0, 0, 0});  // Yellow: order, a 1; Green: order, a 1
  MatchLayer* layer = m.startRecording();
  ASSERT_NE(layer, nullptr);
  m.run(120);
  const auto msgs = m.messages();
  EXPECT_NE(std::find(msgs.begin(), msgs.end(), "Yellow A.I is First. Game Continues"), msgs.end());
  EXPECT_EQ(msgs.back(), "Green A.I is Second. Game is Over");
  EXPECT_NEAR(m.timeOf(K::TurnStart, Green) - m.timeOf(K::Finish, Yellow), 2.0, 1e-9);
  EXPECT_EQ(m.timeOf(K::TurnStart, Blue), -1) << "Blue never gets another turn";
  EXPECT_EQ(layer->state().finished, 2);
  EXPECT_FALSE(dynamic_cast<ComputerMatchLayer*>(layer)->isGameOver());
  EXPECT_TRUE(std::isinf(m.game.nextEvent()));
}

TEST(MatchPlayTest, FourPlayerPassAndPlayEndsAfterTheThirdPlace) {
  Match m(Mode::PassAndPlay);
  m.record().currentPlayer = Green;
  m.record().finished = 2;
  for (int player : {Blue, Yellow}) {
    m.setProgress(player, {57, 57, 57, 57});
    m.record().colours[idx(player)].done = true;
  }
  m.setProgress(Green, {57, 57, 57, 56});
  m.draws(rollOf(1));
  MatchLayer* layer = m.startRecording();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->statusText(), "Green : Shake device or tap 'Roll Dice' button");
  m.game.accelerometer(0.0, 1.7, 0.0);  // one shake rolls
  EXPECT_NE(layer->rollingDie(), nullptr);
  m.run(2.5);
  EXPECT_EQ(layer->statusText(), "Green : Touch one of your Token to Move");
  m.touchToken(Green, 4);
  m.run(30);
  EXPECT_EQ(layer->statusText(), "Green is Third. Game is Over");
  EXPECT_EQ(layer->state().finished, 3);
  EXPECT_FALSE(layer->input().roll.rollEnabled);
  EXPECT_FALSE(layer->diceMenu(Red)->isVisible());
  EXPECT_FALSE(layer->diceMenu(Red)->isEnabled());
  EXPECT_EQ(m.timeOf(K::TurnStart, Red), -1);
}

// ---- input that must be ignored ---------------------------------------------

TEST(MatchPlayTest, TouchesAreIgnoredWhileADieRollsOrATokenMoves) {
  Match m(Mode::Computer);
  m.setProgress(Blue, {10, 20, 0, 0});
  m.draws(rollOf(3));
  MatchLayer* layer = m.startRecording();
  ASSERT_NE(layer, nullptr);
  m.pressRoll(Blue);
  m.pressRoll(Blue);  // the button has gone
  EXPECT_EQ(m.effects("dice.mp3"), 1);
  for (double at : {0.3, 0.8}) {  // the die in the air, then the face coming back
    m.run(at - m.now);
    m.touchToken(Blue, 1);
    m.touchToken(Blue, 3);
  }
  m.run(1.4 - m.now);
  EXPECT_EQ(m.count(K::Choice) + m.count(K::Refused), 0);
  m.touchToken(Blue, 1);
  m.run(0.4);
  m.touchToken(Blue, 2);
  m.run(0.6);
  m.touchToken(Blue, 2);
  m.run(5);
  EXPECT_EQ(m.count(K::Choice, Blue), 1);
  EXPECT_EQ(m.colour(Blue).progress, (std::array<int, 4>{13, 20, 0, 0}));
  // During the computers' turns Blue's touches are ignored as well.
  m.touchToken(Blue, 2);
  EXPECT_EQ(m.count(K::Choice, Blue) + m.count(K::Refused, Blue), 1);
}

TEST(MatchPlayTest, AShakeWhileRollingIsDisabledNeverRolls) {
  Match m(Mode::PassAndPlay);
  // Blue: order, 8 mod 10 is not a six outright, then 2 mod 6 is a 3: Blue
  // cannot move and Yellow's prompt follows 1.0 s later.
  m.draws(std::vector<std::uint32_t>{0, 8, 2});
  MatchLayer* layer = m.startRecording();
  ASSERT_NE(layer, nullptr);
  m.pressRoll(Blue);
  m.run(0.5);
  m.game.accelerometer(2.0, 0.0, 0.0);  // during the roll
  EXPECT_FALSE(layer->input().roll.shakeArmed);
  m.run(3.5);
  ASSERT_EQ(layer->statusText(), "Yellow : Shake device or tap 'Roll Dice' button");
  ASSERT_TRUE(layer->input().roll.rollEnabled);
  m.game.accelerometer(2.2, 0.0, 0.0);  // still the same shake
  m.game.accelerometer(0.3, 0.2, 0.9);  // calm, but moving
  m.run(5);
  EXPECT_EQ(layer->rollingDie(), nullptr);
  EXPECT_EQ(m.count(K::FirstRoll), 1);
  m.game.accelerometer(0.0, 0.0, -1.6);  // a new shake
  EXPECT_NE(layer->rollingDie(), nullptr);
  EXPECT_FALSE(layer->diceMenu(Yellow)->isVisible());
}

// ---- timings -----------------------------------------------------------------

TEST(MatchPlayTest, AMoveOfNSquaresTakesNTimesSixTenths) {
  for (int n = 1; n <= 6; ++n) {
    Match m(Mode::PassAndPlay, 2);
    m.setProgress(Blue, {10, 0, 0, 0});
    // A six would start a second roll; the sixth case plays its six later.
    if (n < 6) {
      m.draws(rollOf(n));
    } else {
      m.draws(std::vector<std::uint32_t>{0, 5, 0, 0});  // a six, then a 1: the six is played first
    }
    MatchLayer* layer = m.startRecording();
    ASSERT_NE(layer, nullptr);
    m.pressRoll(Blue);
    m.run(n < 6 ? 2.5 : 5.0);
    const double chosen = m.now;
    m.touchToken(Blue, 1);
    const eng::Point from = layer->tokenSprite(Blue, 1)->getPosition();
    m.run(n * 0.6 - 0.05);
    EXPECT_NE(layer->tokenSprite(Blue, 1)->getPosition(), m.pointOf(Blue, 1)) << n;
    EXPECT_NE(layer->tokenSprite(Blue, 1)->getPosition(), from);
    m.run(0.05);
    EXPECT_EQ(m.colour(Blue).progress[0], 10 + n);
    EXPECT_EQ(layer->tokenSprite(Blue, 1)->getPosition(), m.pointOf(Blue, 1)) << n;
    EXPECT_EQ(m.effects("tokenMove.mp3"), n);
    if (n < 6) {
      EXPECT_NEAR(m.timeOf(K::TurnStart, Green), chosen + n * 0.6, 1e-9);
    } else {
      EXPECT_EQ(layer->statusText(), "Blue : Touch one of your Token to Move");
    }
  }
}

// The roll's times by mode, and at the faster speeds of the settings each
// divided by the speed's factor.
TEST(MatchPlayTest, RollTimingsPerModeAndSpeed) {
  const struct {
    Mode mode;
    Speed speed;
    double land, back, cannotMoveDelay;
  } cases[] = {{Mode::Computer, Speed::Normal, 0.7, 0.7, 1.0},
               {Mode::PassAndPlay, Speed::Normal, 1.5, 1.0, 1.0},
               {Mode::Computer, Speed::Double, 0.35, 0.35, 0.5},
               {Mode::PassAndPlay, Speed::Quadruple, 0.375, 0.25, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(speedFactor(c.speed));
    Match m(c.mode, 2);
    m.game.app().setChoice(Choice::Speed, choiceOfSpeed(c.speed));
    m.draws(std::vector<std::uint32_t>{
        1, 9, 1});  // order 2, not a six outright, then a 2: Blue cannot move
    MatchLayer* layer = m.startRecording();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->speed(), c.speed);
    m.pressRoll(Blue);
    ASSERT_NE(layer->rollingDie(), nullptr);
    EXPECT_EQ(layer->rollingDie()->file(), "cf.png");
    const eng::Point corner = layer->rollingDie()->getPosition();
    m.run(c.land - 0.001);
    EXPECT_EQ(m.count(K::FirstRoll), 0);
    m.run(0.001);
    EXPECT_EQ(m.count(K::FirstRoll), 1);
    ASSERT_NE(layer->dieFace(), nullptr);
    m.run(c.back);
    EXPECT_EQ(layer->dieFace()->getPosition(), corner);
    const std::string text = c.mode == Mode::Computer ? "Cannot move your Token with Dice roll"
                                                      : "Cannot move Blue's Token with Dice roll";
    EXPECT_EQ(layer->statusText(), text);
    m.run(c.cannotMoveDelay);
    EXPECT_NEAR(m.timeOf(K::TurnStart, Green), c.land + c.back + c.cannotMoveDelay, 1e-9);
  }
}

}  // namespace
}  // namespace crossrace
