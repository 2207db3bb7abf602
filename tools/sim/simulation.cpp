/*
 * Runs the whole program: simMain parses the arguments, then prints help, checks a transcript or
 * plays a run. A run settles its options from the saved match, opens the transcript, and lets
 * simulate play the matches one by one on a single Simulator. Each finished match is added to a
 * Summary, which formatSummary turns into text at the end. Figures that repeat for the same
 * options go to the output stream, while the progress bar, the timing and the errors go to the
 * error stream.
 */
#include "tools/sim/simulation.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "tools/sim/transcript.h"
#include "tools/sim/transcript_check.h"

namespace crossrace::sim {

namespace {

// snprintf cuts a text that would not fit in the buffer instead of running past it.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A text already as wide as the column is kept whole. The test also keeps the unsigned subtraction
// from wrapping to a huge count.
std::string padLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Gives 0 for an empty whole, so a share of no rolls prints as 0.0000 and not as nan.
double ratio(double part, double whole) {
  return whole > 0 ? part / whole : 0.0;
}

// A bar on one line of a terminal, redrawn in place.
class ProgressBar {
 public:
  // Keeps a reference to the stream, which must outlive the bar. The total is a divisor in update,
  // so it must not be 0; parseArguments lets through only 1 or more.
  ProgressBar(std::ostream& err, long long total) : err_(err), total_(total) {}
  void update(long long done) {
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most ten times a second, so quick matches are not slowed by the terminal. The
    // last update is exempt, or the bar could stop short of full.
    if (done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    constexpr int kWidth = 40;
    // Multiplied before dividing, in long long: 3 of 8 matches gives 120 / 8 = 15 marks, where 3 /
    // 8 first would give 0.
    const int filled = static_cast<int>(kWidth * done / total_);
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done << "/"
         << total_;
    // The line is ended only when the run is complete; simMain ends it when a run fails.
    if (done >= total_) err_ << "\n";
    err_.flush();
  }

 private:
  std::ostream& err_;
  long long total_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

// Reads the player count to know which colours play, so that has to be set before the first match
// is added.
void Summary::add(const MatchResult& m) {
  ++matches;
  for (int player = Blue; player <= Red; ++player) {
    if (!plays(players, player)) continue;
    const auto c = static_cast<std::size_t>(player - 1);
    const int place = m.place[c];
    // Exactly one counter goes up for each colour that plays, so its places and unplaced together
    // equal the number of matches.
    if (place >= 1 && place <= 3)
      ++places[c][static_cast<std::size_t>(place - 1)];
    else
      ++unplaced[c];
  }
  rolls += m.rolls;
  secondRolls += m.secondRolls;
  cuts += m.cuts;
  turns += m.turns;
  virtualSeconds += m.duration;
  for (std::size_t i = 0; i < 2; ++i) {
    firstRolls[i] += m.firstRolls[i];
    sixes[i] += m.sixes[i];
  }
  shakes += m.shakes;
  misses += m.misses;
  refused += m.refused;
  fallbacks += m.fallbacks;
}

// Can be applied twice to the same options, as simMain and simulate do: the second time the count
// already equals the file's.
std::string settleSavedMatch(Options& options) {
  if (options.fromFile.empty()) return {};
  std::string error;
  const std::optional<MatchState> saved = readSavedMatch(options.mode, options.fromFile, error);
  if (!saved) return error;
  // Compared only when the count was typed, or the default of 4 would turn away a saved match of
  // two.
  if (options.playersGiven && options.players != saved->numPlayers)
    return "--players " + std::to_string(options.players) + " does not match the " +
           std::to_string(saved->numPlayers) + " players of the saved match in " + options.fromFile;
  options.players = saved->numPlayers;
  return {};
}

RunOutcome simulate(const Options& given, Recorder* recorder,
                    const std::function<void(long long)>& progress) {
  RunOutcome outcome;
  // A copy, so settling does not change the caller's options.
  Options options = given;
  outcome.error = settleSavedMatch(options);
  if (!outcome.error.empty()) return outcome;
  // Refers into the outcome, so a run that stops early still returns the figures of the matches
  // before the failure.
  Summary& s = outcome.summary;
  s.mode = options.mode;
  s.players = options.players;
  s.policy = options.policy;
  s.computer = options.computer;
  s.seed = options.seed;
  s.width = options.width;
  s.height = options.height;
  s.from = options.fromFile;
  s.speed = options.speed;
  // One simulator serves the whole run. It gets the run's seed to start with, while each match
  // brings its own two seeds in its setup.
  Simulator simulator({.width = static_cast<float>(options.width),
                       .height = static_cast<float>(options.height),
                       .startSeed = options.seed,
                       .recorder = recorder,
                       .savedMatch = options.fromFile,
                       .savedMode = options.mode,
                       .engine = options.engine,
                       .speed = options.speed});
  // The count was settled from a separate reading of the file. The setups and the summary rely on
  // it, so a difference from what the simulator loaded ends the run before any match.
  if (simulator.savedMatch() && simulator.savedMatch()->numPlayers != options.players) {
    outcome.error = "the game's start-up read another player count from " + options.fromFile;
    return outcome;
  }
  for (long long i = 0; i < options.matches; ++i) {
    // The seeds depend only on the run's seed and the index, which counts from 0, and not on the
    // matches played before.
    const MatchSetup setup{.index = i,
                           .mode = options.mode,
                           .players = options.players,
                           .policy = options.policy,
                           .computer = options.computer,
                           .gameSeed = matchSeed(options.seed, i),
                           .policySeed = policySeed(options.seed, i)};
    const MatchResult result = simulator.play(setup);
    if (!result.ok) {
      // A failure without a reason of its own is named by the match's index, so the first match is
      // "match 0".
      outcome.error =
          result.error.empty() ? "match " + std::to_string(i) + " did not end" : result.error;
      return outcome;
    }
    // Only a match that ended is counted; the first one that did not has already ended the run.
    s.add(result);
    if (progress) progress(i + 1);
  }
  return outcome;
}

std::string formatSummary(const Summary& s) {
  std::string out;
  out += std::string("crossrace-sim: mode ") + modeName(s.mode) + ", " + std::to_string(s.players) +
         " players, policy " + policyName(s.policy) + ", " + std::to_string(s.matches) +
         " matches, seed " + std::to_string(s.seed);
  // Named only when not the plain run's, whose first line stays as it was.
  if (const Summary plain; s.width != plain.width || s.height != plain.height)
    out += ", window " + std::to_string(s.width) + "x" + std::to_string(s.height);
  if (!s.from.empty()) out += ", from " + s.from;
  if (s.computer != Strength::Classic) out += std::string(", computer ") + strengthName(s.computer);
  if (s.speed != Speed::Normal) out += std::string(", speed ") + speedName(s.speed);
  out += "\n\n";

  // Places a match can give: one fewer than the colours playing.
  const int placeColumns = s.players - 1;
  // Three names are enough, since four colours at most leave three places.
  static constexpr std::array<const char*, 3> kPlaceNames = {"1st", "2nd", "3rd"};
  out += padRight("colour", 8) + padLeft("matches", 9);
  for (int p = 0; p < placeColumns; ++p)
    out += padLeft(kPlaceNames[static_cast<std::size_t>(p)], 9);
  out += padLeft("unplaced", 10) + padLeft("win rate", 10) + "\n";
  static constexpr std::array<const char*, 4> kColourNames = {"Blue", "Yellow", "Green", "Red"};
  for (int player = Blue; player <= Red; ++player) {
    if (!plays(s.players, player)) continue;
    const auto c = static_cast<std::size_t>(player - 1);
    out += padRight(kColourNames[c], 8) + padLeft(std::to_string(s.matches), 9);
    for (int p = 0; p < placeColumns; ++p)
      out += padLeft(std::to_string(s.places[c][static_cast<std::size_t>(p)]), 9);
    out += padLeft(std::to_string(s.unplaced[c]), 10);
    // The percent sign is joined before padding so it counts towards the column: 1 win in 4
    // matches gives "25.0%" with five spaces before it.
    out += padLeft(
        fixed(100.0 * ratio(static_cast<double>(s.places[c][0]), static_cast<double>(s.matches)),
              1) +
            "%",
        10);
    out += "\n";
  }
  out += "\n";

  const double n = static_cast<double>(s.matches);
  // The longest label used here has 45 characters, so a column of 46 still leaves a space before
  // the value.
  const auto line = [&](const std::string& label, const std::string& value) {
    out += padRight(label, 46) + padLeft(value, 10) + "\n";
  };
  // Shows the counts behind the share too: 1 of 6 prints as 0.1667 followed by "(1 of 6)".
  const auto share = [&](const std::string& label, long long part, long long whole) {
    out += padRight(label, 46) +
           padLeft(fixed(ratio(static_cast<double>(part), static_cast<double>(whole)), 4), 10) +
           "  (" + std::to_string(part) + " of " + std::to_string(whole) + ")\n";
  };
  line("rolls per match (first rolls)", fixed(ratio(static_cast<double>(s.rolls), n), 2));
  line("second rolls per match", fixed(ratio(static_cast<double>(s.secondRolls), n), 2));
  line("turns per match", fixed(ratio(static_cast<double>(s.turns), n), 2));
  line("match length (virtual seconds)", fixed(ratio(s.virtualSeconds, n), 2));
  share("sixes on first rolls, every token in the yard", s.sixes[0], s.firstRolls[0]);
  share("sixes on first rolls, a token out", s.sixes[1], s.firstRolls[1]);
  line("cuts per match", fixed(ratio(static_cast<double>(s.cuts), n), 2));
  // The first three counters are shown for the random policy alone; the other policies show how
  // often their choice could not be made by touch.
  if (s.policy == Policy::Random) {
    line("rolls started by a shake", std::to_string(s.shakes));
    line("touches on no movable token", std::to_string(s.misses));
    line("refused touches", std::to_string(s.refused));
  } else {
    line("choices the touch refused to the rule", std::to_string(s.fallbacks));
  }
  return out;
}

int simMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool stderrIsTerminal) {
  // Recognised only as the first argument. Anywhere else it reaches parseArguments, which does not
  // know it.
  if (!args.empty() && args[0] == "--check") {
    if (args.size() != 2) {
      err << "crossrace-sim: --check takes one transcript file and nothing else\n";
      return 2;
    }
    std::ifstream file(args[1]);
    if (!file) {
      err << "crossrace-sim: cannot read " << args[1] << "\n";
      return 1;
    }
    // A passed check is reported on the output stream, a failed one on the error stream with the
    // program's name in front.
    const TranscriptCheck result = checkTranscript(file);
    (result.ok ? out : err) << (result.ok ? "" : "crossrace-sim: ") << args[1] << ": "
                            << result.detail << "\n";
    return result.ok ? 0 : 1;
  }
  const ParseResult parsed = parseArguments(args);
  switch (parsed.action) {
    case ParseResult::Action::Help:
      out << usageText();
      return 0;
    case ParseResult::Action::Version:
      out << versionText() << "\n";
      return 0;
    case ParseResult::Action::Error:
      // Usage goes to the error stream here, so a script reading the output does not take it for
      // figures.
      err << "crossrace-sim: " << parsed.error << "\n" << usageText();
      return 2;
    case ParseResult::Action::Run:
      break;
  }
  Options options = parsed.options;
  // Before the transcript's first line, which names the player count.
  if (const std::string problem = settleSavedMatch(options); !problem.empty()) {
    err << "crossrace-sim: " << problem << "\n";
    return 1;
  }

  // Declared before the transcript, so it is destroyed after it: the transcript's destructor still
  // writes to this stream.
  std::ofstream logFile;
  std::unique_ptr<JsonTranscript> transcript;
  if (!options.logFile.empty()) {
    // Opened before any match, so a bad path fails at once. Binary mode keeps line ends the same
    // on every platform.
    logFile.open(options.logFile, std::ios::binary | std::ios::trunc);
    if (!logFile) {
      err << "crossrace-sim: cannot write " << options.logFile << "\n";
      return 1;
    }
    transcript = std::make_unique<JsonTranscript>(logFile);
    transcript->header(options, versionText());
  }
  // Stays empty without a bar, and simulate tests for that before calling it.
  std::function<void(long long)> progress;
  std::unique_ptr<ProgressBar> bar;
  if (options.progress || stderrIsTerminal) {
    bar = std::make_unique<ProgressBar>(err, options.matches);
    progress = [&bar](long long done) { bar->update(done); };
  }

  const auto started = std::chrono::steady_clock::now();
  RunOutcome outcome;
  try {
    // A throw ends the run with status 1, and lines still buffered are written as the transcript
    // is destroyed.
    outcome = simulate(options, transcript.get(), progress);
  } catch (const std::exception& e) {
    err << "crossrace-sim: " << e.what() << "\n";
    return 1;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (transcript) {
    // Flushed before the stream is tested, because a full disk may show only when the last
    // buffered lines are written.
    transcript->flush();
    if (!logFile) {
      err << "crossrace-sim: writing " << options.logFile << " failed\n";
      return 1;
    }
  }
  if (!outcome.error.empty()) {
    // The bar has left the cursor in the middle of its line.
    if (bar) err << "\n";
    err << "crossrace-sim: " << outcome.error << "\n";
    return 1;
  }
  out << formatSummary(outcome.summary);
  // Wall-clock figures vary from run to run: stderr, so stdout stays exact.
  err << "crossrace-sim: " << outcome.summary.matches << " matches in " << fixed(wall, 3) << " s ("
      << fixed(ratio(static_cast<double>(outcome.summary.matches), wall), 0) << " matches/s)\n";
  return 0;
}

}  // namespace crossrace::sim
