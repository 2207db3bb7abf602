#pragma once

// The body of the turn chain (see turn_chain.h), written once over where its
// effects go. turn_chain.cpp runs it into a Reaction for the match screens;
// a caller that acts on each effect as it comes (the simulator's
// engine-free runner) runs it into its own sink and keeps no effect at all.
// Nothing here but the chain's rules: the entry points of turn_chain.h are
// these with a Reaction behind them.

#include <algorithm>
#include <concepts>
#include <optional>
#include <type_traits>

#include "rules/capture.h"
#include "rules/computer_player.h"
#include "rules/dice.h"
#include "rules/texts.h"
#include "rules/timings.h"
#include "rules/turn_chain.h"
#include "rules/turns.h"

namespace crossrace::chain {

using K = Effect::Kind;

// A damaged file may name a current player that does not take part; the
// turn then goes to the colour whose prompt the restore shows for it.
inline int playingColour(int numPlayers, int player) {
  if (plays(numPlayers, player)) return player;
  if (numPlayers == 2 || numPlayers == 3) return Green;
  return player;
}

// The effects kept, in order, in a reaction (emptied by the caller first).
struct Kept {
  Reaction& reaction;
  Effect& add() { return reaction.add(); }
  void done(const Effect&) {}
};

// A sink that takes the squares of a move as one stretch: it answers, after
// each timed effect of a step, whether it has let that effect's time go by
// already (its clock stopped there as the queue would have it stop), so the
// step goes on to the next square itself instead of handing the stage back.
template <class Out>
concept TakesWholeMoves = requires(const Out& out) {
  { out.tookStop() } -> std::same_as<bool>;
};

// A sink that can let a stretch of squares go by in one step: every square's
// pause and slide (the mode's stepDelay and stepMove, which the sink knows)
// as the stops the queue would make, worked out together. It answers
// whether it did; when it did not (a limit falls inside the stretch), the
// squares go one by one.
template <class Out>
concept TakesSquares = requires(Out& out, int player, int token, int squares, int progress) {
  { out.passSquares(player, token, squares, progress) } -> std::same_as<bool>;
};

// A sink that is shown every move just before the chain applies it, with the
// colour's record as it stands then: the runners of whole matches hold each
// to legalMoves(). The game's own sink is shown nothing and pays nothing.
template <class Out>
concept WatchesMoves = requires(Out& out, const ColourState& own, int player, Move move) {
  out.applying(own, player, move);
};

// A sink that reads none of the screen's cues: the status line's texts, the
// sounds, the roll button's showing and hiding, the raising of tokens, the
// die's and the face's removal. The chain then writes none of them (nor
// works a text out); what happened and the timed effects it still makes.
// The game's own sink and a transcript's take every cue.
template <class Out>
concept DropsCues = requires {
  requires Out::kDropsCues;
};
// The kinds the screen shows and plays at once (Message to GameOver).
constexpr bool isScreenCue(K kind) {
  return kind >= K::Message && kind <= K::GameOver;
}

// A sink that plays the simulated humans itself: told as the chain asks a
// human's roll (the roll button shows) or choice (its tokens wait for a
// touch), it may answer at once, and the chain goes on as it would after
// that touch. A human it does not answer is asked as on the screen.
template <class Out>
concept PlaysHumans = requires(Out& out, const MatchState& s, int player) {
  { out.rollsAtOnce(player) } -> std::same_as<bool>;
  { out.choiceAtOnce(s, player) } -> std::same_as<std::optional<TouchChoice>>;
};

// One reaction under way: the match, what its humans are asked for, its
// mode and speed, and where its effects go.
// `Out` gives a slot with add() and takes it back, filled, with done(): a
// reaction keeps the effects for the screen to play, the simulator's
// engine-free runner acts on each at once. Every field an effect's kind
// names is written here, so a slot need not be cleared first.
template <class Out>
struct Chain {
  MatchState& s;
  TurnInput& in;
  Mode mode;
  Speed speed;
  Out& out;

  const Timings& t() const { return timings(mode, speed); }

  void note(K kind, int player, int value = 0, int token = 0) {
    if constexpr (DropsCues<Out>)
      if (isScreenCue(kind)) return;
    Effect& e = out.add();
    e.kind = kind;
    e.player = player;
    e.value = value;
    e.token = token;
    out.done(e);
  }
  // The status line's text, worked out by `text(args...)` only where a sink
  // takes it.
  template <class... Args>
  void message(const char* (*text)(Args...), std::type_identity_t<Args>... args) {
    if constexpr (!DropsCues<Out>) {
      const char* line = text(args...);
      Effect& e = out.add();
      e.kind = K::Message;
      e.text = line ? line : "";
      out.done(e);
    }
  }
  void sound(Sound which) {
    if constexpr (DropsCues<Out>) return;
    Effect& e = out.add();
    e.kind = K::PlaySound;
    e.sound = which;
    out.done(e);
  }
  // A timed effect of `kind`, written in place; the caller fills in the
  // rest and hands it back with out.done().
  Effect& timed(K kind, double seconds, Stage next, int player) {
    Effect& e = out.add();
    e.kind = kind;
    e.seconds = seconds;
    e.next = next;
    e.nextPlayer = player;
    return e;
  }
  void wait(double seconds, Stage next, int player) {
    out.done(timed(K::Wait, seconds, next, player));
  }
  void throwDie(int player, Stage landing) {
    Effect& e = timed(K::ThrowDie, t().dieThrow, landing, player);
    e.player = player;
    e.frame = t().dieFrame;
    out.done(e);
  }
  void moveToken(int colour, int token, TokenPlace place, int progress, double delay,
                 double seconds, Stage next, int player) {
    Effect& e = timed(K::MoveToken, seconds, next, player);
    e.player = colour;
    e.token = token;
    e.place = place;
    e.value = progress;
    e.delay = delay;
    out.done(e);
  }

  // Every move the chain applies, the computer's and a touch's alike, is one
  // of the colour's legal moves: requireLegal() holds each to the list in
  // every build, the screens' matches as well as the runners' that watch
  // each move.
  void applying(int player, Move move) {
    if constexpr (WatchesMoves<Out>) out.applying(s.colour(player), player, move);
    requireLegal(s.colour(player), player, move);
  }

  void promptTurn(int player);
  void rollPressed();
  void landRoll(int player, bool second, ChainRandom& random);
  void evaluateFirstRoll(int player);
  void evaluateSecondRoll(int player);
  void chooseOrPlay(int player);
  void computerMove(int player);
  void startMove(int player, Move move);
  void step(int player, bool six);
  bool slide(int player, bool six);
  void slideOn(int player, bool six);
  // Whether the timed effect just made has run its time already, so the
  // chain goes on with its stage at once (never, for a sink that keeps it).
  bool onward() const {
    if constexpr (TakesWholeMoves<Out>)
      return out.tookStop();
    else
      return false;
  }
  void captureCheck(int player);
  void finish(int player);
  void nextTurn();

  // The entry points, one per thing that happened (see turn_chain.h).
  void start();
  void touched(int player, const TouchChoice& choice);
  void run(Stage stage, int player, ChainRandom& random);
};

template <class Out>
void Chain<Out>::promptTurn(int player) {
  note(K::PromptRoll, player);
  in.roll.rollEnabled = true;
  message(turnText, mode, player);
  if constexpr (PlaysHumans<Out>)
    if (out.rollsAtOnce(player)) rollPressed();
}

template <class Out>
void Chain<Out>::rollPressed() {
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
template <class Out>
void Chain<Out>::landRoll(int player, bool second, ChainRandom& random) {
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
  out.done(face);
}

template <class Out>
void Chain<Out>::evaluateFirstRoll(int player) {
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

template <class Out>
void Chain<Out>::evaluateSecondRoll(int player) {
  if (settleSecondRoll(s, in, player)) {
    chooseOrPlay(player);
    return;
  }
  message(cannotMoveText, mode, player);
  wait(t().cannotMoveSecond, Stage::NextTurn, player);
}

// The colour has something to play: a computer colour decides at once, a
// human is asked to touch a token.
template <class Out>
void Chain<Out>::chooseOrPlay(int player) {
  if (isComputerColour(mode, player)) {
    in.awaitingTouch[idx(player)] = false;
    computerMove(player);
    return;
  }
  in.awaitingTouch[idx(player)] = true;
  message(chooseText, mode, player);
  if constexpr (PlaysHumans<Out>)
    if (const std::optional<TouchChoice> choice = out.choiceAtOnce(s, player))
      touched(player, *choice);
}

template <class Out>
void Chain<Out>::computerMove(int player) {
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
template <class Out>
void Chain<Out>::startMove(int player, Move move) {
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
// finish when it brought the last token home). A sink that takes whole moves
// sees every square's pause and slide here without leaving the loop.
template <class Out>
void Chain<Out>::step(int player, bool six) {
  ColourState& c = s.colour(player);
  // Within the loop only the moving token's progress changes, so the colour
  // can have come home only on a square that brings that token home.
  bool home = !six && allHome(c.progress);
  if constexpr (TakesSquares<Out>) {
    if (!home && s.stepsLeft > 0 && validToken(c.selectedToken)) {
      int& progress = c.progress[idx(c.selectedToken)];
      // A move by the value ends on the square that brings the colour home.
      Progress othersHome = c.progress;
      othersHome[idx(c.selectedToken)] = kHomeProgress;
      int squares = s.stepsLeft;
      if (!six && allHome(othersHome))
        squares = std::min(squares, std::max(1, kHomeProgress - progress));
      if (out.passSquares(player, c.selectedToken, squares, progress + squares)) {
        progress += squares;
        s.movingProgress = progress;
        s.stepsLeft -= squares;
        home = !six && progress >= kHomeProgress && allHome(c.progress);
      }
    }
  }
  while (true) {
    if (home) {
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
    if (validToken(c.selectedToken)) {
      s.movingProgress = ++c.progress[idx(c.selectedToken)];
      home = !six && s.movingProgress >= kHomeProgress && allHome(c.progress);
    }
    --s.stepsLeft;
    wait(t().stepDelay, six ? Stage::SixSlide : Stage::Slide, player);
    if (!onward() || !slide(player, six) || !onward()) return;
  }
}

// Whether the token slides: a move without a selected token has nothing to
// slide and ends here.
template <class Out>
bool Chain<Out>::slide(int player, bool six) {
  sound(Sound::TokenMove);
  const ColourState& c = s.colour(player);
  if (!validToken(c.selectedToken)) return false;
  moveToken(player, c.selectedToken, TokenPlace::OnTrack, s.movingProgress, 0.0, t().stepMove,
            six ? Stage::SixStep : Stage::Step, player);
  return true;
}

// The slide stage: the slide, and the next square at once when its time has
// gone by already.
template <class Out>
void Chain<Out>::slideOn(int player, bool six) {
  if (slide(player, six) && onward()) step(player, six);
}

template <class Out>
void Chain<Out>::captureCheck(int player) {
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

template <class Out>
void Chain<Out>::finish(int player) {
  const int place = finishColour(s, in, mode, player);
  if (place == 0) return;
  if (mode == Mode::Computer && !isComputerColour(mode, player)) note(K::GameOver, player);
  note(K::Finish, player, place);
  message(placeText, mode, player, s.numPlayers, place);
  wait(t().finishDelay, Stage::AfterFinish, player);
}

template <class Out>
void Chain<Out>::nextTurn() {
  clearAwaitingTouch(in, s.numPlayers);
  s.currentPlayer = nextPlayer(s.numPlayers, s.currentPlayer, s.doneFlags());
  note(K::TurnStart, s.currentPlayer);
  const TurnStart start = turnStartFor(mode, s.currentPlayer);
  if (start.kind == TurnStartKind::Prompt)
    promptTurn(start.colour);
  else if (start.kind == TurnStartKind::ComputerRoll)
    rollPressed();
}

template <class Out>
void Chain<Out>::start() {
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

template <class Out>
void Chain<Out>::touched(int player, const TouchChoice& choice) {
  if (choice.moves()) applying(player, *choice.move);
  applyTouchChoice(s, in, player, choice);
  if (choice.refused())
    note(K::Refused, player, 0, choice.token);
  else if (choice.moves())
    startMove(player, *choice.move);
}

template <class Out>
void Chain<Out>::run(Stage stage, int player, ChainRandom& random) {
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
      slideOn(player, true);
      break;
    case Stage::Step:
      step(player, false);
      break;
    case Stage::Slide:
      slideOn(player, false);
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

}  // namespace crossrace::chain
