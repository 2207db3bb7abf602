#include "rules/turn_chain.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <type_traits>

#include "rules/capture.h"
#include "rules/computer_player.h"
#include "rules/dice.h"
#include "rules/texts.h"
#include "rules/timings.h"
#include "rules/turns.h"

namespace crossrace {

namespace {
using K = Effect::Kind;

// A damaged file may name a current player that does not take part; the
// turn then goes to the colour whose prompt the restore shows for it.
int playingColour(int numPlayers, int player) {
  if (plays(numPlayers, player)) return player;
  if (numPlayers == 2 || numPlayers == 3) return Green;
  return player;
}

// One reaction under way: the match, what its humans are asked for, its
// mode and speed, and the reaction its effects go into, in order.
struct Chain {
  MatchState& s;
  TurnInput& in;
  Mode mode;
  Speed speed;
  Reaction& out;

  const Timings& t() const { return timings(mode, speed); }

  void note(K kind, int player, int value = 0, int token = 0) {
    Effect& e = out.add();
    e.kind = kind;
    e.player = player;
    e.value = value;
    e.token = token;
  }
  // The status line's text, worked out by `text(args...)`.
  template <class... Args>
  void message(const char* (*text)(Args...), std::type_identity_t<Args>... args) {
    const char* line = text(args...);
    Effect& e = out.add();
    e.kind = K::Message;
    e.text = line ? line : "";
  }
  void sound(Sound which) {
    Effect& e = out.add();
    e.kind = K::PlaySound;
    e.sound = which;
  }
  // A timed effect of `kind`, written in place; the caller fills in the
  // rest.
  Effect& timed(K kind, double seconds, Stage next, int player) {
    Effect& e = out.add();
    e.kind = kind;
    e.seconds = seconds;
    e.next = next;
    e.nextPlayer = player;
    return e;
  }
  void wait(double seconds, Stage next, int player) { timed(K::Wait, seconds, next, player); }
  void throwDie(int player, Stage landing) {
    Effect& e = timed(K::ThrowDie, t().dieThrow, landing, player);
    e.player = player;
    e.frame = t().dieFrame;
  }
  void moveToken(int colour, int token, TokenPlace place, int progress, double delay,
                 double seconds, Stage next, int player) {
    Effect& e = timed(K::MoveToken, seconds, next, player);
    e.player = colour;
    e.token = token;
    e.place = place;
    e.value = progress;
    e.delay = delay;
  }

  // Every move the chain applies, the computer's and a touch's alike, is one
  // of the colour's legal moves: requireLegal() holds each to the list in
  // every build, and a move outside it throws before the match changes.
  void applying(int player, Move move) { requireLegal(s.colour(player), player, move); }

  void promptTurn(int player);
  void rollPressed();
  void landRoll(int player, bool second, ChainRandom& random);
  void evaluateFirstRoll(int player);
  void evaluateSecondRoll(int player);
  void chooseOrPlay(int player);
  void computerMove(int player);
  void startMove(int player, Move move);
  void step(int player, bool six);
  void slide(int player, bool six);
  void captureCheck(int player);
  void finish(int player);
  void nextTurn();

  // The entry points, one per thing that happened (see turn_chain.h).
  void start();
  void touched(int player, const TouchChoice& choice);
  void run(Stage stage, int player, ChainRandom& random);
};

void Chain::promptTurn(int player) {
  note(K::PromptRoll, player);
  in.roll.rollEnabled = true;
  message(turnText, mode, player);
}

void Chain::rollPressed() {
  const int player = s.currentPlayer;
  // A computer colour rolls by itself and leaves the human's gate alone.
  if (!isComputerColour(mode, player)) {
    in.roll.rollEnabled = false;
    note(K::HideRoll, player);
  }
  if (validPlayer(player)) note(K::RaiseColour, player);
  message(firstRollText, mode, player);
  note(K::RemoveFace, 0);
  sound(Sound::DiceRoll);
  throwDie(player, Stage::LandFirst);
}

// The value is drawn before the face exists: the face shows it. With every
// token in the yard the six rule's draw comes first.
void Chain::landRoll(int player, bool second, ChainRandom& random) {
  note(K::RemoveDie, 0);
  const bool inYard = !second && allInYard(s.colour(player).progress);
  const RandomPurpose first = second   ? RandomPurpose::SecondRoll
                              : inYard ? RandomPurpose::FirstRollYardRule
                                       : RandomPurpose::FirstRollFace;
  const RandomPurpose then = second ? RandomPurpose::SecondRoll : RandomPurpose::FirstRollFace;
  auto draw = [&random, first, then, drawn = false]() mutable {
    const RandomPurpose purpose = drawn ? then : first;
    drawn = true;
    return random.draw(purpose);
  };
  s.diceValue = second ? drawSecondRollWith(draw) : drawFirstRollWith(inYard, draw);
  note(second ? K::SecondRoll : K::FirstRoll, player, s.diceValue);
  Effect& face = timed(K::ShowFace, t().faceReturn,
                       second ? Stage::EvaluateSecond : Stage::EvaluateFirst, player);
  face.player = player;
  face.value = s.diceValue;
}

void Chain::evaluateFirstRoll(int player) {
  switch (settleFirstRoll(s, in, player)) {
    case FirstRollVerdict::SecondRoll:
      note(K::RemoveFace, 0);
      message(secondRollText, mode, player);
      sound(Sound::DiceRoll);
      throwDie(player, Stage::LandSecond);
      return;
    case FirstRollVerdict::AllInYard:
    case FirstRollVerdict::AllBlocked:
      message(cannotMoveText, mode, player);
      wait(cannotMoveFirstRollDelay(t(), mode, player), Stage::NextTurn, player);
      return;
    case FirstRollVerdict::Choose:
      chooseOrPlay(player);
      return;
  }
}

void Chain::evaluateSecondRoll(int player) {
  if (settleSecondRoll(s, in, player)) {
    chooseOrPlay(player);
    return;
  }
  message(cannotMoveText, mode, player);
  wait(t().cannotMoveSecond, Stage::NextTurn, player);
}

// The colour has something to play: a computer colour decides at once, a
// human is asked to touch a token.
void Chain::chooseOrPlay(int player) {
  if (isComputerColour(mode, player)) {
    in.awaitingTouch[idx(player)] = false;
    computerMove(player);
    return;
  }
  in.awaitingTouch[idx(player)] = true;
  message(chooseText, mode, player);
}

void Chain::computerMove(int player) {
  message(movingText, mode, player);
  const ComputerMove decision = computerMoveFor(s, player);
  if (decision.move) applying(player, *decision.move);
  applyComputerMove(s, player, decision);
  if (!decision.move) {
    message(computerGuardText, player);
    wait(t().computerGuard, Stage::NextTurn, player);
    return;
  }
  // Every candidate of a cut is raised; the last one moves.
  for (int token : decision.raised) note(K::RaiseToken, player, 0, token);
  startMove(player, *decision.move);
}

// The move has been applied to the match already.
void Chain::startMove(int player, Move move) {
  const bool leaves = move.kind == MoveKind::LeaveYard;
  note(K::Choice, player, leaves ? 0 : s.stepsLeft, move.token);
  message(movingText, mode, player);
  note(K::RaiseToken, player, 0, move.token);
  if (!leaves) {
    step(player, move.kind == MoveKind::SixMove);
    return;
  }
  sound(Sound::TokenMove);
  moveToken(player, move.token, TokenPlace::Entry, 1, t().leaveYardDelay, t().leaveYardMove,
            Stage::ArriveFromYard, player);
}

// The next square of a move, or its end: a six-square move ends with the
// second value to play, a move by the value with the capture check (or the
// finish when it brought the last token home).
void Chain::step(int player, bool six) {
  ColourState& c = s.colour(player);
  // Only the moving token's progress changes on a square, so the colour can
  // have come home only on a square that brings that token home.
  if (!six && allHome(c.progress)) {
    finish(player);
    return;
  }
  if (s.stepsLeft == 0) {
    if (six) {
      c.pending = Pending::Steps;
      chooseOrPlay(player);
      return;
    }
    c.pending = Pending::None;
    in.awaitingTouch[idx(player)] = false;
    captureCheck(player);
    return;
  }
  if (validToken(c.selectedToken)) s.movingProgress = ++c.progress[idx(c.selectedToken)];
  --s.stepsLeft;
  wait(t().stepDelay, six ? Stage::SixSlide : Stage::Slide, player);
}

// The slide onto the square a step counted: a move without a selected
// token has nothing to slide and ends here.
void Chain::slide(int player, bool six) {
  sound(Sound::TokenMove);
  const ColourState& c = s.colour(player);
  if (!validToken(c.selectedToken)) return;
  moveToken(player, c.selectedToken, TokenPlace::OnTrack, s.movingProgress, 0.0, t().stepMove,
            six ? Stage::SixStep : Stage::Step, player);
}

void Chain::captureCheck(int player) {
  const std::optional<TokenRef> cut = findCut(player, s.colours);
  if (!cut) {
    nextTurn();
    return;
  }
  applyCut(s, in, *cut);
  note(K::Cut, player, cut->colour, cut->token);
  message(cutText, mode, player, cut->colour);
  note(K::RaiseToken, cut->colour, 0, cut->token);
  sound(Sound::TokenCut);
  moveToken(cut->colour, cut->token, TokenPlace::Yard, 0, t().cutDelay, t().cutMove, Stage::CutDone,
            player);
}

void Chain::finish(int player) {
  const int place = finishColour(s, in, mode, player);
  if (place == 0) return;
  if (mode == Mode::Computer && !isComputerColour(mode, player)) note(K::GameOver, player);
  note(K::Finish, player, place);
  message(placeText, mode, player, s.numPlayers, place);
  wait(t().finishDelay, Stage::AfterFinish, player);
}

void Chain::nextTurn() {
  clearAwaitingTouch(in, s.numPlayers);
  s.currentPlayer = nextPlayer(s.numPlayers, s.currentPlayer, s.doneFlags());
  note(K::TurnStart, s.currentPlayer);
  const TurnStart start = turnStartFor(mode, s.currentPlayer);
  if (start.kind == TurnStartKind::Prompt)
    promptTurn(start.colour);
  else if (start.kind == TurnStartKind::ComputerRoll)
    rollPressed();
}

void Chain::start() {
  const TurnStart begin =
      startOfPlay(mode, s.numPlayers, s.currentPlayer, s.doneFlags(), s.isGameOver);
  if (begin.kind == TurnStartKind::None) return;
  s.currentPlayer = playingColour(s.numPlayers, s.currentPlayer);
  note(K::TurnStart, s.currentPlayer);
  if (begin.kind == TurnStartKind::Prompt)
    promptTurn(s.currentPlayer);
  else
    rollPressed();
}

void Chain::touched(int player, const TouchChoice& choice) {
  if (choice.moves()) applying(player, *choice.move);
  applyTouchChoice(s, in, player, choice);
  if (choice.refused())
    note(K::Refused, player, 0, choice.token);
  else if (choice.moves())
    startMove(player, *choice.move);
}

void Chain::run(Stage stage, int player, ChainRandom& random) {
  switch (stage) {
    case Stage::LandFirst:
      landRoll(player, false, random);
      break;
    case Stage::EvaluateFirst:
      evaluateFirstRoll(player);
      break;
    case Stage::LandSecond:
      landRoll(player, true, random);
      break;
    case Stage::EvaluateSecond:
      evaluateSecondRoll(player);
      break;
    case Stage::ArriveFromYard:
      chooseOrPlay(player);
      break;
    case Stage::SixStep:
      step(player, true);
      break;
    case Stage::SixSlide:
      slide(player, true);
      break;
    case Stage::Step:
      step(player, false);
      break;
    case Stage::Slide:
      slide(player, false);
      break;
    case Stage::CaptureCheck:
      captureCheck(player);
      break;
    case Stage::CutDone:
      wait(t().cutDoneDelay, Stage::CaptureCheck, player);
      break;
    case Stage::NextTurn:
      nextTurn();
      break;
    case Stage::AfterFinish:
      if (matchGoesOn(mode, s.numPlayers, s.finished, s.isGameOver)) nextTurn();
      break;
  }
}

}  // namespace

// clear() only resets the count, so a reused slot still holds its old effect and is wiped here.
// Effect{} leaves text null, hence the empty string after it.
Effect& Reaction::add() {
  assert(count_ < kMost);
  Effect& e = effects_[static_cast<std::size_t>(count_++)];
  e = Effect{};
  e.text = "";
  return e;
}

namespace {

Chain chainInto(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  out.clear();
  return {state, input, mode, speed, out};
}

}  // namespace

void startPlay(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  chainInto(out, state, input, mode, speed).start();
}

void rollPressed(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  chainInto(out, state, input, mode, speed).rollPressed();
}

// In pass-and-play the flag's owner does not matter: with only player 2's flag set and player 3 to
// move, the answer is 3.
int touchTaker(const MatchState& state, const TurnInput& input, Mode mode) {
  if (mode == Mode::Computer)
    return input.awaitingTouch[idx(Blue)] && state.currentPlayer == Blue ? Blue : 0;
  const bool anyAwaiting =
      std::any_of(input.awaitingTouch.begin(), input.awaitingTouch.end(), [](bool a) { return a; });
  return anyAwaiting && validPlayer(state.currentPlayer) ? state.currentPlayer : 0;
}

void touched(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed, int player,
             const TouchChoice& choice) {
  chainInto(out, state, input, mode, speed).touched(player, choice);
}

void runStage(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed,
              Stage stage, int player, ChainRandom& random) {
  chainInto(out, state, input, mode, speed).run(stage, player, random);
}

Reaction startPlay(MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  Reaction out;
  startPlay(out, state, input, mode, speed);
  return out;
}

Reaction rollPressed(MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  Reaction out;
  rollPressed(out, state, input, mode, speed);
  return out;
}

Reaction touched(MatchState& state, TurnInput& input, Mode mode, Speed speed, int player,
                 const TouchChoice& choice) {
  Reaction out;
  touched(out, state, input, mode, speed, player, choice);
  return out;
}

Reaction runStage(MatchState& state, TurnInput& input, Mode mode, Speed speed, Stage stage,
                  int player, ChainRandom& random) {
  Reaction out;
  runStage(out, state, input, mode, speed, stage, player, random);
  return out;
}

}  // namespace crossrace
