#pragma once

// What a match's standings tell beyond the match itself: how many turns were
// played and cuts made, the place of each colour that finished, and how long
// the match has been played. Counted from the effects of the turn chain as
// they are played. The application keeps one per mode next to its match
// while the program runs; a saved file never holds it.

#include <array>

#include "rules/match_state.h"
#include "rules/turn_chain.h"

namespace crossrace {

struct MatchTally {
  // Counted since the match began; false for a match read back from its
  // file, whose earlier turns, cuts, places and time nobody counted.
  bool fromStart = true;
  int turns = 0;
  int cuts = 0;
  std::array<int, kColours> places{};  // by player - 1: 1..3 once finished, 0 before
  double seconds = 0.0;                // time played

  // Counts a turn's start, a cut or a finish; every other effect counts
  // nothing.
  void count(const Effect& effect) {
    switch (effect.kind) {
      case Effect::Kind::TurnStart:
        ++turns;
        break;
      case Effect::Kind::Cut:
        ++cuts;
        break;
      case Effect::Kind::Finish:
        if (validPlayer(effect.player)) places[idx(effect.player)] = effect.value;
        break;
      default:
        break;
    }
  }
  friend bool operator==(const MatchTally&, const MatchTally&) = default;
};

// The tally a match starts with: nothing counted, and counted from the start
// only when the match has not begun (no token out, nobody finished).
inline MatchTally tallyFor(const MatchState& match) {
  MatchTally tally;
  bool begun = match.finished != 0;
  for (const ColourState& colour : match.colours)
    for (int progress : colour.progress) begun = begun || progress != 0;
  tally.fromStart = !begun;
  return tally;
}

}  // namespace crossrace
