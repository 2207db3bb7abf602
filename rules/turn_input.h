#pragma once

// What a human is asked for during a turn: the gates of a roll (the roll
// button and the shake detector) and which colours are asked to touch a
// token. The turn chain opens and closes these as it prompts and asks; the
// match screen reads them to decide which input it passes on. They are the
// screen's, not the match's: a saved file never held them and a restore
// starts them closed, so the chain and the screen hold them next to the
// MatchState, never inside it.

#include <array>

#include "rules/match_state.h"

namespace crossrace {

// The gates of a human's roll: the roll button and the shake detector.
struct RollInput {
  bool rollEnabled = false;
  bool shakeArmed = false;
  bool shakeLatched = false;
  double shakeThreshold = 1.5;
  double shakeFloor = 0.0;
  friend bool operator==(const RollInput&, const RollInput&) = default;
};

struct TurnInput {
  RollInput roll;
  // By player number - 1: a human's touch is awaited for this colour.
  std::array<bool, kColours> awaitingTouch{};
  friend bool operator==(const TurnInput&, const TurnInput&) = default;
};

}  // namespace crossrace
