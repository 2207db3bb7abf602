// The command line of crossrace-sim: every good form fills the options, every
// bad or missing one is one clear line, the usage and exit status 2.

#include "tools/sim/sim_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/desktop_options.h"
#include "tools/sim/simulation.h"

namespace crossrace::sim {
namespace {

using Args = std::vector<std::string>;
// A complete command line with just the four required options. The tests on defaults parse it as
// it stands, so an optional flag added here would change what they check.
const Args kBase = {"--mode", "ai", "--players", "4", "--matches", "10", "--seed", "7"};

// Works on a copy, so kBase stays the same for later rows. The extras go at the end: an option
// already in kBase then appears twice, which is how the "--mode given twice" row arises. A row
// that needs another value for a required option, or lacks one, must therefore spell out its whole
// list.
Args with(Args extra) {
  Args args = kBase;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(SimOptions, GoodArgumentsFillTheOptions) {
  struct Case {
    const char* name;
    Args args;
    Mode mode;
    int players;
    long long matches;
    std::uint64_t seed;
    Policy policy;
    std::string log;
    bool progress;
    // The initialiser lets rows leave this field off and still expect Classic. It works by
    // position, so the field has to stay last for the shorter rows to keep their meaning.
    Strength computer = Strength::Classic;
  };
  // The third row sits on the upper limits: 18446744073709551615 is 2^64 - 1, the largest 64-bit
  // seed, and 1000000000 is the largest match count. BadArgumentsNameTheirFault refuses both
  // numbers plus one. Its options are also in a different order from kBase, so order must not
  // matter.
  const Case cases[] = {
      {"defaults", kBase, Mode::Computer, 4, 10, 7, Policy::Computer, "", false},
      {"pass random with log",
       {"--mode", "pass", "--players", "2", "--matches", "1", "--seed", "0", "--policy", "random",
        "--log", "out.jsonl"},
       Mode::PassAndPlay,
       2,
       1,
       0,
       Policy::Random,
       "out.jsonl",
       false},
      {"equals forms in any order",
       {"--seed=18446744073709551615", "--players=3", "--matches=1000000000", "--mode=pass",
        "--policy=computer", "--progress"},
       Mode::PassAndPlay,
       3,
       1000000000,
       18446744073709551615ull,
       Policy::Computer,
       "",
       true},
      {"a strong human against strong computers",
       {"--mode", "ai", "--players", "2", "--matches", "5", "--seed", "3", "--policy", "strong",
        "--computer", "strong"},
       Mode::Computer,
       2,
       5,
       3,
       Policy::Strong,
       "",
       false,
       Strength::Strong},
  };
  for (const Case& c : cases) {
    const ParseResult r = parseArguments(c.args);
    // The options are compared only after a Run result. A failed assertion leaves the whole test,
    // so the rows after it are not tried.
    ASSERT_EQ(r.action, ParseResult::Action::Run) << c.name << ": " << r.error;
    EXPECT_EQ(r.options.mode, c.mode) << c.name;
    EXPECT_EQ(r.options.players, c.players) << c.name;
    EXPECT_EQ(r.options.matches, c.matches) << c.name;
    EXPECT_EQ(r.options.seed, c.seed) << c.name;
    EXPECT_EQ(r.options.policy, c.policy) << c.name;
    EXPECT_EQ(r.options.logFile, c.log) << c.name;
    EXPECT_EQ(r.options.computer, c.computer) << c.name;
    EXPECT_EQ(r.options.progress, c.progress) << c.name;
  }
}

// The window takes exactly the sizes the game itself starts with, by the
// desktop program's own rule.
TEST(SimOptions, SizeTakesTheSizesTheGameStartsWith) {
  // The rows come in pairs around each limit: 120x200 passes while 119x200 and 120x199 fail, and
  // 8192x8192 passes while 8193x800 and 480x8193 fail. 200x200 passes and 201x200 fails because
  // width may equal height but not exceed it. Refused rows leave width and height at zero, and
  // those are never compared.
  const struct {
    const char* text;
    bool ok;
    int width;
    int height;
  } cases[] = {
      {"720x1280", true, 720, 1280},
      {"1080X1920", true, 1080, 1920},
      {"480x800", true, 480, 800},
      {"120x200", true, 120, 200},
      {"8192x8192", true, 8192, 8192},
      {"200x200", true, 200, 200},
      {"800x801", true, 800, 801},
      // Portrait only: never wider than tall.
      {"800x480", false},
      {"801x800", false},
      {"201x200", false},
      {"1500x200", false},
      {"7777x333", false},
      {"8192x200", false},
      {"119x200", false},
      {"120x199", false},
      {"8193x800", false},
      {"480x8193", false},
      {"0x0", false},
      {"-480x800", false},
      {"+480x800", false},
      {"480x-800", false},
      {"480.5x800", false},
      {"480x800x2", false},
      {"480x800 ", false},
      {" 480x800", false},
      {"480x", false},
      {"x800", false},
      {"480", false},
      {"99999999999x800", false},
      {"", false},
      {"big", false},
  };
  for (const auto& c : cases) {
    // Both spellings, "--size 720x1280" and "--size=720x1280", must give the same result, so each
    // row runs twice.
    for (const Args& args : {with({"--size", c.text}), with({std::string("--size=") + c.text})}) {
      const ParseResult r = parseArguments(args);
      // The desktop parser gets the same text and must agree with the row's verdict. A limit
      // changed in only one of the two parsers therefore fails here.
      const host::ParseResult desktop = host::parseDesktopOptions({"--size", c.text});
      EXPECT_EQ(desktop.error.empty(), c.ok) << c.text << ": the game itself disagrees";
      if (!c.ok) {
        EXPECT_EQ(r.action, ParseResult::Action::Error) << c.text;
        EXPECT_NE(r.error.find("--size needs a portrait WIDTHxHEIGHT, the width at most the "
                               "height, from 120x200 to 8192x8192"),
                  std::string::npos)
            << c.text << " -> " << r.error;
        // The refused text has to be quoted back unchanged, stray spaces included: " 480x800"
        // gives "not ' 480x800'", and the empty row gives "not ''".
        EXPECT_NE(r.error.find(std::string("not '") + c.text + "'"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.text;
        continue;
      }
      ASSERT_EQ(r.action, ParseResult::Action::Run) << c.text << ": " << r.error;
      EXPECT_EQ(r.options.width, c.width) << c.text;
      EXPECT_EQ(r.options.height, c.height) << c.text;
    }
  }
  // Without --size the window is 480 by 800, which is also one of the accepted rows above.
  const ParseResult plain = parseArguments(kBase);
  EXPECT_EQ(plain.options.width, 480);
  EXPECT_EQ(plain.options.height, 800);
}

// The speed takes the settings file's words and nothing else; normal is
// the default.
TEST(SimOptions, SpeedTakesTheWordsOfTheSettingsFile) {
  EXPECT_EQ(parseArguments(kBase).options.speed, Speed::Normal);
  const struct {
    Args args;
    // The word doubles as the verdict: a null pointer marks a refused row, whose speed is only a
    // filler and is not read.
    const char* word;  // nullptr: refused
    Speed speed;
  } cases[] = {
      {with({"--speed", "normal"}), "normal", Speed::Normal},
      {with({"--speed", "2x"}), "2x", Speed::Double},
      {with({"--speed=4x"}), "4x", Speed::Quadruple},
      {with({"--speed", "2"}), nullptr, Speed::Normal},
      {with({"--speed", "4X"}), nullptr, Speed::Normal},
      {with({"--speed", ""}), nullptr, Speed::Normal},
      {with({"--speed"}), nullptr, Speed::Normal},
      {with({"--speed", "2x", "--speed", "2x"}), nullptr, Speed::Normal},
  };
  for (const auto& c : cases) {
    const ParseResult r = parseArguments(c.args);
    // The last argument labels a failure. For "--speed=4x" that is the whole joined form, and for
    // the empty value the label is empty.
    const std::string what = c.args.back();
    if (!c.word) {
      EXPECT_EQ(r.action, ParseResult::Action::Error) << what;
      // Only the option's name is looked for, because the refused rows fail in different ways: a
      // wrong word, an empty or absent value, and a repeated option.
      EXPECT_NE(r.error.find("--speed"), std::string::npos) << r.error;
      continue;
    }
    ASSERT_EQ(r.action, ParseResult::Action::Run) << what << ": " << r.error;
    EXPECT_EQ(r.options.speed, c.speed) << what;
    // Turning the parsed speed back into text must give the word that was typed, so speedName and
    // the parser have to change together.
    EXPECT_STREQ(speedName(r.options.speed), c.word) << what;
  }
}

TEST(SimOptions, FromNamesTheSavedMatchAndMayStandForThePlayers) {
  const struct {
    const char* name;
    Args args;
    std::string from;
    // Tells a typed player count from the default. The first and last rows both end with 4
    // players, but only the last one asked for it.
    bool playersGiven;
    int players;
  } cases[] = {
      {"players from the file",
       {"--mode", "ai", "--from", "saved/DataA", "--matches", "1", "--seed", "3"},
       "saved/DataA",
       false,
       4},
      {"players given too",
       {"--mode=pass", "--from=DataB", "--players=3", "--matches=2", "--seed=4"},
       "DataB",
       true,
       3},
      {"no saved match", kBase, "", true, 4},
  };
  for (const auto& c : cases) {
    const ParseResult r = parseArguments(c.args);
    ASSERT_EQ(r.action, ParseResult::Action::Run) << c.name << ": " << r.error;
    EXPECT_EQ(r.options.fromFile, c.from) << c.name;
    EXPECT_EQ(r.options.playersGiven, c.playersGiven) << c.name;
    EXPECT_EQ(r.options.players, c.players) << c.name;
  }
}

// The last three rows show what --from excuses. Without it a missing --players is the fault; with
// it the same gap is accepted and the next missing option is named, while --mode and --matches
// stay required.
TEST(SimOptions, BadSizeAndFromFormsNameTheirFault) {
  const struct {
    Args args;
    const char* says;
  } cases[] = {
      {with({"--size"}), "--size needs a value"},
      {with({"--size", "720x1280", "--size", "720x1280"}), "--size given twice"},
      {with({"--from"}), "--from needs a value"},
      {with({"--from", ""}), "--from needs a file name"},
      {with({"--from=a", "--from=b"}), "--from given twice"},
      {{"--mode", "ai", "--matches", "1", "--seed", "1"}, "missing --players"},
      {{"--mode", "ai", "--from", "DataA", "--seed", "1"}, "missing --matches"},
      {{"--from", "DataA", "--matches", "1", "--seed", "1"}, "missing --mode"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const ParseResult r = parseArguments(c.args);
    EXPECT_EQ(r.action, ParseResult::Action::Error) << joined;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << joined << "-> " << r.error;
  }
}

// None of these lines would pass as a run: "--mode ai -h" lacks players, matches and seed. Help
// and version must be answered before the required options are checked.
TEST(SimOptions, HelpAndVersionWinOverEverythingElse) {
  EXPECT_EQ(parseArguments({"--help"}).action, ParseResult::Action::Help);
  EXPECT_EQ(parseArguments({"--mode", "ai", "-h"}).action, ParseResult::Action::Help);
  EXPECT_EQ(parseArguments({"--version"}).action, ParseResult::Action::Version);
}

TEST(SimOptions, BadArgumentsNameTheirFault) {
  const struct {
    Args args;
    // A fragment of the expected message, searched for anywhere in the error, so the wording
    // around it can change freely.
    const char* says;
  } cases[] = {
      {{}, "missing --mode"},
      {{"--mode", "ai", "--players", "4", "--matches", "10"}, "missing --seed"},
      {{"--players", "4", "--matches", "10", "--seed", "1"}, "missing --mode"},
      {with({"--frobnicate"}), "unknown argument '--frobnicate'"},
      {with({"extra"}), "unknown argument 'extra'"},
      {with({"--mode", "pass"}), "--mode given twice"},
      {{"--mode"}, "--mode needs a value"},
      {{"--mode", "solo", "--players", "4", "--matches", "1", "--seed", "1"}, "--mode must be"},
      {{"--mode", "ai", "--players", "5", "--matches", "1", "--seed", "1"}, "--players must be"},
      {{"--mode", "ai", "--players", "1", "--matches", "1", "--seed", "1"}, "--players must be"},
      {{"--mode", "ai", "--players", "4x", "--matches", "1", "--seed", "1"}, "--players must be"},
      {{"--mode", "ai", "--players", "4", "--matches", "0", "--seed", "1"}, "--matches must be"},
      {{"--mode", "ai", "--players", "4", "--matches", "-3", "--seed", "1"}, "--matches must be"},
      {{"--mode", "ai", "--players", "4", "--matches", "1000000001", "--seed", "1"},
       "--matches must be"},
      {{"--mode", "ai", "--players", "4", "--matches", "1", "--seed", "-1"}, "--seed must be"},
      {{"--mode", "ai", "--players", "4", "--matches", "1", "--seed", "18446744073709551616"},
       "--seed must be"},
      {{"--mode", "ai", "--players", "4", "--matches", "1", "--seed", ""}, "--seed must be"},
      {{"--mode", "ai", "--players", "4", "--matches", "1", "--seed", "+1"}, "--seed must be"},
      {with({"--policy", "greedy"}), "--policy must be computer, random or strong"},
      {with({"--computer", "hard"}), "--computer must be classic or strong, not 'hard'"},
      {with({"--log", ""}), "--log needs a file name"},
      {with({"--log"}), "--log needs a value"},
      {with({"--progress=yes"}), "--progress takes no value"},
  };
  // Some rows have several gaps, and the fragment fixes which is reported: the empty line lacks
  // every required option yet must name --mode, and a lone "--mode" must complain of its value.
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const ParseResult r = parseArguments(c.args);
    EXPECT_EQ(r.action, ParseResult::Action::Error) << joined;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << joined << "-> " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
  }
}

// The line also lacks --matches and --seed, so this fixes that a bad value is reported ahead of
// missing options.
TEST(SimOptions, TheProgramAnswersBadArgumentsWithStatusTwo) {
  std::ostringstream out, err;
  EXPECT_EQ(simMain({"--mode", "ai", "--players", "9"}, out, err, false), 2);
  EXPECT_EQ(out.str(), "");
  const std::string text = err.str();
  // Cuts the error text at its first newline, so the message must be exactly that first line. The
  // usage may follow anywhere after it.
  EXPECT_EQ(text.substr(0, text.find('\n')), "crossrace-sim: --players must be 2, 3 or 4, not '9'");
  EXPECT_NE(text.find(usageText()), std::string::npos);
}

// Each block has fresh streams, so one call's output cannot leak into the other's check. The usage
// is printed as it is, while the version text gets a newline added.
TEST(SimOptions, HelpAndVersionGoToStandardOutput) {
  {
    std::ostringstream out, err;
    EXPECT_EQ(simMain({"--help"}, out, err, false), 0);
    EXPECT_EQ(out.str(), usageText());
    EXPECT_EQ(err.str(), "");
  }
  {
    std::ostringstream out, err;
    EXPECT_EQ(simMain({"--version"}, out, err, false), 0);
    EXPECT_EQ(out.str(), std::string(versionText()) + "\n");
  }
}

// The arguments are well formed, so parsing succeeds and the failure comes from opening the log in
// a folder that does not exist. That gives status 1, apart from the 2 of a bad command line, and
// no summary reaches standard output.
TEST(SimOptions, AnUnwritableLogFailsTheRun) {
  std::ostringstream out, err;
  EXPECT_EQ(simMain(with({"--log", "/nonexistent-folder/x.jsonl"}), out, err, false), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("crossrace-sim: cannot write /nonexistent-folder/x.jsonl"),
            std::string::npos);
}

}  // namespace
}  // namespace crossrace::sim
