/*
 * Turns the arguments of crossrace-sim into an Options value, and option values back into the
 * words the command line uses for them. The parser walks the arguments once, checks each value as
 * it is met and stops at the first problem, so one message describes one mistake. Checks that need
 * more than one option wait until the walk is over, because options may come in any order. The
 * result becomes a run only after they have passed.
 */
#include "tools/sim/sim_options.h"

#include <charconv>
#include <limits>
#include <set>

#include "host/desktop_options.h"
#include "shell/choice_settings.h"

#ifndef CROSSRACE_VERSION
// Has to be a string literal, since versionText joins it to the program name as adjacent literals.
#define CROSSRACE_VERSION "unknown"
#endif

namespace crossrace::sim {

namespace {

// The usage text and the error message for --matches spell this limit out by hand, so the three
// change together.
constexpr long long kMaxMatches = 1'000'000'000;

// A whole decimal number with nothing around it.
template <class T>
bool wholeNumber(const std::string& text, T& out) {
  // from_chars would take a minus for a signed type, so both signs are refused here for every type
  // alike. The empty test comes first because front() needs a character.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Both halves are needed: "3x" reads as 3 but stops before the x, and 18446744073709551616 is
  // all digits yet too large for a 64-bit seed, which sets ec.
  return ec == std::errc() && ptr == end;
}

// The window size by the desktop program's own rule, so the simulator
// accepts exactly the sizes the game can be started with; its message says
// what those are.
bool windowSize(const std::string& text, int& width, int& height, std::string& error) {
  // The text goes in as the value of a --size argument, exactly as a player would type it.
  const host::ParseResult parsed = host::parseDesktopOptions({"--size", text});
  if (!parsed.error.empty()) {
    error = parsed.error;
    return false;
  }
  // Reached only for an accepted size, so a refused one leaves the caller's width and height
  // alone.
  width = parsed.options.width;
  height = parsed.options.height;
  return true;
}

}  // namespace

const char* modeName(Mode mode) {
  return mode == Mode::Computer ? "ai" : "pass";
}

// The words are the ones parseArguments accepts for --policy, so a printed name can be typed back
// in.
const char* policyName(Policy policy) {
  switch (policy) {
    case Policy::Computer:
      return "computer";
    case Policy::Random:
      return "random";
    case Policy::Strong:
      // Leaves the switch for the return below it, which gives the function a value on every path.
      break;
  }
  return "strong";
}

const char* strengthName(Strength strength) {
  return strength == Strength::Classic ? "classic" : "strong";
}

const char* engineName(EngineKind engine) {
  return engine == EngineKind::Full ? "full" : "none";
}

const char* speedName(Speed speed) {
  // The enumerator is used as an index, so the order of Speed must stay that of the words in the
  // settings table. Parsing goes the other way through choiceIndex and speedOfChoice.
  return choiceSetting(Choice::Speed).words[static_cast<std::size_t>(speed)];
}

const char* versionText() {
  // One literal after joining, so the pointer stays valid for the whole program.
  return "crossrace-sim " CROSSRACE_VERSION;
}

// The defaults and ranges in this text are typed by hand. A change to the defaults in Options or
// to a check in parseArguments has to be repeated here.
std::string usageText() {
  return "usage: crossrace-sim --mode ai|pass --players 2|3|4 --matches M --seed S\n"
         "                     [--policy computer|random|strong] [--computer classic|strong]\n"
         "                     [--size WxH] [--log FILE] [--engine full|none]\n"
         "                     [--speed normal|2x|4x] [--progress]\n"
         "       crossrace-sim --mode ai|pass --from FILE [--players 2|3|4] --matches M\n"
         "                     --seed S [--policy P] [--size WxH] [--log FILE] [--progress]\n"
         "       crossrace-sim --check FILE\n"
         "       crossrace-sim --help | --version\n"
         "\n"
         "Plays M whole matches headless through the real match screens on the\n"
         "virtual clock and prints wins and places by colour, rolls, match length,\n"
         "the rate of sixes and cuts.\n"
         "\n"
         "  --mode ai       Blue against computer colours (players counts Blue too)\n"
         "  --mode pass     pass and play: every colour is a human\n"
         "  --players N     2, 3 or 4 colours\n"
         "  --matches M     how many matches (1 to 1000000000)\n"
         "  --seed S        0 to 18446744073709551615; match i is played with seeds\n"
         "                  derived from S and i, so each match can be replayed alone\n"
         "  --policy P      how the humans choose: computer (the computer player's\n"
         "                  rule, the default) or random (random legal tokens, with\n"
         "                  misses, refused touches and shakes) or strong (the move\n"
         "                  the Strong computer would make, the hint's)\n"
         "  --computer C    who plays the computer colours of --mode ai: classic\n"
         "                  (the default) or strong\n"
         "  --size WxH      the game's window in pixels, portrait (width at most\n"
         "                  height), 120x200 to 8192x8192 as for the game itself\n"
         "                  (default 480x800)\n"
         "  --from FILE     every match starts from this saved match instead of an\n"
         "                  empty one: a DataA file with --mode ai, a DataB file with\n"
         "                  --mode pass, loaded by the game's own start-up. The\n"
         "                  colours that play are the file's: --players may be left\n"
         "                  out, and when given must be the file's number. Tokens\n"
         "                  stand where their progress puts them in this window (the\n"
         "                  saved points are not used). Colours already home in the\n"
         "                  file placed before it was saved and count as unplaced.\n"
         "                  A file the game refuses, or whose match is over or not\n"
         "                  begun, ends the run with status 1\n"
         "  --log FILE      write a JSON-lines transcript of every random value,\n"
         "                  roll, choice, step, cut, finish and message, and every\n"
         "                  touch with its point and what it did\n"
         "  --engine E      full (the default): the game itself on the headless\n"
         "                  engine, every match a real match screen; none: the same\n"
         "                  turn chain on a plain queue of timed stages, no engine and\n"
         "                  no screen, for speed. Both give the same transcript and\n"
         "                  figures; none cannot start from a saved match (--from)\n"
         "  --speed V       normal (the default), 2x or 4x: how fast the matches run,\n"
         "                  as the settings screen's match speed; every wait and\n"
         "                  animation of a match is divided by 1, 2 or 4, so its\n"
         "                  game time is too\n"
         "  --progress      show the progress bar even when stderr is not a terminal\n"
         "  --check FILE    play the first match of a transcript (one of --log, or an\n"
         "                  online room's) again with its values and choices, check\n"
         "                  every rule as it goes and that it makes the same turns,\n"
         "                  rolls, choices, cuts and finishes; status 1 when not\n";
}

// Help and version return at once, so nothing after them is looked at, while a mistake before them
// is still reported first.
ParseResult parseArguments(const std::vector<std::string>& args) {
  ParseResult result;
  // Returns a copy of the result marked as an error, so a branch can report and leave in one
  // statement.
  const auto fail = [&](std::string message) {
    result.action = ParseResult::Action::Error;
    result.error = std::move(message);
    return result;
  };
  // Holds bare names without their values, so "--seed=1 --seed 2" is caught as a repeat. The
  // checks after the loop use it to see what was given.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first equals sign only: "--log=a=b" gives the name --log and the value "a=b".
    // The rfind from position 0 tests that the argument begins with two dashes.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (name == "--help" || name == "-h") {
      result.action = ParseResult::Action::Help;
      return result;
    }
    if (name == "--version") {
      result.action = ParseResult::Action::Version;
      return result;
    }
    if (name == "--progress") {
      // Handled before the repeat check and without taking a value, so giving --progress twice
      // does no harm.
      if (hasValue) return fail("--progress takes no value");
      result.options.progress = true;
      continue;
    }
    const bool known = name == "--mode" || name == "--players" || name == "--matches" ||
                       name == "--seed" || name == "--policy" || name == "--log" ||
                       name == "--size" || name == "--from" || name == "--engine" ||
                       name == "--computer" || name == "--speed";
    // Tested before a value is fetched, and quotes the argument as typed, including what followed
    // an equals sign.
    if (!known) return fail("unknown argument '" + args[i] + "'");
    if (!seen.insert(name).second) return fail(name + " given twice");
    if (!hasValue) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      // Steps over the value so the loop does not read it as an option. The next argument is taken
      // whatever it looks like: "--mode --players" fails as a bad mode.
      value = args[++i];
    }
    Options& o = result.options;
    if (name == "--mode") {
      if (value == "ai")
        o.mode = Mode::Computer;
      else if (value == "pass")
        o.mode = Mode::PassAndPlay;
      else
        return fail("--mode must be ai or pass, not '" + value + "'");
    } else if (name == "--players") {
      // The range is looked at only after the text has been read as a number.
      if (!wholeNumber(value, o.players) || o.players < 2 || o.players > 4)
        return fail("--players must be 2, 3 or 4, not '" + value + "'");
      // Lets settleSavedMatch tell a typed count from the default of 4, which must not clash with
      // a saved match.
      o.playersGiven = true;
    } else if (name == "--matches") {
      if (!wholeNumber(value, o.matches) || o.matches < 1 || o.matches > kMaxMatches)
        return fail("--matches must be a whole number from 1 to 1000000000, not '" + value + "'");
    } else if (name == "--seed") {
      // No range test is needed: the seed's type is 64 bits wide, and wholeNumber refuses what
      // does not fit.
      if (!wholeNumber(value, o.seed))
        return fail("--seed must be a whole number from 0 to 18446744073709551615, not '" + value +
                    "'");
    } else if (name == "--policy") {
      if (value == "computer")
        o.policy = Policy::Computer;
      else if (value == "random")
        o.policy = Policy::Random;
      else if (value == "strong")
        o.policy = Policy::Strong;
      else
        return fail("--policy must be computer, random or strong, not '" + value + "'");
    } else if (name == "--computer") {
      if (value == "classic")
        o.computer = Strength::Classic;
      else if (value == "strong")
        o.computer = Strength::Strong;
      else
        return fail("--computer must be classic or strong, not '" + value + "'");
    } else if (name == "--log") {
      // An empty name, as in "--log=", would otherwise mean no transcript and the option would be
      // dropped silently.
      if (value.empty()) return fail("--log needs a file name");
      o.logFile = value;
    } else if (name == "--size") {
      std::string why;
      if (!windowSize(value, o.width, o.height, why)) return fail(why + ", not '" + value + "'");
    } else if (name == "--engine") {
      if (value == "full")
        o.engine = EngineKind::Full;
      else if (value == "none")
        o.engine = EngineKind::None;
      else
        return fail("--engine must be full or none, not '" + value + "'");
    } else if (name == "--speed") {
      // A negative index means the word is not in the settings table.
      const int choice = choiceIndex(choiceSetting(Choice::Speed), value);
      if (choice < 0) return fail("--speed must be normal, 2x or 4x, not '" + value + "'");
      o.speed = speedOfChoice(choice);
    } else if (name == "--from") {
      // An empty name means no saved match, yet --from would count as seen and excuse a missing
      // --players.
      if (value.empty()) return fail("--from needs a file name");
      o.fromFile = value;
    }
  }
  // Looked at in this order, so with several missing the first of the list is the one named.
  for (const char* required : {"--mode", "--players", "--matches", "--seed"}) {
    // A saved match says itself how many colours play.
    if (std::string(required) == "--players" && seen.count("--from")) continue;
    if (!seen.count(required)) return fail(std::string("missing ") + required);
  }
  // Has to wait for the end of the loop, since --engine and --from may come in either order.
  if (result.options.engine == EngineKind::None && seen.count("--from"))
    return fail("--from needs --engine full: a saved match is read by the game itself");
  // Set last: until here the action is still the default, Error.
  result.action = ParseResult::Action::Run;
  return result;
}

}  // namespace crossrace::sim
