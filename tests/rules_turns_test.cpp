/*
 * Checks the rules that carry a token race from one roll to the next, using plain values and small
 * state records, with no window or clock. Colours are numbered Blue 1, Yellow 2, Green 3 and Red
 * 4; progress runs from 0 in the yard to 57 at home, with 51 the last step on the shared track.
 * Pure decisions are checked from tables of cases. Functions that settle a roll or finish a colour
 * change shared records, so their tests call them in sequence and inspect the state after each
 * call.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "rules/moves.h"
#include "rules/timings.h"
#include "rules/turns.h"

namespace crossrace {
namespace {

using Progress = std::array<int, 4>;
using V = FirstRollVerdict;

// A token in the yard needs a six, and a token under way must not pass 57. So 53 with a 5 is
// blocked at 58, while 56 with a 1 lands on 57 and leaves a choice.
TEST(TurnsTest, FirstRollEvaluation) {
  const struct {
    Progress progress;
    int dice;
    V verdict;
  } cases[] = {
      {{0, 0, 0, 0}, 3, V::AllInYard},   {{0, 0, 0, 0}, 6, V::SecondRoll},
      {{10, 0, 0, 0}, 6, V::SecondRoll}, {{53, 0, 0, 0}, 5, V::AllBlocked},  // 58 would pass home
      {{52, 0, 0, 0}, 5, V::Choose},                                         // ends exactly on 57
      {{57, 57, 57, 56}, 1, V::Choose},  {{57, 57, 57, 56}, 2, V::AllBlocked},
      {{10, 20, 0, 57}, 4, V::Choose},   {{1, 2, 3, 4}, 5, V::Choose},
  };
  for (const auto& c : cases)
    EXPECT_EQ(evaluateFirstRoll(c.progress, c.dice), c.verdict)
        << c.progress[0] << " dice " << c.dice;
}

// One record goes through four rolls in turn, so each block sets by hand whatever the previous
// verdict left behind.
TEST(TurnsTest, SettleFirstRollUpdatesTheRecord) {
  MatchState s;
  TurnInput in;
  s.colour(Green) = {{0, 0, 0, 0}, false, 0, Pending::None, 2};

  s.diceValue = 6;
  EXPECT_EQ(settleFirstRoll(s, in, Green), V::SecondRoll);
  EXPECT_EQ(s.colour(Green).pending, Pending::Six);

  // The six above left this at Pending::Six; clearing it lets the roll of 3 be judged as a first
  // roll.
  s.colour(Green).pending = Pending::None;
  s.diceValue = 3;
  EXPECT_EQ(settleFirstRoll(s, in, Green), V::AllInYard);
  EXPECT_EQ(s.colour(Green).steps, 0);  // left alone

  // The die still shows 3, and 55 + 3 = 58 passes home. Pending and the touch flag are set
  // beforehand so that the call can be seen to clear them; the steps are recorded even though no
  // token can use them.
  s.colour(Green).progress = {55, 0, 0, 0};
  s.colour(Green).pending = Pending::Steps;
  in.awaitingTouch[idx(Green)] = true;
  EXPECT_EQ(settleFirstRoll(s, in, Green), V::AllBlocked);
  EXPECT_EQ(s.colour(Green).steps, 3);
  EXPECT_EQ(s.colour(Green).pending, Pending::None);
  EXPECT_FALSE(in.awaitingTouch[idx(Green)]);

  // Now 55 + 2 = 57 fits exactly, so the same record goes from blocked to waiting for a touch.
  s.diceValue = 2;
  EXPECT_EQ(settleFirstRoll(s, in, Green), V::Choose);
  EXPECT_EQ(s.colour(Green).steps, 2);
  EXPECT_EQ(s.colour(Green).pending, Pending::Steps);
  EXPECT_TRUE(in.awaitingTouch[idx(Green)]);
  EXPECT_EQ(s.colour(Blue).pending, Pending::None);  // other colours untouched
  // Comparing the whole array also catches a write to the wrong slot: Green, colour 3, sits at
  // index 2.
  EXPECT_EQ(in.awaitingTouch, (std::array<bool, kColours>{false, false, true, false}));
}

// Both values must find a taker. A token at 51 or below can take the six; the second value then
// goes to that token if it stays within 51, or to another that can move. With 48 and 56, a 2 works
// as 48 + 2 = 50, but a 4 fails both ways: 48 + 4 = 52 enters the lane and 56 + 4 = 60 passes
// home.
TEST(TurnsTest, SixAndSecondValue) {
  const struct {
    Progress progress;
    int second;
    bool usable;
  } cases[] = {
      {{50, 57, 57, 57}, 3, false},  // 50 takes the six, 53 is off the track, nobody else moves
      {{50, 57, 57, 57}, 1, true},   // 50 + 1 stays on the track
      {{0, 0, 0, 0}, 1, true},       // one leaves the yard, then moves 1
      {{0, 0, 0, 0}, 3, true},      {{53, 54, 57, 57}, 3, false},  // lane tokens never take the six
      {{53, 0, 57, 57}, 3, true},  // the yard token takes the six, 53 moves 3 to 56
      {{53, 0, 57, 57}, 1, true},   {{52, 57, 57, 0}, 3, true},  // yard token: 0 + 3 <= 51
      {{51, 57, 57, 57}, 1, false},  // 51 + 1 is in the lane; others home
      {{51, 56, 57, 57}, 1, true},   // 56 + 1 = 57
      {{48, 56, 57, 57}, 2, true},   // 48 + 2 stays on the track
      {{48, 56, 57, 57}, 4, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!legalMovesWith(c.progress, Pending::Six, c.second).empty(), c.usable)
        << c.progress[0] << "," << c.progress[1] << "," << c.progress[2] << "," << c.progress[3]
        << " then " << c.second;
}

// A second value that cannot be used drops the pending six as well, yet still leaves its 3 in
// steps.
TEST(TurnsTest, SettleSecondRoll) {
  MatchState s;
  TurnInput in;
  s.colour(Red) = {{50, 57, 57, 57}, false, 0, Pending::Six, 0};
  s.diceValue = 3;
  EXPECT_FALSE(settleSecondRoll(s, in, Red));
  EXPECT_EQ(s.colour(Red).steps, 3);
  EXPECT_EQ(s.colour(Red).pending, Pending::None);
  EXPECT_FALSE(in.awaitingTouch[idx(Red)]);

  // The failed roll cleared the six, so it is put back here. With a 1 the token reaches 51, and
  // the six stays pending while the player picks a token.
  s.colour(Red).pending = Pending::Six;
  s.diceValue = 1;
  EXPECT_TRUE(settleSecondRoll(s, in, Red));
  EXPECT_EQ(s.colour(Red).steps, 1);
  EXPECT_EQ(s.colour(Red).pending, Pending::Six);
  EXPECT_TRUE(in.awaitingTouch[idx(Red)]);
}

// Two players use colours 1 and 3, three use 1 to 3. In larger matches finished colours are passed
// over: from 3 with Red and Blue done, 4 and 1 are skipped and 2 plays. If the three others are
// all done, as in the row from 1 that gives 4, the last colour reached is returned.
TEST(TurnsTest, NextPlayerTable) {
  // done lists Blue, Yellow, Green, Red.
  const struct {
    int players, current;
    std::array<bool, 4> done;
    int next;
  } cases[] = {
      {2, 1, {}, 3},
      {2, 3, {}, 1},
      {2, 1, {false, false, true, false}, 3},  // two players never skip
      {3, 1, {}, 2},
      {3, 1, {false, true, false, false}, 3},
      {3, 2, {}, 3},
      {3, 2, {false, false, true, false}, 1},
      {3, 3, {}, 1},
      {3, 3, {true, false, false, false}, 2},
      {4, 1, {}, 2},
      {4, 1, {false, true, false, false}, 3},
      {4, 1, {false, true, true, false}, 4},
      {4, 1, {false, true, true, true}, 4},
      {4, 1, {false, false, true, false}, 2},
      {4, 2, {}, 3},
      {4, 2, {false, false, true, false}, 4},
      {4, 2, {false, false, true, true}, 1},
      {4, 3, {}, 4},
      {4, 3, {false, false, false, true}, 1},
      {4, 3, {true, false, false, true}, 2},
      {4, 4, {}, 1},
      {4, 4, {true, false, false, false}, 2},
      {4, 4, {true, true, false, false}, 3},
      {4, 4, {false, true, false, false}, 1},
      // A current colour that does not take part hands on to the next one that does.
      {2, 2, {}, 3},
      {2, 4, {}, 1},
      {3, 4, {}, 1},
      // Nor does a colour out of range: all four follow it, from Blue on (or
      // from the colour its number would come before).
      {4, 0, {}, 1},
      {4, 0, {true, true, false, true}, 3},
      {4, 0, {true, true, true, false}, 4},
      {4, 5, {}, 2},
      {4, 5, {false, true, true, true}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nextPlayer(c.players, c.current, c.done), c.next)
        << c.players << " players, current " << c.current;
}

// The second argument is the number of players, not a colour. With two, just the Blue and Green
// flags are cleared; filling the array first makes the untouched Yellow and Red flags visible.
TEST(TurnsTest, ClearAwaitingTouchOfColoursInTheMatch) {
  TurnInput in;
  in.awaitingTouch.fill(true);
  clearAwaitingTouch(in, 2);
  EXPECT_FALSE(in.awaitingTouch[idx(Blue)]);
  EXPECT_FALSE(in.awaitingTouch[idx(Green)]);
  EXPECT_TRUE(in.awaitingTouch[idx(Yellow)]);
  EXPECT_TRUE(in.awaitingTouch[idx(Red)]);
}

// The second argument is a colour number, so 0 and 5 lie just outside the valid range and take no
// part even with four players.
TEST(TurnsTest, PlayingColours) {
  EXPECT_TRUE(plays(2, Blue) && plays(2, Green) && !plays(2, Yellow) && !plays(2, Red));
  EXPECT_TRUE(plays(3, Blue) && plays(3, Yellow) && plays(3, Green) && !plays(3, Red));
  EXPECT_TRUE(plays(4, Blue) && plays(4, Yellow) && plays(4, Green) && plays(4, Red));
  EXPECT_FALSE(plays(4, 0));
  EXPECT_FALSE(plays(4, 5));
}

// In computer mode Blue is the person at the screen and gets a prompt, while the other colours
// roll by themselves. In pass-and-play every colour is prompted.
TEST(TurnsTest, TurnStarts) {
  using K = TurnStartKind;
  EXPECT_EQ(turnStartFor(Mode::Computer, Blue), (TurnStart{K::Prompt, Blue}));
  for (int p : {Yellow, Green, Red})
    EXPECT_EQ(turnStartFor(Mode::Computer, p), (TurnStart{K::ComputerRoll, p}));
  for (int p : {Blue, Yellow, Green, Red})
    EXPECT_EQ(turnStartFor(Mode::PassAndPlay, p), (TurnStart{K::Prompt, p}));
  EXPECT_EQ(turnStartFor(Mode::PassAndPlay, 0).kind, K::None);
}

// The winner argument counts the colours already home. Play goes on while it is below players - 1:
// with four players, 2 finishers leave two still racing, but 3 leave one and end the match.
TEST(TurnsTest, MatchGoesOn) {
  const struct {
    Mode mode;
    int players, winner;
    bool over, goesOn;
  } cases[] = {
      {Mode::PassAndPlay, 2, 1, false, false}, {Mode::PassAndPlay, 3, 1, false, true},
      {Mode::PassAndPlay, 3, 2, false, false}, {Mode::PassAndPlay, 4, 1, false, true},
      {Mode::PassAndPlay, 4, 2, false, true},  {Mode::PassAndPlay, 4, 3, false, false},
      {Mode::Computer, 2, 1, false, false},    {Mode::Computer, 4, 1, false, true},
      {Mode::Computer, 4, 2, false, true},     {Mode::Computer, 4, 1, true, false},
      {Mode::Computer, 3, 1, true, false},     {Mode::Computer, 4, 3, false, false},
      {Mode::PassAndPlay, 4, 1, true, true},  // pass-and-play has no game-over flag
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchGoesOn(c.mode, c.players, c.winner, c.over), c.goesOn)
        << c.players << " players, winner " << c.winner << " over " << c.over;
}

// A colour is finished when all four tokens stand at 57; the call then returns its place, or 0
// with nothing changed if a token is still out.
TEST(TurnsTest, FinishColour) {
  MatchState s;
  TurnInput in;
  in.awaitingTouch.fill(true);
  s.colour(Blue) = {{57, 57, 57, 56}, false, 3, Pending::Steps, 2};
  EXPECT_EQ(finishColour(s, in, Mode::Computer, Blue), 0);
  EXPECT_FALSE(s.colour(Blue).done);
  EXPECT_EQ(s.colour(Blue).pending, Pending::Steps);

  EXPECT_TRUE(in.awaitingTouch[idx(Blue)]);  // nothing changed
  s.colour(Yellow) = {{57, 57, 57, 57}, false, 3, Pending::Steps, 2};
  EXPECT_EQ(finishColour(s, in, Mode::Computer, Yellow), 1);
  EXPECT_TRUE(s.colour(Yellow).done);
  EXPECT_FALSE(in.awaitingTouch[idx(Yellow)]);
  EXPECT_EQ(s.colour(Yellow).pending, Pending::None);
  EXPECT_FALSE(s.isGameOver);

  // Blue's last token comes home after Yellow, so Blue is placed second. In computer mode it is
  // Blue's finish, not Yellow's, that sets the game-over flag.
  s.colour(Blue).progress[3] = 57;
  EXPECT_EQ(finishColour(s, in, Mode::Computer, Blue), 2);
  EXPECT_TRUE(s.isGameOver);

  // A fresh record starts the places again at 1, which shows that they are counted in the match
  // state.
  MatchState p;
  p.colour(Blue).progress = {57, 57, 57, 57};
  EXPECT_EQ(finishColour(p, in, Mode::PassAndPlay, Blue), 1);
  EXPECT_FALSE(p.isGameOver);
}

// Decides what to do when play is entered with a stored state. The number of finished colours is
// taken from the done flags, so one finisher ends a match of two and three end a match of four;
// the empty TurnStart then means nobody is to move. A current colour outside the match is
// replaced: with two players, 2 hands on to Green.
TEST(TurnsTest, StartOfPlay) {
  using K = TurnStartKind;
  const std::array<bool, 4> none{}, one{true, false, false, false}, two{true, true, false, false},
      three{true, true, true, false};
  const struct {
    Mode mode;
    int players, current;
    std::array<bool, 4> done;
    bool over;
    TurnStart start;
  } cases[] = {
      {Mode::Computer, 2, 1, none, false, {K::Prompt, Blue}},
      {Mode::Computer, 4, 3, none, false, {K::ComputerRoll, Green}},
      {Mode::Computer, 4, 1, none, true, {}},
      {Mode::Computer, 3, 2, one, false, {K::ComputerRoll, Yellow}},
      {Mode::Computer, 2, 3, one, false, {}},
      {Mode::Computer, 4, 4, two, false, {K::ComputerRoll, Red}},
      {Mode::Computer, 3, 3, two, false, {}},
      {Mode::PassAndPlay, 2, 1, none, false, {K::Prompt, Blue}},
      {Mode::PassAndPlay, 2, 3, none, false, {K::Prompt, Green}},
      {Mode::PassAndPlay, 2, 2, none, false, {K::Prompt, Green}},
      {Mode::PassAndPlay, 2, 3, one, false, {}},
      {Mode::PassAndPlay, 3, 2, none, false, {K::Prompt, Yellow}},
      {Mode::PassAndPlay, 3, 4, one, false, {K::Prompt, Green}},
      {Mode::PassAndPlay, 3, 3, two, false, {}},
      {Mode::PassAndPlay, 4, 3, two, false, {K::Prompt, Green}},
      {Mode::PassAndPlay, 4, 4, two, false, {K::Prompt, Red}},
      {Mode::PassAndPlay, 4, 4, three, false, {}},
      {Mode::PassAndPlay, 4, 1, none, true, {K::Prompt, Blue}},  // no game-over flag here
      {Mode::PassAndPlay, 0, 1, none, false, {}},                // no match chosen
  };
  for (const auto& c : cases)
    EXPECT_EQ(startOfPlay(c.mode, c.players, c.current, c.done, c.over), c.start)
        << (c.mode == Mode::Computer ? "computer " : "pass-and-play ") << c.players
        << " players, current " << c.current;
}

// The colour matters in computer mode alone, where Blue's delay is twice that of the others.
TEST(TurnsTest, CannotMoveDelays) {
  EXPECT_EQ(cannotMoveFirstRollDelay(kComputerTimings, Mode::Computer, Blue), 1.0);
  for (int p : {Yellow, Green, Red})
    EXPECT_EQ(cannotMoveFirstRollDelay(kComputerTimings, Mode::Computer, p), 0.5);
  for (int p : {Blue, Yellow, Green, Red})
    EXPECT_EQ(cannotMoveFirstRollDelay(kPassAndPlayTimings, Mode::PassAndPlay, p), 1.0);
  EXPECT_EQ(timings(Mode::Computer, Speed::Normal).cannotMoveSecond, 2.0);
  EXPECT_EQ(timings(Mode::PassAndPlay, Speed::Normal).cannotMoveSecond, 2.0);
  EXPECT_EQ(timings(Mode::Computer, Speed::Normal).cutDoneDelay, 0.5);
  EXPECT_EQ(timings(Mode::PassAndPlay, Speed::Normal).cutDoneDelay, 1.0);
  EXPECT_EQ(timings(Mode::Computer, Speed::Normal).dieFrame, 0.12);
  EXPECT_EQ(timings(Mode::PassAndPlay, Speed::Normal).dieThrow, 1.5);
}

// Every duration of a mode at a faster speed is its normal one divided by
// the speed's factor, and normal is the mode's own table.
TEST(TurnsTest, FasterSpeedsDivideEveryDuration) {
  using Field = double Timings::*;
  // Pointers to members let one loop visit each duration by index.
  const Field fields[] = {
      &Timings::dieFrame,           &Timings::dieThrow,         &Timings::faceReturn,
      &Timings::stepDelay,          &Timings::stepMove,         &Timings::leaveYardDelay,
      &Timings::leaveYardMove,      &Timings::cutDelay,         &Timings::cutMove,
      &Timings::cutDoneDelay,       &Timings::finishDelay,      &Timings::cannotMoveHuman,
      &Timings::cannotMoveComputer, &Timings::cannotMoveSecond, &Timings::computerGuard};
  // Timings holds nothing but doubles, so its size gives their number. Adding a duration without
  // listing it above stops the build instead of leaving it unchecked.
  static_assert(sizeof(Timings) == std::size(fields) * sizeof(double), "a duration is missing");
  for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    const Timings& own = mode == Mode::Computer ? kComputerTimings : kPassAndPlayTimings;
    for (const auto& [speed, factor] :
         {std::pair{Speed::Normal, 1.0}, {Speed::Double, 2.0}, {Speed::Quadruple, 4.0}}) {
      const Timings& t = timings(mode, speed);
      // Exact comparison works because the factors are powers of two: dividing a double by 2 or 4
      // changes just its exponent, so multiplying back restores the same value. A factor such as 3
      // could need a tolerance.
      for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(t.*fields[i] * factor, own.*fields[i])
            << "duration " << i << ", mode " << static_cast<int>(mode) << ", factor " << factor;
    }
  }
}

}  // namespace
}  // namespace crossrace
