#pragma once

// One match of an online room, played by the turn chain alone: no engine,
// no screen, no clock. Every timed stage the chain asks for runs at once and
// its seconds are added to the match's virtual time, so after each input the
// match stands where the screens will stand once they have shown it: a roll
// asked for, a token to choose, or the end. Every colour is a human of
// pass-and-play to the chain; who plays a colour (a device, or the room's
// computer) is the room's business.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "rules/match_state.h"
#include "rules/turn_chain.h"
#include "rules/turn_input.h"

namespace crossrace::online {

// Why an input was refused.
enum class Refusal : int {
  None = 0,
  NotYourTurn = 1,  // the colour is not the one asked
  NotNow = 2,       // the colour is asked, but not for this (a roll while a token is due)
  Illegal = 3,      // the token may not move with what is pending
  Over = 4,         // the match has ended
};

class OnlineMatch {
 public:
  // Every value the chain draws, in order, with what it is drawn for.
  using Draw = std::function<std::uint32_t(RandomPurpose)>;
  // One line of the transcript (the simulator's JSON-lines format, without
  // the match index and the line end).
  using Line = std::function<void(const std::string&)>;

  OnlineMatch(int players, Draw draw, Line line);

  // The first turn starts.
  void start();
  // `player` rolls; `player` moves `token`.
  Refusal roll(int player);
  Refusal choose(int player, int token);

  // The colour asked to roll, or 0.
  int rollTaker() const;
  // The colour asked to choose a token, or 0.
  int chooser() const;
  bool over() const;
  // The token the Classic computer (or Strong, when `strong`) would move for
  // the colour asked, or 0.
  int computerToken(bool strong = false) const;
  double now() const { return now_; }
  const MatchState& state() const { return state_; }
  const std::array<int, kColours>& places() const { return places_; }

 private:
  class Source : public ChainRandom {
   public:
    explicit Source(OnlineMatch& m) : m_(m) {}
    std::uint32_t draw(RandomPurpose purpose) override;

   private:
    OnlineMatch& m_;
  };

  // Plays a reaction and every stage it leads to, until the chain waits.
  void play(Reaction reaction);
  void record(const Effect& e);
  void emit(const std::string& body);

  MatchState state_;
  TurnInput input_;
  Draw draw_;
  Line line_;
  Source source_{*this};
  double now_ = 0.0;
  std::array<int, kColours> places_{};
};

// The state as JSON: whose turn, what is asked, every colour's progress,
// places and the tokens the asked colour may move.
std::string stateJson(const OnlineMatch& match);

}  // namespace crossrace::online
