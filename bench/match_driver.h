#pragma once

// Plays a 4-player match against the computer on whatever backend the engine
// was made with: starts it as the number-of-players screen does, and plays
// Blue by touches as a player would. Shared by the benchmarks that time or
// record whole matches.

#include "engine/point.h"

namespace crossrace {
class MatchLayer;
}

namespace crossrace::bench {

// The match layer of the running scene, or nullptr when none runs.
MatchLayer* runningMatch();

// A touch at a point of the drawing surface (origin bottom left), given to
// the director in view units (origin top left) as the window host does.
void tap(eng::Point p, float height);

// A new four-colour match against the computer.
MatchLayer* newMatch();

// Blue's move when the match waits for it; false when it was asked and
// nothing it could do helped (the benchmark is then wrong, not slow).
bool playBlue(MatchLayer& layer, float height);

}  // namespace crossrace::bench
