#pragma once

// Turn order decisions: evaluating a roll, choosing the next colour, whether a
// match goes on after a finish, and how a restored match starts.

#include <array>

#include "rules/match_state.h"
#include "rules/turn_input.h"

namespace crossrace {

// ---- Who plays a colour ----

// Whether the program plays `player`: Yellow, Green and Red of the computer
// match. Blue there, and every colour of pass-and-play, is a human's; so is
// any other number, whose turn nobody plays by itself.
constexpr bool isComputerColour(Mode mode, int player) {
  return mode == Mode::Computer && player != Blue;
}

// ---- Evaluation of a first roll, once its face is back (Stage::EvaluateFirst) ----

enum class FirstRollVerdict {
  SecondRoll,  // a six: the colour has a six pending and the second roll follows
  AllInYard,   // no token out: cannot move; the colour's record is left alone
  AllBlocked,  // every token is in the yard or would pass 57: cannot move
  Choose,      // the colour chooses a token to move by the value
};

// Pure evaluation of a first roll of `dice` for a colour at `progress`: a
// value is usable when legalMoves() with it pending is not empty.
FirstRollVerdict evaluateFirstRoll(const std::array<int, kTokens>& progress, int dice);

// Evaluates `state.diceValue` for `player` and applies the record changes:
// SecondRoll sets a six pending; AllInYard changes nothing; AllBlocked stores
// steps and clears pending and awaitingTouch; Choose stores steps, sets Steps
// pending and awaitingTouch. The caller shows the texts, starts the second
// roll or the computer move, or hands the turn on.
FirstRollVerdict settleFirstRoll(MatchState& state, TurnInput& input, int player);

// ---- Evaluation of a second roll (Stage::EvaluateSecond) ----

// Stores steps = state.diceValue; when the six and the second value are
// usable (legalMoves() with the six pending is not empty) keeps the six
// pending and sets awaitingTouch, otherwise clears both. Returns whether
// usable.
bool settleSecondRoll(MatchState& state, TurnInput& input, int player);

// ---- Turn order ----

// The colour after `current`: the next colour that takes part in the order
// Blue, Yellow, Green, Red, skipping finished ones; the colour just before
// `current` in the cycle is taken even when finished. A current colour that
// does not take part is followed by the next one that does.
int nextPlayer(int numPlayers, int current, const std::array<bool, kColours>& meDone);

// Clears awaitingTouch of every colour taking part (start of the hand-over).
void clearAwaitingTouch(TurnInput& input, int numPlayers);

// How a colour's turn starts: a human's prompt with its roll button, or the
// computer rolling at once (the screen's rollDicePressed).
enum class TurnStartKind { None, Prompt, ComputerRoll };
struct TurnStart {
  TurnStartKind kind = TurnStartKind::None;
  int colour = 0;  // whose prompt is shown or who rolls
  friend bool operator==(const TurnStart&, const TurnStart&) = default;
};

// Turn start of `player` when the turn passes to it.
TurnStart turnStartFor(Mode mode, int player);

// ---- Finishing and end of match ----

// Whether the match goes on after a finish, with the new finished count.
// Only meaningful right after a finish: with nobody finished yet it answers
// false, although such a match has simply not ended.
bool matchGoesOn(Mode mode, int numPlayers, int finished, bool isGameOver);

// Whether a match has ended: somebody finished and no turn follows.
inline bool matchOver(Mode mode, const MatchState& state) {
  return state.finished >= 1 &&
         !matchGoesOn(mode, state.numPlayers, state.finished, state.isGameOver);
}

// Finishes `player` if all its tokens are home: clears pending and
// awaitingTouch, counts it in finished, sets done and, for the human of the
// computer match, isGameOver. Returns the place (1..3), or 0 when the colour
// has a token short of home and nothing changed.
int finishColour(MatchState& state, TurnInput& input, Mode mode, int player);

// Start of play when a match scene is built from the store: with N colours
// (of all four) not done, a turn starts only for N = 4, for N = 3 with 3 or 4
// players, for N = 2 with 4 players, and never in a computer match that is
// over. In pass-and-play the prompt follows the player count: 2 players map
// player 1 to Blue and any other to Green; 3 players 1 Blue, 2 Yellow, any
// other Green; 4 players 1..3 as numbered and any other Red.
TurnStart startOfPlay(Mode mode, int numPlayers, int currentPlayer,
                      const std::array<bool, kColours>& meDone, bool isGameOver);

}  // namespace crossrace
