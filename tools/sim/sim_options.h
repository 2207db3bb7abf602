#pragma once

// The command line of crossrace-sim, parsed by a plain function so every
// good and bad form can be tested without running a process.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/match_state.h"
#include "rules/timings.h"

namespace crossrace::sim {

// How the simulated humans choose.
enum class Policy {
  Computer,  // the token the computer player's rules would pick; always the roll button
  Random,    // a uniformly random legal token, with misses, refused touches and shakes
  Strong,    // the token Strong would move (the hint); always the roll button
};

// What runs the matches.
enum class EngineKind {
  Full,  // the game on the headless engine: real scenes, real input paths
  None,  // the turn chain alone on a time-ordered queue: no engine, no scene
};

struct Options {
  Mode mode = Mode::Computer;
  int players = 4;
  bool playersGiven = false;  // --players was on the command line
  long long matches = 1;
  std::uint64_t seed = 0;
  Policy policy = Policy::Computer;
  std::string logFile;    // empty: no transcript
  bool progress = false;  // show the progress bar even when stderr is not a terminal
  // The window of the simulated game, in pixels.
  int width = 480;
  int height = 800;
  // A saved match every match starts from: a "DataA" file for Mode::Computer,
  // a "DataB" file for Mode::PassAndPlay. Empty: every match starts empty.
  std::string fromFile;
  EngineKind engine = EngineKind::Full;
  Strength computer = Strength::Classic;  // who plays the computer colours
  // How fast the matches run: every wait and animation divided by its factor.
  Speed speed = Speed::Normal;
};

struct ParseResult {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Error;
  Options options;
  std::string error;  // Action::Error: what is wrong, one line without the program name
};

// The arguments after the program name. --players may be left out when
// --from names a saved match (the file says how many colours play).
ParseResult parseArguments(const std::vector<std::string>& args);

std::string usageText();
const char* versionText();

const char* modeName(Mode mode);              // "ai" or "pass"
const char* policyName(Policy policy);        // "computer", "random" or "strong"
const char* strengthName(Strength strength);  // "classic" or "strong"
const char* engineName(EngineKind engine);    // "full" or "none"
const char* speedName(Speed speed);           // "normal", "2x" or "4x", as the settings file says

}  // namespace crossrace::sim
