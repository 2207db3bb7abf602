#pragma once

// The chain of a turn as a state machine over the plain match data: roll,
// second roll, evaluation, moves, capture, finishing and the hand-over. Each
// entry point takes what just happened (the start of play, a roll asked for,
// a touch, a timed stage that came due) and returns, in order, what the
// screen must show and play and which stage it must run after how long.
// The match screens animate the effects on the engine; the simulator's
// engine-free runner only keeps their times. Both run the same chain, so
// both see the same match to the tick.
//
// Only one timed continuation is ever outstanding: every reaction that goes
// on later names exactly one stage, carried by its last timed effect. The
// times are those of the match's mode at its speed (rules/timings.h).

#include <array>
#include <cstdint>

#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/timings.h"
#include "rules/touch_choice.h"
#include "rules/turn_input.h"

namespace crossrace {

// The timed stages of the chain. Each runs for one colour.
enum class Stage : std::uint8_t {
  LandFirst,       // the die has landed: draw the first roll, return the face
  EvaluateFirst,   // the face is back: a six, no move, or a choice
  LandSecond,      // the second roll after a six
  EvaluateSecond,  // whether the six and the second value can be used
  ArriveFromYard,  // a token reached its entry square
  SixStep,         // next square of a six-square move, or its end
  SixSlide,        // slide onto that square
  Step,            // next square of a move by the value, or its end
  Slide,           // slide onto that square
  CaptureCheck,    // cut one opponent token, or hand the turn on
  CutDone,         // a cut token is back in its yard
  NextTurn,        // the turn passes to the next colour
  AfterFinish,     // the place was shown: go on or end the match
};

// What the next value of the random source is drawn for, told to the source
// with each draw so a transcript can label every value.
enum class RandomPurpose : std::uint8_t {
  Tumble,             // which frame order the tumbling die shows (mod 3)
  FirstRollYardRule,  // first roll with every token in the yard: the six rule (mod 10)
  FirstRollFace,      // first roll: the face (mod 6)
  SecondRoll,         // second roll after a six (mod 3)
};

// The random source of a match: one uniform 32-bit value per call.
class ChainRandom {
 public:
  virtual ~ChainRandom() = default;
  virtual std::uint32_t draw(RandomPurpose purpose) = 0;
};

enum class Sound : std::uint8_t { DiceRoll, TokenMove, TokenCut };

// Where a moving token is sent.
enum class TokenPlace : std::uint8_t {
  Entry,    // the colour's entry square (leaving the yard)
  OnTrack,  // the point of `value` as the token's progress
  Yard,     // the token's own yard slot (a cut)
};

struct Effect {
  enum class Kind : std::uint8_t {
    // What happened, for observers; nothing to animate. Fields as named.
    TurnStart,   // player: whose turn begins
    FirstRoll,   // player, value
    SecondRoll,  // player, value
    Choice,      // player, token; value: 0 leaves the yard, else squares to move
    Refused,     // player, token: a touched token may not move
    Cut,         // player: the mover; value: the victim colour; token: the victim token
    Finish,      // player, value: the place
    // What the screen shows and plays at once.
    Message,      // text: the status line becomes it
    PlaySound,    // sound
    PromptRoll,   // player: the screen's own pending timers stop; its roll button shows
    HideRoll,     // player: the roll button hides
    RaiseColour,  // player: every token of the colour is drawn above the board again
    RaiseToken,   // player, token: the token is drawn above the others again
    RemoveDie,    // the tumbling die goes
    RemoveFace,   // the rolled face goes
    GameOver,     // the human of the computer match finished; the application keeps it
    // Timed: each ends by running `next` for `nextPlayer`.
    ThrowDie,   // player: the die tumbles (frames of `frame` s) from its corner to its
                // throw point in `seconds`; the tumble's frame order is drawn as it starts
    ShowFace,   // player, value: the face shows at the throw point and goes back to the
                // corner in `seconds`
    MoveToken,  // player, token: after `delay` s the token goes to `place` in `seconds`
    Wait,       // `seconds` go by
  };
  // No member initialisers: a reaction's slots stay untouched until an
  // effect is written to them. Make one with Effect{}.
  Kind kind;
  int player;
  int token;
  int value;
  Sound sound;
  TokenPlace place;
  const char* text;  // never nullptr
  double frame;
  double delay;
  double seconds;
  Stage next;
  int nextPlayer;

  bool timed() const { return kind >= Kind::ThrowDie; }
};

// The effects of one reaction, in the order they take place. A fixed
// array: a reaction never allocates, and one reaction can be filled again and
// again (see the overloads below that take one to fill).
class Reaction {
 public:
  static constexpr int kMost = 16;
  // The next slot, every field zero and the text empty.
  Effect& add();
  void clear() { count_ = 0; }
  const Effect* begin() const { return effects_.data(); }
  const Effect* end() const { return effects_.data() + count_; }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Effect& operator[](int i) const { return effects_[static_cast<std::size_t>(i)]; }

 private:
  std::array<Effect, kMost> effects_;
  int count_ = 0;
};

// A match being built from the store: the turn that is due starts (a
// human's prompt or a computer colour's roll), or nothing when the match is
// over. A current player that does not take part (a damaged file) gives the
// turn to the colour whose prompt the restore shows for it.
Reaction startPlay(MatchState& state, TurnInput& input, Mode mode, Speed speed);

// A roll asked for: the roll button, a shake, or a computer colour's turn.
Reaction rollPressed(MatchState& state, TurnInput& input, Mode mode, Speed speed);

// Whose touch on the board is looked at now (0: nobody's): the human of the
// computer match while it is its turn and it is asked; in pass-and-play the
// colour whose turn it is while any colour is asked.
int touchTaker(const MatchState& state, const TurnInput& input, Mode mode);

// The touch of `player` on the tokens the touch found (see chooseByTouch).
Reaction touched(MatchState& state, TurnInput& input, Mode mode, Speed speed, int player,
                 const TouchChoice& choice);

// A timed stage has come due for `player`. The roll stages draw from `random`.
Reaction runStage(MatchState& state, TurnInput& input, Mode mode, Speed speed, Stage stage,
                  int player, ChainRandom& random);

// The same four, filling `out` (emptied first) instead of returning a new
// reaction, for a caller that keeps one reaction for the whole match.
void startPlay(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed);
void rollPressed(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed);
void touched(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed, int player,
             const TouchChoice& choice);
void runStage(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed,
              Stage stage, int player, ChainRandom& random);

}  // namespace crossrace
