#pragma once

// Durations of the timed stages of a match, in seconds, per mode and speed.

#include <array>
#include <cstdint>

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

// How fast a match runs. At a faster speed every wait and every animation
// of a match (the die's frames, throw and return, each square, leaving the
// yard, a cut, every pause, the computer's) is the normal one divided by the
// speed's factor; the order of the match and what it draws stay the same.
enum class Speed : std::uint8_t { Normal, Double, Quadruple };
inline constexpr std::array<Speed, 3> kSpeeds = {Speed::Normal, Speed::Double, Speed::Quadruple};

// 1, 2 or 4: a power of two, so a faster duration is the normal one halved
// or quartered exactly.
constexpr double speedFactor(Speed speed) {
  return speed == Speed::Quadruple ? 4.0 : speed == Speed::Double ? 2.0 : 1.0;
}

// Every duration of `t` divided by `factor`.
constexpr Timings fasterBy(const Timings& t, double factor) {
  return {
      .dieFrame = t.dieFrame / factor,
      .dieThrow = t.dieThrow / factor,
      .faceReturn = t.faceReturn / factor,
      .stepDelay = t.stepDelay / factor,
      .stepMove = t.stepMove / factor,
      .leaveYardDelay = t.leaveYardDelay / factor,
      .leaveYardMove = t.leaveYardMove / factor,
      .cutDelay = t.cutDelay / factor,
      .cutMove = t.cutMove / factor,
      .cutDoneDelay = t.cutDoneDelay / factor,
      .finishDelay = t.finishDelay / factor,
      .cannotMoveHuman = t.cannotMoveHuman / factor,
      .cannotMoveComputer = t.cannotMoveComputer / factor,
      .cannotMoveSecond = t.cannotMoveSecond / factor,
      .computerGuard = t.computerGuard / factor,
  };
}

// The durations of a mode at each speed, in the order of kSpeeds.
constexpr std::array<Timings, kSpeeds.size()> bySpeed(const Timings& normal) {
  std::array<Timings, kSpeeds.size()> out{};
  for (std::size_t i = 0; i < kSpeeds.size(); ++i)
    out[i] = fasterBy(normal, speedFactor(kSpeeds[i]));
  return out;
}
inline constexpr std::array<Timings, kSpeeds.size()> kComputerTimingsBySpeed =
    bySpeed(kComputerTimings);
inline constexpr std::array<Timings, kSpeeds.size()> kPassAndPlayTimingsBySpeed =
    bySpeed(kPassAndPlayTimings);

constexpr const Timings& timings(Mode mode, Speed speed) {
  const auto& all = mode == Mode::Computer ? kComputerTimingsBySpeed : kPassAndPlayTimingsBySpeed;
  return all[static_cast<std::size_t>(speed)];
}

// Delay between the cannot-move text of a first roll and the hand-over: the
// computer players of the computer match pass quicker than a human.
constexpr double cannotMoveFirstRollDelay(const Timings& t, Mode mode, int player) {
  return isComputerColour(mode, player) ? t.cannotMoveComputer : t.cannotMoveHuman;
}

}  // namespace crossrace
