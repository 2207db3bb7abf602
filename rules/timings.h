#pragma once

// Durations of the timed stages of a match, in seconds, per mode.

#include "rules/match_state.h"
#include "rules/turns.h"

namespace crossrace {

struct Timings {
  double dieFrame;            // one frame of the tumbling die
  double dieThrow;            // corner to throw point
  double faceReturn;          // throw point back to the corner
  double stepDelay;           // pause before each single square
  double stepMove;            // sliding one square
  double leaveYardDelay;      // pause before a token leaves its yard
  double leaveYardMove;       // yard slot to entry square
  double cutDelay;            // pause before a cut token starts home
  double cutMove;             // cut token back to its yard slot
  double cutDoneDelay;        // pause after a cut token arrives, before the next check
  double finishDelay;         // place message shown before the end-of-match decision
  double cannotMoveHuman;     // unusable first roll of a human, before the hand-over
  double cannotMoveComputer;  // unusable first roll of a computer player
  double cannotMoveSecond;    // unusable six and second roll
  double computerGuard;       // the computer player's own refusal
};

inline constexpr Timings kComputerTimings{
    .dieFrame = 0.12,
    .dieThrow = 0.7,
    .faceReturn = 0.7,
    .stepDelay = 0.1,
    .stepMove = 0.5,
    .leaveYardDelay = 0.25,
    .leaveYardMove = 1.0,
    .cutDelay = 0.25,
    .cutMove = 1.0,
    .cutDoneDelay = 0.5,
    .finishDelay = 2.0,
    .cannotMoveHuman = 1.0,
    .cannotMoveComputer = 0.5,
    .cannotMoveSecond = 2.0,
    .computerGuard = 2.0,
};
inline constexpr Timings kPassAndPlayTimings{
    .dieFrame = 0.25,
    .dieThrow = 1.5,
    .faceReturn = 1.0,
    .stepDelay = 0.1,
    .stepMove = 0.5,
    .leaveYardDelay = 0.25,
    .leaveYardMove = 1.0,
    .cutDelay = 0.25,
    .cutMove = 1.0,
    .cutDoneDelay = 1.0,
    .finishDelay = 2.0,
    .cannotMoveHuman = 1.0,
    .cannotMoveComputer = 1.0,
    .cannotMoveSecond = 2.0,
    .computerGuard = 2.0,
};

constexpr const Timings& timings(Mode mode) {
  return mode == Mode::Computer ? kComputerTimings : kPassAndPlayTimings;
}

// Delay between the cannot-move text of a first roll and the hand-over: the
// computer players of the computer match pass quicker than a human.
constexpr double cannotMoveFirstRollDelay(Mode mode, int player) {
  const Timings& t = timings(mode);
  return isComputerColour(mode, player) ? t.cannotMoveComputer : t.cannotMoveHuman;
}

}  // namespace crossrace
