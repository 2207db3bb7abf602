// How crossrace-sim sets up its matches: in another window size, and from a
// saved match file that the game's own start-up loads. Whole matches must
// still add up the way the rules end them, a restored match must begin with
// the saved player's turn and go on from the saved tokens, and a file the
// game cannot use ends the run with one line.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_store.h"
#include "engine/headless/test_driver.h"
#include "rules/board_geometry.h"
#include "tools/sim/match_runner.h"
#include "tools/sim/simulation.h"
#include "tools/sim/transcript.h"

namespace crossrace::sim {
namespace {

// The figures of a run add up the way the rules end a match. Colours marked
// in `homeBefore` were home before the run began and never place again; the
// places they took are not given again either.
void expectSummaryAddsUp(const Summary& s, Mode mode, int players, long long matches,
                         const std::array<bool, kColours>& homeBefore, const std::string& name) {
  // A failed ASSERT returns only from this helper, so the calling test goes on with its next
  // statement; checking the counts first keeps the sums below from being judged against the wrong
  // number of matches.
  ASSERT_EQ(s.matches, matches) << name;
  ASSERT_EQ(s.players, players) << name;
  std::size_t home = 0;
  for (bool h : homeBefore) home += h ? 1 : 0;
  // Against the computer the places depend on when Blue finished; the rule
  // below is for a match where nobody is home yet.
  ASSERT_TRUE(home == 0 || mode == Mode::PassAndPlay) << name;

  for (int player = Blue; player <= Red; ++player) {
    const auto c = idx(player);
    long long placed = 0;
    // A colour holds one counter for each of the three places, so the sum is the number of matches
    // in which it took a place at all.
    for (long long n : s.places[c]) placed += n;
    // Two players are Blue and Green, so the loop must ask who plays rather than stop at the
    // player count. A colour that sits out may not appear even as unplaced.
    if (!plays(players, player)) {
      EXPECT_EQ(placed + s.unplaced[c], 0) << name << ": colour " << player << " does not play";
      continue;
    }
    // Each match leaves a playing colour either with one place or unplaced, so the two figures
    // together cover the whole run.
    EXPECT_EQ(placed + s.unplaced[c], s.matches) << name << ": colour " << player;
    // With no place to win, every match of such a colour must have gone into its unplaced count,
    // given the sum checked just above.
    if (homeBefore[c]) {
      EXPECT_EQ(placed, 0) << name << ": colour " << player << " was home";
    }
  }
  const auto placeTotal = [&](std::size_t place) {
    long long total = 0;
    for (const auto& colour : s.places) total += colour[place];
    return total;
  };
  // The last colour left gets no place: four players share out three places and two players only
  // one.
  const auto places = static_cast<std::size_t>(players - 1);
  // With one colour home before the run, place 1 is already taken, so its total must stay 0 and
  // the run hands out places from 2 on.
  for (std::size_t q = 0; q < home; ++q) EXPECT_EQ(placeTotal(q), 0) << name << ": place " << q + 1;
  // Places the player count doesn't reach stay empty: with two players `places` is 1, so places 2
  // and 3 must total 0.
  for (std::size_t q = places; q < 3; ++q)
    EXPECT_EQ(placeTotal(q), 0) << name << ": place " << q + 1;
  if (mode == Mode::PassAndPlay) {
    // Pass and play goes on until one colour is left.
    for (std::size_t q = home; q < places; ++q)
      EXPECT_EQ(placeTotal(q), s.matches) << name << ": place " << q + 1;
  } else {
    // Blue's finish ends the match but someone always finishes first, be it Blue or another
    // colour, so place 1 is given once per match.
    EXPECT_EQ(placeTotal(0), s.matches) << name << ": one winner per match";
    for (std::size_t q = 0; q < places; ++q) {
      // Place q is given in a match only if play lasted that long: Blue took that place or a later
      // one, or was never placed. If Blue comes second in a four-player match, that match counts
      // towards places 1 and 2 and not towards place 3.
      long long expected = s.unplaced[0];
      for (std::size_t later = q; later < 3; ++later) expected += s.places[0][later];
      EXPECT_EQ(placeTotal(q), expected) << name << ": place " << q + 1;
    }
  }
  // The two counters split the first rolls between them, so neither may lose a roll or count one
  // twice.
  EXPECT_EQ(s.firstRolls[0] + s.firstRolls[1], s.rolls) << name;
  EXPECT_EQ(s.turns, s.rolls) << name << ": every turn has exactly one first roll";
  EXPECT_EQ(s.secondRolls, s.sixes[0] + s.sixes[1]) << name << ": every six gives a second roll";
  EXPECT_GT(s.virtualSeconds, 0.0) << name;
}

// Follows every token through the records of a run whose matches all start
// from `start`: each step must be one square on from where the token stood,
// a cut sends its victim back to the yard, and a colour that finishes has
// every token home.
class TokenFollower : public Recorder {
 public:
  // The start is copied, so the follower doesn't depend on the caller's match staying alive.
  explicit TokenFollower(const MatchState& start) : start_(start) {}

  void record(const Record& r) override {
    switch (r.kind) {
      case Record::Kind::Match:
        // One follower hears all matches of a run, so each Match record puts the tokens back where
        // the start has them. Without this, the end of one match would make the first steps of the
        // next look wrong.
        for (int player = Blue; player <= Red; ++player)
          for (std::size_t t = 0; t < kTokens; ++t)
            progress_[idx(player)][t] = start_.colours[idx(player)].progress[t];
        firstTurnSeen_ = false;
        break;
      case Record::Kind::Turn:
        // Only the first Turn record after a Match record is kept, which leaves one entry per
        // match in the order played.
        if (!firstTurnSeen_) firstTurns.push_back(r.player);
        firstTurnSeen_ = true;
        break;
      case Record::Kind::Step: {
        int& at = progress_[idx(r.player)][idx(r.token)];
        // A Step record carries the progress reached, not the distance. A saved token at 33 must
        // report 34 next; a restore that lost it would report 1 and be counted here.
        if (r.value != at + 1) ++badSteps;
        // The recorded value is taken over even after a bad step, so one jump counts once instead
        // of spoiling every later step of that token.
        at = r.value;
        ++steps;
        break;
      }
      case Record::Kind::Cut:
        // In a Cut record `value` names the colour that was cut and `token` is that colour's
        // token, so `r.player` must not be used as the index here. Progress 0 is the yard.
        progress_[idx(r.value)][idx(r.token)] = 0;
        break;
      case Record::Kind::Finish:
        // The count goes up once per token short of home, so a single wrong finish can add up to
        // four.
        for (int p : progress_[idx(r.player)])
          if (p != kHomeProgress) ++finishesShort;
        break;
      default:
        break;
    }
  }

  std::vector<int> firstTurns;  // the first turn of each match
  // Lets a test show that tokens really moved, since `badSteps` is also 0 when no Step record ever
  // arrives.
  int steps = 0;
  int badSteps = 0;
  int finishesShort = 0;

 private:
  MatchState start_;
  // Indexed by colour and then token, both counted from zero through `idx`. It holds zeros until
  // the first Match record fills it.
  std::array<std::array<int, kTokens>, kColours> progress_{};
  bool firstTurnSeen_ = false;
};

// A saved match as the game writes it, its tokens on the points of their
// progress in a 480x800 window.
MatchState savedMatch(int players, int current,
                      const std::array<std::array<int, kTokens>, kColours>& scores,
                      const std::array<bool, kColours>& done, bool over = false) {
  MatchState m;
  m.numPlayers = players;
  m.currentPlayer = current;
  m.isGameOver = over;
  for (int player = Blue; player <= Red; ++player) {
    ColourState& c = m.colours[idx(player)];
    c.done = done[idx(player)];
    // The finished count is derived from the flags, so the two can't disagree; the match readers
    // refuse a file in which they do.
    if (c.done) ++m.finished;
    // The rows of `scores` run Blue, Yellow, Green, Red. A two-player match therefore uses the
    // first and third rows and leaves the others at 0.
    for (int t = 1; t <= kTokens; ++t) c.progress[idx(t)] = scores[idx(player)][idx(t)];
  }
  return m;
}

// The two modes have different file layouts. The window written is 480x800 whatever the case plays
// in, so a case with a bigger window also checks that the saved match carries over to another
// size.
std::string savedText(Mode mode, const MatchState& m) {
  return mode == Mode::Computer ? formatPlayWithAI(m, {480, 800}) : formatMultiAuto(m, {480, 800});
}

std::filesystem::path writeFile(const std::filesystem::path& dir, const std::string& name,
                                const std::string& text) {
  const std::filesystem::path path = dir / name;
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before its path is handed out. Binary mode keeps the line feeds as they are.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final line feed adds no empty line: "a\n" gives one entry and an empty text gives none, so
  // the size can be compared with 1 to check for a single message.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// `match` serves twice: it is written out as the saved file, and it is the start the follower
// expects, so the two can't drift apart.
struct Restore {
  const char* name;
  Mode mode;
  Policy policy;
  int width;
  int height;
  MatchState match;
};

TEST(SimSetup, RestoredMatchesBeginWithTheSavedTurnAndPlayOnFromTheSavedTokens) {
  const std::array<bool, kColours> nobody{};
  const Restore cases[] = {
      {"ai 4 players, Green to play", Mode::Computer, Policy::Computer, 480, 800,
       savedMatch(4, Green, {{{10, 0, 5, 0}, {0, 0, 0, 0}, {20, 33, 0, 0}, {1, 0, 0, 50}}},
                  nobody)},
      {"ai 2 players, Blue to play, home lanes, a bigger window", Mode::Computer, Policy::Random,
       1080, 1920,
       savedMatch(2, Blue, {{{52, 40, 0, 57}, {0, 0, 0, 0}, {55, 3, 0, 0}, {0, 0, 0, 0}}}, nobody)},
      {"pass 3 players, Yellow to play", Mode::PassAndPlay, Policy::Random, 480, 800,
       savedMatch(3, Yellow, {{{10, 0, 5, 0}, {7, 0, 0, 56}, {20, 33, 0, 0}, {0, 0, 0, 0}}},
                  nobody)},
      {"pass 4 players, Yellow home, Red to play", Mode::PassAndPlay, Policy::Computer, 720, 1280,
       savedMatch(4, Red, {{{3, 0, 0, 0}, {57, 57, 57, 57}, {0, 0, 9, 0}, {44, 0, 0, 0}}},
                  {false, true, false, false})},
  };
  for (const Restore& c : cases) {
    eng::testing::TempDir dir;
    // Each case has its own folder, so a file left by an earlier case can't be the one that is
    // loaded.
    const auto file = writeFile(dir.path(), savedMatchFileName(c.mode), savedText(c.mode, c.match));
    Options options;
    options.mode = c.mode;
    options.policy = c.policy;
    options.matches = 4;
    options.seed = 31;
    options.width = c.width;
    options.height = c.height;
    options.fromFile = file.string();
    // The players come from the file: the default 4 is not given.
    TokenFollower follower(c.match);
    const RunOutcome outcome = simulate(options, &follower);
    ASSERT_EQ(outcome.error, "") << c.name;
    std::array<bool, kColours> home{};
    for (int player = Blue; player <= Red; ++player)
      home[idx(player)] = c.match.colours[idx(player)].done;
    expectSummaryAddsUp(outcome.summary, c.mode, c.match.numPlayers, options.matches, home, c.name);
    // The parentheses matter: this is a vector of four equal entries, one for each of the four
    // matches, while braces would make a list of two numbers. All four matches must restart from
    // the file, not only the first.
    EXPECT_EQ(follower.firstTurns, std::vector<int>(4, c.match.currentPlayer)) << c.name;
    // Guards the next check, which would pass on a run that recorded no steps.
    EXPECT_GT(follower.steps, 100) << c.name;
    EXPECT_EQ(follower.badSteps, 0) << c.name << ": steps do not go on from the saved tokens";
    EXPECT_EQ(follower.finishesShort, 0) << c.name;
  }
}

// The Simulator itself: what the start-up loaded is the file's match, and a
// match of the other mode still starts empty.
TEST(SimSetup, TheStartUpLoadsTheSavedMatchForItsModeOnly) {
  const MatchState saved =
      savedMatch(3, Green, {{{10, 0, 5, 0}, {7, 0, 0, 0}, {20, 33, 0, 0}, {0, 0, 0, 0}}}, {});
  eng::testing::TempDir dir;
  // The file's name plays no part here; `savedMode` tells the Simulator which layout to expect.
  const auto file = writeFile(dir.path(), "any-name", formatMultiAuto(saved, {480, 800}));
  TokenFollower follower(saved);
  // The Simulator keeps a pointer to the follower, which is declared first and so outlives it.
  Simulator simulator({.recorder = &follower, .savedMatch = file, .savedMode = Mode::PassAndPlay});
  ASSERT_NE(simulator.savedMatch(), nullptr);
  EXPECT_EQ(simulator.savedMatch()->numPlayers, 3);
  EXPECT_EQ(simulator.savedMatch()->currentPlayer, Green);
  EXPECT_EQ(simulator.savedMatch()->colours[idx(Green)].progress,
            saved.colours[idx(Green)].progress);

  const MatchResult restored = simulator.play(
      {.index = 0, .mode = Mode::PassAndPlay, .players = 3, .gameSeed = 5, .policySeed = 6});
  ASSERT_TRUE(restored.ok) << restored.error;
  EXPECT_EQ(restored.firstPlayer, Green);
  // This has to be checked before the Computer match below. The follower resets to the saved
  // tokens at each Match record, so the steps of a match that starts empty would count as bad.
  EXPECT_EQ(follower.badSteps, 0);

  // A wrong player count comes back as a failed result, not as an exception, and the same
  // Simulator must still be able to play the next match.
  const MatchResult wrongCount = simulator.play(
      {.index = 1, .mode = Mode::PassAndPlay, .players = 4, .gameSeed = 5, .policySeed = 6});
  EXPECT_FALSE(wrongCount.ok);
  EXPECT_NE(wrongCount.error.find("the saved match has 3 players, not 4"), std::string::npos)
      << wrongCount.error;

  const MatchResult empty = simulator.play(
      {.index = 2, .mode = Mode::Computer, .players = 4, .gameSeed = 5, .policySeed = 6});
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.firstPlayer, Blue) << "a match of the other mode starts empty";
}

// Used as a library, the Simulator refuses such a file itself, and the
// engine it had started goes with it: the next Simulator starts as usual.
TEST(SimSetup, ASimulatorGivenAnUnusableFileThrowsAndTheNextOneStarts) {
  // In a Computer match Blue's finish ends the game, so the count, the flag and the game-over mark
  // agree. The file is readable and is turned down only because nothing is left to play.
  const MatchState over =
      savedMatch(4, Yellow, {{{57, 57, 57, 57}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
                 {true, false, false, false}, true);
  eng::testing::TempDir dir;
  const struct {
    const char* name;
    std::filesystem::path file;
    const char* says;
  } cases[] = {
      {"refused", writeFile(dir.path(), "refused", "4\n1\n0\n"), "the game refuses it"},
      {"over", writeFile(dir.path(), "over", formatPlayWithAI(over, {480, 800})),
       "its match is over"},
      {"missing", dir.path() / "missing", "cannot read it"},
  };
  for (const auto& c : cases) {
    try {
      Simulator simulator({.savedMatch = c.file, .savedMode = Mode::Computer});
      // Reached only if the constructor returned. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const std::runtime_error& e) {
      // `rfind` with position 0 can match only at the very start, so this asks that the message
      // begin with the file's path.
      EXPECT_EQ(std::string(e.what()).rfind(c.file.string() + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  Simulator simulator({});
  EXPECT_EQ(simulator.savedMatch(), nullptr);
  const MatchResult result = simulator.play(
      {.index = 0, .mode = Mode::Computer, .players = 3, .gameSeed = 2, .policySeed = 3});
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.firstPlayer, Blue);
}

TEST(SimSetup, OtherWindowSizesPlayWholeMatchesInBothModes) {
  const struct {
    Mode mode;
    int players;
    Policy policy;
    int width;
    int height;
  } cases[] = {
      {Mode::Computer, 4, Policy::Random, 720, 1280},
      {Mode::Computer, 2, Policy::Computer, 1080, 1920},
      {Mode::PassAndPlay, 4, Policy::Random, 1080, 1920},
      {Mode::PassAndPlay, 3, Policy::Computer, 720, 1280},
      {Mode::PassAndPlay, 2, Policy::Random, 600, 600},  // the widest shape taken
  };
  for (const auto& c : cases) {
    const std::string name = std::string(modeName(c.mode)) + " " + std::to_string(c.players) + " " +
                             policyName(c.policy) + " " + std::to_string(c.width) + "x" +
                             std::to_string(c.height);
    Options options;
    options.mode = c.mode;
    options.players = c.players;
    options.policy = c.policy;
    options.matches = 6;
    options.seed = 77;
    options.width = c.width;
    options.height = c.height;
    // A run without a saved match starts from a default match, with all tokens in the yard, so the
    // first step of every token must reach 1.
    TokenFollower follower(MatchState{});
    const RunOutcome outcome = simulate(options, &follower);
    ASSERT_EQ(outcome.error, "") << name;
    expectSummaryAddsUp(outcome.summary, c.mode, c.players, options.matches, {}, name);
    EXPECT_EQ(follower.badSteps, 0) << name;
    EXPECT_EQ(follower.finishesShort, 0) << name;
    // Misses and shakes are asked of the Random policy only; the Computer cases say nothing about
    // them.
    if (c.policy == Policy::Random) {
      EXPECT_GT(outcome.summary.misses, 0) << name;
      EXPECT_GT(outcome.summary.shakes, 0) << name;
    }
    const std::string text = formatSummary(outcome.summary);
    EXPECT_NE(text.find(", window " + std::to_string(c.width) + "x" + std::to_string(c.height)),
              std::string::npos)
        << text;
  }
}

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

ProgramRun runProgram(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // The program's entry point runs inside the test process and writes to these streams, so status
  // and both outputs can be checked without starting a child.
  const int status = simMain(args, out, err, false);
  return {status, out.str(), err.str()};
}

// A file the game cannot use ends the run before any match, with one line on
// the standard error stream.
TEST(SimSetup, AFileTheGameCannotUseEndsTheRunWithOneLine) {
  const std::array<bool, kColours> nobody{};
  const MatchState playing =
      savedMatch(4, Yellow, {{{10, 0, 5, 0}, {0, 0, 0, 0}, {20, 33, 0, 0}, {1, 0, 0, 50}}}, nobody);
  MatchState badCurrent = playing;
  badCurrent.currentPlayer = 9;
  MatchState badScore = playing;
  // Home is 57, so 58 is the smallest progress out of range.
  badScore.colours[idx(Green)].progress[1] = 58;
  MatchState noMatch = playing;
  noMatch.numPlayers = 0;
  const MatchState blueHome =
      savedMatch(4, Yellow, {{{57, 57, 57, 57}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
                 {true, false, false, false}, true);
  // Blue is home and Green is the only other colour in a two-player match, so nobody is left to
  // race. The game-over flag stays false on purpose: the end must be told from the colours.
  const MatchState oneLeft =
      savedMatch(2, Green, {{{57, 57, 57, 57}, {0, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}}},
                 {true, false, false, false});

  eng::testing::TempDir dir;
  const std::string full = formatPlayWithAI(playing, {480, 800});
  const struct {
    const char* name;
    Mode mode;
    std::string text;  // written to the file; the folder itself when empty
    const char* says;
  } cases[] = {
      {"cut short", Mode::Computer, full.substr(0, full.size() / 2), "the game refuses it"},
      {"not numbers", Mode::Computer, "four\nplayers\n", "the game refuses it"},
      {"current player 9", Mode::Computer, formatPlayWithAI(badCurrent, {480, 800}),
       "the game refuses it"},
      {"score 58", Mode::PassAndPlay, formatMultiAuto(badScore, {480, 800}), "the game refuses it"},
      {"a pass-and-play file for ai", Mode::Computer, formatMultiAuto(playing, {480, 800}),
       "the game refuses it as a saved DataA match for --mode ai"},
      {"no match", Mode::Computer, formatPlayWithAI(noMatch, {480, 800}),
       "it holds no match (0 players)"},
      {"blue home, over", Mode::Computer, formatPlayWithAI(blueHome, {480, 800}),
       "its match is over"},
      {"one colour left", Mode::PassAndPlay, formatMultiAuto(oneLeft, {480, 800}),
       "its match is over"},
      {"a folder", Mode::Computer, "", "not a regular file"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Only the chosen branch runs, so `n` goes up just for the cases that write a file, and the
    // folder case passes the directory itself.
    const std::filesystem::path file =
        c.text.empty() ? dir.path() : writeFile(dir.path(), "case" + std::to_string(n++), c.text);
    const ProgramRun run = runProgram(
        {"--mode", modeName(c.mode), "--from", file.string(), "--matches", "2", "--seed", "1"});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err.rfind("crossrace-sim: " + file.string() + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(lines(run.err).size(), 1u) << c.name << ": " << run.err;
  }
  // Nothing is created under this name. The whole message is compared here, while the cases above
  // check its beginning and one phrase.
  const std::string missing = (dir.path() / "no-such-file").string();
  const ProgramRun run =
      runProgram({"--mode", "ai", "--from", missing, "--matches", "1", "--seed", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "crossrace-sim: " + missing + ": no such file\n");
}

// The colours that play are the file's; --players may be left out, and when
// given must say the same.
TEST(SimSetup, AnExplicitPlayerCountMustBeTheFiles) {
  const MatchState saved =
      savedMatch(3, Blue, {{{10, 0, 5, 0}, {7, 0, 0, 0}, {20, 33, 0, 0}, {0, 0, 0, 0}}}, {});
  eng::testing::TempDir dir;
  const std::string file =
      writeFile(dir.path(), "DataB", formatMultiAuto(saved, {480, 800})).string();
  const std::string log = (dir.path() / "run.jsonl").string();
  const struct {
    // A list rather than one string, so that a case can leave the option out, give it as two
    // arguments or join it with an equals sign.
    std::vector<std::string> players;
    int status;
    const char* says;  // on stdout for a run, on stderr otherwise
  } cases[] = {
      {{}, 0, "crossrace-sim: mode pass, 3 players,"},
      {{"--players", "3"}, 0, "crossrace-sim: mode pass, 3 players,"},
      {{"--players", "4"}, 1, "--players 4 does not match the 3 players of the saved match in "},
      {{"--players=2"}, 1, "--players 2 does not match the 3 players of the saved match in "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--mode", "pass",   "--from", file,    "--matches",
                                     "2",      "--seed", "8",      "--log", log};
    // The case's option goes last, so `back()` below is the count itself, or the joined form, and
    // serves as the label.
    args.insert(args.end(), c.players.begin(), c.players.end());
    const ProgramRun run = runProgram(args);
    const std::string given = c.players.empty() ? "none" : c.players.back();
    EXPECT_EQ(run.status, c.status) << given << ": " << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out.rfind(c.says, 0), 0u) << given << ": " << run.out;
      EXPECT_NE(run.out.find(", from " + file + "\n"), std::string::npos) << run.out;
      std::ifstream in(log);
      std::string first;
      // The first line of the log describes the run, so the player count found there must be the
      // file's even when the option was left out.
      std::getline(in, first);
      EXPECT_NE(first.find("\"players\":3"), std::string::npos) << first;
      EXPECT_NE(first.find("\"from\":\"" + file + "\""), std::string::npos) << first;
    } else {
      EXPECT_EQ(run.out, "") << given;
      // `says` ends just before the path, so the full error text is compared and nothing may
      // follow it but the line feed.
      EXPECT_EQ(run.err, "crossrace-sim: " + std::string(c.says) + file + "\n") << given;
    }
  }

  Options options;
  options.mode = Mode::PassAndPlay;
  options.fromFile = file;
  // An empty string means no error. The call also writes the file's count into the options: the
  // untouched default of 4 becomes 3 instead of being taken for a conflicting choice.
  EXPECT_EQ(settleSavedMatch(options), "");
  EXPECT_EQ(options.players, 3);
  Options plain;
  plain.players = 2;
  EXPECT_EQ(settleSavedMatch(plain), "");
  EXPECT_EQ(plain.players, 2) << "without a saved match the options stay as given";
}

}  // namespace
}  // namespace crossrace::sim
