#pragma once

// The monkey: for one seed, a fresh game in a fresh data folder receives a
// stream of random events through the real input paths (touches, shakes, the
// back key, pause and resume, surface re-creation, waits on the virtual
// clock), and every rule of checks.h is checked after every event. The same
// seed gives the same game and the same events, so a failure can be replayed.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/monkey/checks.h"

namespace crossrace::monkey {

struct Totals {
  long long events = 0;
  int seeds = 0;
  int restarts = 0;
  // Events that ended on each screen.
  std::array<long long, kScreens> screenEvents{};
  // [0 computer, 1 pass-and-play][players 2..4]: match scenes shown, and
  // matches played to their end.
  std::array<std::array<long long, 5>, 2> matchesShown{};
  std::array<std::array<long long, 5>, 2> matchesFinished{};
  int longestFinishedMatch = 0;  // turns
  std::vector<std::string> failures;
};

struct SeedOptions {
  std::uint64_t seed = 1;
  long long events = 1000;
  bool verbose = false;
};

// The seed and the event under way, for a report when the game crashes.
extern std::atomic<std::uint64_t> currentSeed;
extern std::atomic<long long> currentEvent;

// Runs one seed; false when a check failed (the failure is in totals).
bool runSeed(const SeedOptions& options, Totals& totals);

// Shows every check a broken game and reports whether each one noticed.
// Returns the number of checks that did not.
int selfTest();

}  // namespace crossrace::monkey
