// The turn chain alone, without any scene: a table of situations, each an
// event fed to the chain, and what must come back (the effects in order and
// the one stage scheduled, with its delay). Progress arrays are Blue's
// tokens 1..4 unless said otherwise.

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/timings.h"
#include "rules/turn_chain.h"
#include "tests/support/choices.h"

namespace crossrace {
namespace {

using K = Effect::Kind;

// Hands out fixed values and keeps what each was drawn for.
class ScriptedRandom : public ChainRandom {
 public:
  explicit ScriptedRandom(std::deque<std::uint32_t> values) : values_(std::move(values)) {}
  // Notes the purpose before looking for a value, so a draw beyond the script is counted as well.
  // Such a draw gets 0 and the chain runs on, but the number of purposes then exceeds the number
  // of scripted values and the test fails at its end.
  std::uint32_t draw(RandomPurpose purpose) override {
    purposes.push_back(purpose);
    if (values_.empty()) return 0;
    const std::uint32_t v = values_.front();
    values_.pop_front();
    return v;
  }
  // One entry for each draw, in order; the test compares their number with the row's script.
  std::vector<RandomPurpose> purposes;

 private:
  std::deque<std::uint32_t> values_;
};

// The four ways into the chain: startPlay, rollPressed, touched and runStage. The switch in the
// test maps each event to its call.
enum class Event { Start, Roll, TouchToken, StageDue };

// Rows are filled by position, so the order of these fields is fixed by the table below. An empty
// {} stands in a field that the row's event does not use.
struct Situation {
  const char* name;
  Mode mode;
  // Changes the state made by fourColours before the event; null keeps that state as it is.
  std::function<void(MatchState&)> setUp;
  Event event;
  Stage stage;  // StageDue
  int player;   // StageDue: whose stage; TouchToken: the colour touching
  // Read for TouchToken alone, and given to the chain as if the touch had already been decided.
  TouchChoice choice;
  // Raw numbers for the chain and not dice faces: in the rows below a drawn 1 lands as a 2 and a
  // drawn 2 as a 3. Only runStage receives the random source, so rows with another event must
  // leave this empty.
  std::deque<std::uint32_t> draws;
  // Compared as a whole list, so a missing, extra, repeated or swapped effect fails the row.
  std::vector<K> kinds;  // every effect, in order
  // When false, no effect may be timed: the chain stops and waits for a person, or the match is
  // over. The next two fields are then not compared.
  bool timed;            // the reaction ends with a timed effect ...
  Stage next;            // ... that runs this stage ...
  double seconds;        // ... after this long (the move's own time for MoveToken)
  // Runs last, on the state and input as the reaction left them, for what the effects alone don't
  // show. Null when there is nothing more to look at.
  std::function<void(const MatchState&, const TurnInput&)> check;
};

// The common start of the tests: four players, Blue to play, every token in the yard and nothing
// pending.
MatchState fourColours() {
  MatchState s;
  s.numPlayers = 4;
  s.currentPlayer = Blue;
  return s;
}

// Expected delays are named entries of these tables and not numbers, so a retimed game needs no
// change here. A row fails when the chain takes its delay from an entry with another value.
const Timings& ai = kComputerTimings;
const Timings& pass = kPassAndPlayTimings;

// Blue's turn part-way through: `p` its progress, `pending` and `steps` what
// it must play.
std::function<void(MatchState&)> blue(Progress p, Pending pending = Pending::None, int steps = 0,
                                      int dice = 0) {
  // Captures by value because the function runs long after blue() has returned; references to its
  // parameters would dangle by then.
  return [=](MatchState& s) {
    s.colour(Blue).progress = p;
    s.colour(Blue).pending = pending;
    s.colour(Blue).steps = steps;
    s.diceValue = dice;
  };
}

// Roughly in the order of a turn: prompt, throw, evaluation, touch, walk, cut, next colour,
// finish. No row builds on the one before it; each sets up the whole state its stage expects to
// find.
std::vector<Situation> situations() {
  return {
      {"a new computer match prompts Blue",
       Mode::Computer,
       nullptr,
       Event::Start,
       {},
       0,
       {},
       {},
       {K::TurnStart, K::PromptRoll, K::Message},
       false,
       {},
       0,
       [](const MatchState&, const TurnInput& in) { EXPECT_TRUE(in.roll.rollEnabled); }},
      {"Blue's roll hides its button and throws the die",
       Mode::Computer,
       nullptr,
       Event::Roll,
       {},
       0,
       {},
       {},
       {K::HideRoll, K::RaiseColour, K::Message, K::RemoveFace, K::PlaySound, K::ThrowDie},
       true,
       Stage::LandFirst,
       ai.dieThrow,
       [](const MatchState&, const TurnInput& in) { EXPECT_FALSE(in.roll.rollEnabled); }},
      {"a pass-and-play throw takes its own time",
       Mode::PassAndPlay,
       nullptr,
       Event::Roll,
       {},
       0,
       {},
       {},
       {K::HideRoll, K::RaiseColour, K::Message, K::RemoveFace, K::PlaySound, K::ThrowDie},
       true,
       Stage::LandFirst,
       pass.dieThrow,
       nullptr},
      {"landing in the yard: the six rule gives a six",
       Mode::Computer,
       nullptr,
       Event::StageDue,
       Stage::LandFirst,
       Blue,
       {},
       {3},
       {K::RemoveDie, K::FirstRoll, K::ShowFace},
       true,
       Stage::EvaluateFirst,
       ai.faceReturn,
       [](const MatchState& s, const TurnInput&) { EXPECT_EQ(s.diceValue, 6); }},
      {"landing with a token out draws the face",
       Mode::PassAndPlay,
       blue({5, 0, 0, 0}),
       Event::StageDue,
       Stage::LandFirst,
       Blue,
       {},
       {1},
       {K::RemoveDie, K::FirstRoll, K::ShowFace},
       true,
       Stage::EvaluateFirst,
       pass.faceReturn,
       [](const MatchState& s, const TurnInput&) { EXPECT_EQ(s.diceValue, 2); }},
      {"the second roll lands",
       Mode::Computer,
       nullptr,
       Event::StageDue,
       Stage::LandSecond,
       Blue,
       {},
       {2},
       {K::RemoveDie, K::SecondRoll, K::ShowFace},
       true,
       Stage::EvaluateSecond,
       ai.faceReturn,
       [](const MatchState& s, const TurnInput&) { EXPECT_EQ(s.diceValue, 3); }},
      {"a six throws again",
       Mode::Computer,
       blue({0, 0, 0, 0}, Pending::None, 0, 6),
       Event::StageDue,
       Stage::EvaluateFirst,
       Blue,
       {},
       {},
       {K::RemoveFace, K::Message, K::PlaySound, K::ThrowDie},
       true,
       Stage::LandSecond,
       ai.dieThrow,
       [](const MatchState& s, const TurnInput&) {
         // The first six is kept as pending while the die is thrown again, so that the second
         // evaluation can judge both values together.
         EXPECT_EQ(s.colour(Blue).pending, Pending::Six);
       }},
      {"all in the yard without a six: a human waits longer",
       Mode::Computer,
       blue({0, 0, 0, 0}, Pending::None, 0, 4),
       Event::StageDue,
       Stage::EvaluateFirst,
       Blue,
       {},
       {},
       {K::Message, K::Wait},
       true,
       Stage::NextTurn,
       ai.cannotMoveHuman,
       nullptr},
      {"a computer colour that cannot move passes quicker",
       Mode::Computer,
       [](MatchState& s) {
         // The row's player field names Yellow as well, since the stage is run for that colour.
         // With all its tokens in the yard a 4 is of no use, and the shorter computer pause
         // applies.
         s.currentPlayer = Yellow;
         s.diceValue = 4;
       },
       Event::StageDue,
       Stage::EvaluateFirst,
       Yellow,
       {},
       {},
       {K::Message, K::Wait},
       true,
       Stage::NextTurn,
       ai.cannotMoveComputer,
       nullptr},
      {"a usable value asks Blue to touch",
       Mode::Computer,
       blue({5, 0, 0, 0}, Pending::None, 0, 3),
       Event::StageDue,
       Stage::EvaluateFirst,
       Blue,
       {},
       {},
       {K::Message},
       false,
       {},
       0,
       [](const MatchState&, const TurnInput& in) { EXPECT_TRUE(in.awaitingTouch[idx(Blue)]); }},
      {"an unusable six and second roll",
       Mode::PassAndPlay,
       blue({57, 57, 57, 54}, Pending::Six, 0, 3),
       Event::StageDue,
       Stage::EvaluateSecond,
       Blue,
       {},
       {},
       {K::Message, K::Wait},
       true,
       Stage::NextTurn,
       pass.cannotMoveSecond,
       nullptr},
      {"a usable six and second roll asks for a touch",
       Mode::PassAndPlay,
       blue({0, 0, 0, 0}, Pending::Six, 0, 2),
       Event::StageDue,
       Stage::EvaluateSecond,
       Blue,
       {},
       {},
       {K::Message},
       false,
       {},
       0,
       nullptr},
      {"a touch that leaves the yard",
       Mode::Computer,
       blue({0, 0, 0, 0}, Pending::Six, 2, 2),
       Event::TouchToken,
       {},
       Blue,
       test::leavesYard(1),
       {},
       {K::Choice, K::Message, K::RaiseToken, K::PlaySound, K::MoveToken},
       true,
       Stage::ArriveFromYard,
       ai.leaveYardMove,
       [](const MatchState& s, const TurnInput&) { EXPECT_EQ(s.colour(Blue).progress[0], 1); }},
      {"a refused touch says so and schedules nothing",
       Mode::Computer,
       blue({56, 0, 0, 0}, Pending::Steps, 3, 3),
       Event::TouchToken,
       {},
       Blue,
       test::refusedTouch(1),
       {},
       {K::Refused},
       false,
       {},
       0,
       [](const MatchState&, const TurnInput& in) { EXPECT_TRUE(in.awaitingTouch[idx(Blue)]); }},
      {"a move by the value starts with its first pause",
       Mode::PassAndPlay,
       blue({10, 0, 0, 0}, Pending::Steps, 3, 3),
       Event::TouchToken,
       {},
       Blue,
       test::movesValue(1),
       {},
       {K::Choice, K::Message, K::RaiseToken, K::Wait},
       true,
       Stage::Slide,
       pass.stepDelay,
       [](const MatchState& s, const TurnInput&) {
         // The match runs one square ahead of the board: the first square is counted as soon as
         // the touch is accepted (10 to 11, steps left 3 to 2), while the token itself moves only
         // when the Slide stage comes due.
         EXPECT_EQ(s.colour(Blue).progress[0], 11);
         EXPECT_EQ(s.stepsLeft, 2);
       }},
      {"a slide moves the token onto its square",
       Mode::Computer,
       [](MatchState& s) {
         // The state in the middle of a move, after a square has been counted and before the token
         // is shown on it.
         s.colour(Blue).progress = {11, 0, 0, 0};
         s.colour(Blue).selectedToken = 1;
         // The slide changes no count of its own in this row; it sends the token to the square
         // noted here and leaves the rest to Step.
         s.movingProgress = 11;
       },
       Event::StageDue,
       Stage::Slide,
       Blue,
       {},
       {},
       {K::PlaySound, K::MoveToken},
       true,
       Stage::Step,
       ai.stepMove,
       nullptr},
      {"a six-square slide goes on with the six steps",
       Mode::Computer,
       [](MatchState& s) {
         s.colour(Blue).selectedToken = 2;
         // Token 2's progress is not set to match, which is enough here: the row compares the
         // kinds of effects and the timing, not the square the token goes to.
         s.movingProgress = 8;
       },
       Event::StageDue,
       Stage::SixSlide,
       Blue,
       {},
       {},
       {K::PlaySound, K::MoveToken},
       true,
       Stage::SixStep,
       ai.stepMove,
       nullptr},
      {"the end of a six-square move asks for the second value",
       Mode::Computer,
       [](MatchState& s) {
         // Token 1 has walked its six squares and no steps are left. The second value, 2, can
         // still be played from 8, so Blue is asked again and the turn does not pass on.
         s.colour(Blue).progress = {8, 0, 0, 0};
         s.colour(Blue).selectedToken = 1;
         s.colour(Blue).pending = Pending::Six;
         s.colour(Blue).steps = 2;
       },
       Event::StageDue,
       Stage::SixStep,
       Blue,
       {},
       {},
       {K::Message},
       false,
       {},
       0,
       [](const MatchState& s, const TurnInput&) {
         // The six is used up at this point. Were it still pending, the next touch would be judged
         // as a choice for a six.
         EXPECT_EQ(s.colour(Blue).pending, Pending::Steps);
       }},
      {"arriving from the yard asks for the second value",
       Mode::PassAndPlay,
       blue({1, 0, 0, 0}, Pending::Steps, 2),
       Event::StageDue,
       Stage::ArriveFromYard,
       Blue,
       {},
       {},
       {K::Message},
       false,
       {},
       0,
       nullptr},
      {"a move that ends on an opponent cuts it",
       Mode::Computer,
       [](MatchState& s) {
         // Both tokens share a square: Green's 46 plus 26 makes 72, and one lap of 52 less is 20.
         s.colour(Blue).progress = {20, 0, 0, 0};
         // Stage::Step is given only the colour, so the token that has just arrived is read from
         // here.
         s.colour(Blue).selectedToken = 1;
         // Green's entry is 26 squares on from Blue's: its progress 46 is Blue's 20.
         s.colour(Green).progress = {46, 0, 0, 0};
       },
       Event::StageDue,
       Stage::Step,
       Blue,
       {},
       {},
       {K::Cut, K::Message, K::RaiseToken, K::PlaySound, K::MoveToken},
       true,
       Stage::CutDone,
       ai.cutMove,
       [](const MatchState& s, const TurnInput&) { EXPECT_EQ(s.colour(Green).progress[0], 0); }},
      {"a cut token home: a pause before the next check",
       Mode::PassAndPlay,
       nullptr,
       Event::StageDue,
       Stage::CutDone,
       Blue,
       {},
       {},
       {K::Wait},
       true,
       Stage::CaptureCheck,
       pass.cutDoneDelay,
       nullptr},
      {"nothing to cut hands the turn to a computer colour, which rolls",
       Mode::Computer,
       nullptr,
       Event::StageDue,
       Stage::CaptureCheck,
       Blue,
       {},
       {},
       {K::TurnStart, K::RaiseColour, K::Message, K::RemoveFace, K::PlaySound, K::ThrowDie},
       true,
       Stage::LandFirst,
       ai.dieThrow,
       [](const MatchState& s, const TurnInput&) { EXPECT_EQ(s.currentPlayer, Yellow); }},
      {"the next pass-and-play colour is prompted",
       Mode::PassAndPlay,
       nullptr,
       Event::StageDue,
       Stage::NextTurn,
       Blue,
       {},
       {},
       {K::TurnStart, K::PromptRoll, K::Message},
       false,
       {},
       0,
       [](const MatchState& s, const TurnInput&) { EXPECT_EQ(s.currentPlayer, Yellow); }},
      {"the human finishing the computer match ends it",
       Mode::Computer,
       [](MatchState& s) {
         // All four tokens are home, but the colour is not marked as done and the match is not
         // over: noticing both is the chain's work. The expected order puts GameOver before Finish
         // and its message.
         s.colour(Blue).progress = {57, 57, 57, 57};
         s.colour(Blue).selectedToken = 4;
       },
       Event::StageDue,
       Stage::Step,
       Blue,
       {},
       {},
       {K::GameOver, K::Finish, K::Message, K::Wait},
       true,
       Stage::AfterFinish,
       ai.finishDelay,
       [](const MatchState& s, const TurnInput&) { EXPECT_TRUE(s.isGameOver); }},
      {"after the human's finish no turn follows",
       Mode::Computer,
       [](MatchState& s) {
         // The state that a human's finish in computer mode leaves behind. With the match over,
         // the stage must return an empty reaction, or a computer colour would begin to roll.
         s.finished = 1;
         s.isGameOver = true;
         s.colour(Blue).done = true;
       },
       Event::StageDue,
       Stage::AfterFinish,
       Blue,
       {},
       {},
       {},
       false,
       {},
       0,
       nullptr},
      {"a pass-and-play finish goes on to the next colour",
       Mode::PassAndPlay,
       [](MatchState& s) {
         // isGameOver stays false here, unlike in the row above: with one of four colours finished
         // in pass-and-play, the turn goes on to the next colour.
         s.finished = 1;
         s.colour(Blue).done = true;
       },
       Event::StageDue,
       Stage::AfterFinish,
       Blue,
       {},
       {},
       {K::TurnStart, K::PromptRoll, K::Message},
       false,
       {},
       0,
       nullptr},
      {"a computer colour with a value moves at once",
       Mode::Computer,
       [](MatchState& s) {
         // Red is played by the computer, so evaluation and move come in one reaction with no wait
         // for a touch. After the first message follow the same kinds as for a human's move by the
         // value: Choice, Message, RaiseToken, Wait. The 2 takes token 1 from 4 to 6.
         s.currentPlayer = Red;
         s.colour(Red).progress = {4, 0, 0, 0};
         s.diceValue = 2;
       },
       Event::StageDue,
       Stage::EvaluateFirst,
       Red,
       {},
       {},
       {K::Message, K::Choice, K::Message, K::RaiseToken, K::Wait},
       true,
       Stage::Slide,
       ai.stepDelay,
       nullptr},
  };
}

class TurnChainTest : public ::testing::TestWithParam<Situation> {};

// Runs one row: build the state, feed the single event, then compare the kinds, the timed effect,
// the draws and finally the row's own check. State, input and random source are local, so rows
// cannot influence one another.
TEST_P(TurnChainTest, AnswersWithTheEffectsAndTheNextStage) {
  const Situation& c = GetParam();
  MatchState s = fourColours();
  TurnInput in;
  // Calling an empty std::function throws std::bad_function_call, and many rows have no set-up.
  if (c.setUp) c.setUp(s);
  ScriptedRandom random(c.draws);
  Reaction r;
  switch (c.event) {
    case Event::Start:
      r = startPlay(s, in, c.mode, Speed::Normal);
      break;
    case Event::Roll:
      r = rollPressed(s, in, c.mode, Speed::Normal);
      break;
    case Event::TouchToken:
      r = touched(s, in, c.mode, Speed::Normal, c.player, c.choice);
      break;
    case Event::StageDue:
      r = runStage(s, in, c.mode, Speed::Normal, c.stage, c.player, random);
      break;
  }
  std::vector<K> kinds;
  for (const Effect& e : r) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, c.kinds);
  // Counting over the whole reaction, together with the look at the last effect below, proves that
  // the one timed effect is also the final one. A timed effect in the middle would start a second
  // stage running beside the first.
  int timedCount = 0;
  for (const Effect& e : r) timedCount += e.timed() ? 1 : 0;
  EXPECT_EQ(timedCount, c.timed ? 1 : 0) << "one timed effect at most, and last";
  if (c.timed) {
    // Stops the test here, because indexing size() - 1 in an empty reaction would read outside it.
    ASSERT_FALSE(r.empty());
    const Effect& last = r[r.size() - 1];
    ASSERT_TRUE(last.timed());
    EXPECT_EQ(last.next, c.next);
    EXPECT_DOUBLE_EQ(last.seconds, c.seconds);
  }
  // Catches both directions: a value left over means a roll that did not happen, and a purpose too
  // many means a draw the row did not foresee.
  EXPECT_TRUE(random.purposes.size() == c.draws.size()) << "every scripted value is drawn";
  if (c.check) c.check(s, in);
}

// Each row becomes a test of its own, named after its description: "a six throws again" runs as
// "asixthrowsagain".
INSTANTIATE_TEST_SUITE_P(Situations, TurnChainTest, ::testing::ValuesIn(situations()),
                         [](const ::testing::TestParamInfo<Situation>& param) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and requires them to be unique. Two descriptions that differ only in
                           // spaces or punctuation would therefore clash.
                           std::string name;
                           // The cast below is needed because isalnum is undefined for negative
                           // values, which a plain char can hold.
                           for (const char* p = param.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// A choice that would move a token outside the legal list stops the chain in
// every build, before the match is changed: a touch path or a decision that
// goes wrong cannot play on unseen.
TEST(TurnChainTest, AMoveOutsideTheLegalListIsRefusedLoudly) {
  MatchState s = fourColours();
  s.colour(Blue).pending = Pending::Steps;
  s.colour(Blue).steps = 3;  // every token in the yard: nothing may move by 3
  TurnInput in;
  // Set as it is when the chain has asked Blue to choose, so the touch comes at a moment when one
  // is expected.
  in.awaitingTouch[idx(Blue)] = true;
  // A full copy, taken before the call, to show afterwards that the exception left the match as it
  // was.
  const MatchState before = s;
  try {
    // Token 2 is in the yard, and only a six brings a token out, so moving it by the 3 is not in
    // the legal list.
    touched(s, in, Mode::PassAndPlay, Speed::Normal, Blue, test::movesValue(2));
    // Reached only if nothing was thrown; without it a chain that accepted the move could slip
    // past the catch block.
    ADD_FAILURE() << "the chain played a move outside the legal list";
  } catch (const std::logic_error& e) {
    // The message has to name the colour and the token by number (Blue is 1), so that a failure in
    // play can be traced to its move. Rewording it in the chain means changing this line as well.
    EXPECT_NE(std::string(e.what()).find("a move outside the legal list: colour 1 token 2"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(s, before);
}

}  // namespace
}  // namespace crossrace
