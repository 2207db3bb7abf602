// crossrace_monkey --seeds N --events E [--first-seed S] [--replay SEED:EVENT]
//                  [--verbose] [--require-coverage] [--self-test]

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/monkey/monkey.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Chooses the sanitizer's death callback in installCrashReport and leaves onCrashSignal out of the
// build. AddressSanitizer handles fatal signals itself and prints its own report, which handlers
// set here could displace.
#define CROSSRACE_MONKEY_SANITIZER 1
#endif

namespace {

using namespace crossrace::monkey;

// The defaults stand for each option that is not given. A replay, when set, takes the place of the
// seeds, events and firstSeed values; selfTest takes the place of the whole run.
struct Args {
  long long seeds = 20;
  long long events = 5000;
  std::uint64_t firstSeed = 1;
  std::optional<std::pair<std::uint64_t, long long>> replay;
  bool verbose = false;
  bool requireCoverage = false;
  bool selfTest = false;
};

void usage() {
  std::cerr << "usage: crossrace_monkey --seeds N --events E [--first-seed S]\n"
               "                        [--replay SEED:EVENT] [--verbose]\n"
               "                        [--require-coverage] [--self-test]\n";
}

// Accepts a whole decimal number of zero or more. Empty text is refused first, because strtoll
// would stop at once on the terminator and pass it as 0. "12x" fails because the end pointer stops
// on the x, and "-3" fails the sign test. The output is written even on failure, so callers use it
// only after true.
bool number(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0' && out >= 0;
}

std::optional<Args> parse(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as this option's number and steps over it. The index moves even when
    // the text is no number; that does no harm, because no later branch matches the same option
    // and parse then returns nullopt.
    const auto value = [&](long long& out) { return i + 1 < argc && number(argv[++i], out); };
    long long n = 0;
    // Zero seeds would run nothing and is refused, while zero events is accepted below.
    if (a == "--seeds" && value(n) && n > 0) {
      args.seeds = n;
    } else if (a == "--events" && value(n)) {
      args.events = n;
    } else if (a == "--first-seed" && value(n)) {
      args.firstSeed = static_cast<std::uint64_t>(n);
    } else if (a == "--replay" && i + 1 < argc) {
      const std::string given = argv[++i];
      const auto colon = given.find(':');
      long long seed = 0;
      long long event = 0;
      // "7:1200" gives seed 7 and event 1200. A missing half leaves an empty string, which number
      // refuses, and a second colon lands in the event part and fails there.
      if (colon == std::string::npos || !number(given.substr(0, colon), seed) ||
          !number(given.substr(colon + 1), event))
        return std::nullopt;
      args.replay = {{static_cast<std::uint64_t>(seed), event}};
    } else if (a == "--verbose") {
      args.verbose = true;
    } else if (a == "--require-coverage") {
      args.requireCoverage = true;
    } else if (a == "--self-test") {
      args.selfTest = true;
    } else {
      return std::nullopt;
    }
  }
  return args;
}

// A crash ends the process before any check can report; this names the
// seed and the event it happened in, with only async-signal-safe calls.
void writeNumber(unsigned long long n) {
  // The largest 64-bit value has 20 digits, so 24 bytes are enough without a terminator; the
  // length is passed to write instead.
  char digits[24];
  int i = 0;
  // The body runs before the test so that 0 still prints one digit. Digits arrive lowest first:
  // 407 is stored as 7, 0, 4 and then turned round.
  do {
    digits[i++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  char out[24];
  for (int j = 0; j < i; ++j) out[j] = digits[i - 1 - j];
  (void)!::write(STDERR_FILENO, out, static_cast<std::size_t>(i));
}

void writeText(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  (void)!::write(STDERR_FILENO, text, n);
}

void reportCrash() {
  const long long event = currentEvent.load();
  // A negative event number gives nothing to replay, so no line is written. The casts to unsigned
  // below rely on this.
  if (event < 0) return;
  const unsigned long long seed = currentSeed.load();
  writeText("CRASH seed ");
  writeNumber(seed);
  writeText(" event ");
  writeNumber(static_cast<unsigned long long>(event));
  writeText(" (replay with --replay ");
  writeNumber(seed);
  writeText(":");
  writeNumber(static_cast<unsigned long long>(event));
  writeText(")\n");
}

#ifndef CROSSRACE_MONKEY_SANITIZER
extern "C" void onCrashSignal(int signal) {
  reportCrash();
  // Putting the default action back before raising the signal again lets the process still die of
  // it, so whoever started it sees a crash and not an ordinary exit.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#endif

void installCrashReport() {
#ifdef CROSSRACE_MONKEY_SANITIZER
  // The sanitizers print their own report, then call this before exiting.
  __sanitizer_set_death_callback(reportCrash);
#else
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, onCrashSignal);
#endif
}

// Builds the one-line result. The time is cut, not rounded, to one decimal: 12.37 s becomes 123
// tenths and prints as 12.3.
std::string summary(const Totals& t, double seconds) {
  std::ostringstream out;
  out << "monkey: " << t.seeds << " seeds, " << t.events << " events, " << t.restarts
      << " restarts, " << static_cast<long long>(seconds * 10) / 10.0 << " s | screens";
  for (int s = 0; s < kScreens; ++s)
    out << " " << screenName(static_cast<Screen>(s)) << " "
        << t.screenEvents[static_cast<std::size_t>(s)];
  out << " | matches finished/shown";
  for (std::size_t m = 0; m < 2; ++m) {
    out << (m == 0 ? " computer" : " pass");
    // The player count is itself the index into the tables of Totals, so slots 0 and 1 of each row
    // are not printed.
    for (std::size_t p = 2; p <= 4; ++p)
      out << " " << p << "p " << t.matchesFinished[m][p] << "/" << t.matchesShown[m][p];
  }
  out << " | longest finished match " << t.longestFinishedMatch << " turns | failures "
      << t.failures.size();
  return out.str();
}

// Every screen reached, every mode with every player count shown, and at
// least one match of each mode played to its end.
std::vector<std::string> missingCoverage(const Totals& t) {
  std::vector<std::string> missing;
  for (int s = 0; s < kScreens; ++s)
    if (t.screenEvents[static_cast<std::size_t>(s)] == 0)
      missing.push_back(std::string("screen ") + screenName(static_cast<Screen>(s)));
  for (std::size_t m = 0; m < 2; ++m) {
    // Summed over the three player counts, so one finished two-player match is enough for its mode
    // even if no larger match ended.
    long long finished = 0;
    for (std::size_t p = 2; p <= 4; ++p) {
      if (t.matchesShown[m][p] == 0)
        missing.push_back(std::string(m == 0 ? "computer" : "pass-and-play") + " match of " +
                          std::to_string(p));
      finished += t.matchesFinished[m][p];
    }
    if (finished == 0)
      missing.push_back(std::string("a finished ") + (m == 0 ? "computer" : "pass-and-play") +
                        " match");
  }
  return missing;
}

}  // namespace

// Returns 2 for a bad command line, 1 for a failed check, a missed self-test case or missing
// coverage, and 0 otherwise. The asset folder is set before anything else runs, and a value
// already in the environment is kept.
int main(int argc, char** argv) {
#ifdef CROSSRACE_ASSET_DIR
  // The game's pictures give the buttons their size; without them no touch
  // could press anything.
  ::setenv("CROSSRACE_ASSETS", CROSSRACE_ASSET_DIR, 0);
#endif
  const auto args = parse(argc, argv);
  if (!args) {
    usage();
    return 2;
  }
  if (args->selfTest) return selfTest() == 0 ? 0 : 1;
  installCrashReport();

  Totals totals;
  const auto began = std::chrono::steady_clock::now();
  if (args->replay) {
    // The event number serves as the event count, so the run stops where the reported failure
    // arose. The results of runSeed can be dropped here and below, since failures are collected in
    // totals.
    runSeed({.seed = args->replay->first, .events = args->replay->second, .verbose = true}, totals);
  } else {
    for (long long i = 0; i < args->seeds; ++i) {
      // Seeds are consecutive: by default 1 to 20.
      const std::uint64_t seed = args->firstSeed + static_cast<std::uint64_t>(i);
      runSeed({.seed = seed, .events = args->events, .verbose = args->verbose}, totals);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::cout << summary(totals, seconds) << std::endl;
  bool ok = totals.failures.empty();
  // A replay runs one seed, which cannot be expected to reach every screen and match size, so
  // coverage is not asked of it.
  if (args->requireCoverage && !args->replay) {
    for (const std::string& m : missingCoverage(totals)) {
      std::cerr << "FAIL coverage: never reached " << m << "\n";
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
