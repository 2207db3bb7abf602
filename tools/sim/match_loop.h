#pragma once

// The loop of a whole match, shared by every runner that plays matches to
// their end (the simulator, the random-play test): while a human is asked,
// the runner's humans act; otherwise the virtual clock jumps to the next
// timed event and runs what falls due there. The loop knows nothing of what
// the runner records or checks; it asks the runner at fixed points:
//
//   look()           at the top of every turn of the loop, before anything
//                    moves (the random-play test checks its invariants here);
//   act()            a human is asked and nothing is due;
//   beforeAdvance()  the clock is about to move (input that must change
//                    nothing goes here);
//   settled()        after every act and every advance (records read off the
//                    match's state go here);
//   done()           true once the runner has seen enough: the match has
//                    ended by its events, or a check failed;
//   turns()          turns seen so far, for the stuck-match limit.
//
// The surface is a template parameter so that a runner of a concrete kind of
// match pays no virtual call per event.

#include <array>
#include <cmath>
#include <string>

#include "rules/match_state.h"
#include "rules/touch_choice.h"
#include "rules/turn_input.h"
#include "rules/turns.h"

namespace crossrace::sim {

// What the match asks of the colour whose turn it is, read in one place:
// its roll (the roll button shows), or a touch on a token of `player`.
inline bool rollAsked(const TurnInput& input) {
  return input.roll.rollEnabled;
}
inline bool touchAsked(const TurnInput& input, int player) {
  return input.awaitingTouch[idx(player)];
}

// The colour whose turn it is is a human's, and its roll or touch is asked.
inline bool humanAsked(const MatchState& state, const TurnInput& input, Mode mode) {
  const int p = state.currentPlayer;
  if (!validPlayer(p) || isComputerColour(mode, p)) return false;
  return rollAsked(input) || touchAsked(input, p);
}

// Tokens 1..4 gathered in order, with no allocation.
class TokenList {
 public:
  void push_back(int token) { tokens_[count_++] = token; }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  int front() const { return tokens_[0]; }
  int operator[](std::size_t i) const { return tokens_[i]; }

 private:
  std::array<int, kTokens> tokens_{};
  std::size_t count_ = 0;
};

struct LoopLimits {
  int maxTurns = 20000;    // a match with more turns is stuck
  double maxTime = 1.0e6;  // or one that runs longer in virtual seconds
  // Acts of the humans in one match, at most: more means their input starts
  // nothing.
  long long maxActions = 40LL * 20000;
};

enum class LoopEnd {
  Done,           // the runner said so
  Quiet,          // nothing is due and nobody is asked
  AskedWhileDue,  // a human was asked while a timed stage was still to come
  InputIdle,      // the humans' input started nothing, again and again
  Stuck,          // past the limit of turns or of virtual time
};

// Why a loop that did not end by the runner's word stopped, as one line.
inline std::string loopEndText(LoopEnd end, int turns) {
  switch (end) {
    case LoopEnd::Done:
      return {};
    case LoopEnd::Quiet:
      return "nothing is due and nobody is asked, but the match has not ended";
    case LoopEnd::AskedWhileDue:
      return "a human was asked while the chain still ran";
    case LoopEnd::InputIdle:
      return "the humans' input starts nothing";
    case LoopEnd::Stuck:
      return "stuck after " + std::to_string(turns) + " turns";
  }
  return {};
}

// `now` is the sum of the clock's jumps so far and `events` their count; the
// loop adds to both as it goes, so the runner reads the time of every record
// off `now` while the match plays.
template <class Surface, class Runner>
LoopEnd playMatch(Surface& match, Mode mode, Runner& runner, const LoopLimits& limits, double& now,
                  int& events) {
  long long actions = 0;
  while (true) {
    runner.look();
    if (runner.done()) return LoopEnd::Done;
    const double next = match.nextEvent();
    if (humanAsked(match.state(), match.input(), mode)) {
      if (!std::isinf(next)) return LoopEnd::AskedWhileDue;
      if (++actions > limits.maxActions) return LoopEnd::InputIdle;
      runner.act();
      runner.settled();
      // An act that goes on by itself (the engine-free run's) may pass a
      // limit on the way; any other leaves the clock where it was.
      if (runner.turns() > limits.maxTurns || now > limits.maxTime) return LoopEnd::Stuck;
      continue;
    }
    if (!std::isfinite(next)) return LoopEnd::Quiet;
    runner.beforeAdvance();
    // Call-backs of this step run at its end.
    now += next;
    ++events;
    match.advance(next);
    runner.settled();
    if (runner.turns() > limits.maxTurns || now > limits.maxTime) return LoopEnd::Stuck;
  }
}

}  // namespace crossrace::sim
