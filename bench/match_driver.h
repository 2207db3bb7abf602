#pragma once

// Plays 4-player matches against the computer on whatever backend the engine
// was made with: starts each as the number-of-players screen does, and plays
// Blue as the simulator's human of the computer rule plays it (the one
// policy of tools/sim/policy.h), by touches on its roll button and tokens,
// through the simulator's one match loop (sim::playMatch). Each move of that
// loop's clock is one frame of 1/60 s, which the benchmark advances and
// draws as it measures it. Shared by the benchmarks that time or record
// whole matches.

#include <string>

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

// Seconds of one frame.
inline constexpr double kFrame = 1.0 / 60.0;

// What a benchmark does with the frames of a match.
class Frames {
 public:
  virtual ~Frames() = default;
  // One frame: the director advanced by kFrame, and drawn if the benchmark
  // draws it. `turn` counts the turns of the match so far, a turn each time
  // the colour to play changes.
  virtual void frame(long long turn) = 0;
  // True once the benchmark has had its frames: the match is left as it is.
  virtual bool enough() const { return false; }
};

struct Played {
  std::string error;  // empty, or why the match could not be played on
  long long frames = 0;
  long long turns = 0;
  long long blueActions = 0;  // Blue's rolls and choices
  bool ended = false;         // the match reached its end
};

// Plays the match of `layer` until it ends, or the frames have had enough,
// or it goes wrong (the benchmark is then wrong, not slow). `height` is the
// drawing surface's, for the touches.
Played playToEnd(MatchLayer& layer, float height, Frames& frames);

}  // namespace crossrace::bench
