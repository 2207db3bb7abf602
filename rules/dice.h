#pragma once

// Drawing die values, and the shake that rolls the die. The engine owns the
// random source; these functions take it as a callable returning uniform
// 32-bit values and reduce each draw with the unsigned remainder. Each takes
// any callable, so a caller that draws often (the turn chain, the simulator)
// keeps the call inline.

#include <array>
#include <cstdint>

#include "rules/match_state.h"
#include "rules/turn_input.h"

namespace crossrace {

// First roll of a turn. While every token of the colour is in the yard, a
// draw mod 10 of 0..6 gives a six outright (7 in 10), otherwise a second draw
// mod 6 decides; so a six comes three times in four. Otherwise one draw mod 6.
template <class Draw>
int drawFirstRollWith(bool allTokensInYard, Draw&& rnd);

// Second roll after a six: always 1, 2 or 3.
template <class Draw>
int drawSecondRollWith(Draw&& rnd);

// Which of the three frame orders the tumbling die uses: 1..3.
template <class Draw>
int drawTumbleOrderWith(Draw&& rnd);

// Picture files of the tumbling die for frame order 1..3 (any other value
// gives order 1).
const std::array<const char*, 6>& tumbleFrames(int order);

// Picture of a rolled face 1..6 ("1.jpg" .. "6.jpg"); nullptr outside 1..6.
const char* faceFile(int value);
// The face of a match's roll: the six of players 2 and 4, whose faces land at
// the left and right edges, uses "6a.jpg".
const char* faceFile(int value, int currentPlayer);

// One accelerometer sample (in g). Updates shakeLatched and shakeArmed and
// returns true when the sample starts a roll (shakeArmed is then cleared): one
// sample beyond the threshold after a calm one, while rollEnabled is set.
bool shakeSample(RollInput& input, double x, double y, double z);

// The die as a chance event: each value a roll can give and how likely it
// is, so that a search can weigh the outcomes instead of drawing one. The
// values are those drawFirstRollWith and drawSecondRollWith give, with the
// chances of their remainders (a 32-bit draw's remainder favours the low
// values by less than one in 2^29, left out here).
struct Chance {
  int value = 0;
  double probability = 0.0;
};
struct Chances {
  std::array<Chance, 6> outcomes{};
  int count = 0;
  const Chance* begin() const { return outcomes.data(); }
  const Chance* end() const { return outcomes.data() + count; }
};
// A first roll: 1..6 alike, but while every token of the colour is in the
// yard a six comes three times in four (7 in 10 outright, else one in six)
// and every other value one time in twenty.
Chances firstRollChances(bool allTokensInYard);
// The second roll after a six: 1, 2 or 3 alike.
Chances secondRollChances();

// Each draw reduced with the unsigned remainder to 1..modulus.
constexpr int reduceDraw(std::uint32_t value, std::uint32_t modulus) {
  return static_cast<int>(value % modulus) + 1;
}

template <class Draw>
int drawFirstRollWith(bool allTokensInYard, Draw&& rnd) {
  if (allTokensInYard && reduceDraw(rnd(), 10) <= 7) return 6;
  return reduceDraw(rnd(), 6);
}

template <class Draw>
int drawSecondRollWith(Draw&& rnd) {
  return reduceDraw(rnd(), 3);
}

template <class Draw>
int drawTumbleOrderWith(Draw&& rnd) {
  return reduceDraw(rnd(), 3);
}

}  // namespace crossrace
