#pragma once

// A whole run of crossrace-sim: the matches of the options played one after
// the other, the figures gathered, and the text printed.

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/sim/match_runner.h"
#include "tools/sim/sim_options.h"

namespace crossrace::sim {

struct Summary {
  Mode mode = Mode::Computer;
  int players = 4;
  Policy policy = Policy::Computer;
  Strength computer = Strength::Classic;
  std::uint64_t seed = 0;
  int width = 480;
  int height = 800;
  std::string from;  // the saved match every match started from; empty: none
  Speed speed = Speed::Normal;
  long long matches = 0;
  // places[colour - 1][place - 1] for places 1..3; unplaced: did not place.
  std::array<std::array<long long, 3>, kColours> places{};
  std::array<long long, kColours> unplaced{};
  long long rolls = 0;
  long long secondRolls = 0;
  long long cuts = 0;
  long long turns = 0;
  double virtualSeconds = 0.0;
  std::array<long long, 2> firstRolls{};  // [0] every token in the yard, [1] a token out
  std::array<long long, 2> sixes{};
  long long shakes = 0;
  long long misses = 0;
  long long refused = 0;
  long long fallbacks = 0;

  void add(const MatchResult& match);
};

struct RunOutcome {
  Summary summary;
  std::string error;  // empty when every match ended
};

// Settles the options of a run from a saved match (--from): the file is read
// as the game reads it and must hold a match the game resumes; the player
// count becomes the file's, and a --players that names another count is an
// error. Returns what is wrong in one line, or empty. Options without a
// saved match are left alone.
std::string settleSavedMatch(Options& options);

// Plays the run (settling its options first); `progress` (when set) hears
// how many matches are done.
RunOutcome simulate(const Options& options, Recorder* recorder = nullptr,
                    const std::function<void(long long done)>& progress = {});

// The plain, aligned text of the figures.
std::string formatSummary(const Summary& summary);

// The whole program: arguments after the program name; returns the exit
// status (0, 1 for a failed run, 2 for bad arguments).
int simMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool stderrIsTerminal);

}  // namespace crossrace::sim
