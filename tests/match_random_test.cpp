// Whole matches played on the virtual clock: many seeded matches checked
// against the match invariants after every event, a few recorded as golden
// transcripts, and the distribution of first rolls.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/board_geometry.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"
#include "shell/choice_settings.h"
#include "tests/support/game_driver.h"
#include "tools/sim/match_checks.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/match_runner.h"
#include "tools/sim/policy.h"

namespace crossrace {
namespace {

using testing::GameDriver;

const char* colourName(int player) {
  static const char* const kNames[] = {"?", "Blue", "Yellow", "Green", "Red"};
  return kNames[player >= 1 && player <= 4 ? player : 0];
}

// Starts a fresh match of the mode from the empty match in the store.
MatchLayer* startMatch(GameDriver& game, Mode mode, int players) {
  GameApp& app = game.app();
  if (mode == Mode::Computer) {
    app.match(Mode::Computer).numPlayers = players;
    app.startMatch(Mode::Computer);
    return game.layer<ComputerMatchLayer>();
  }
  app.match(Mode::PassAndPlay).numPlayers = players;
  app.startMatch(Mode::PassAndPlay);
  return game.layer<PassAndPlayLayer>();
}

// Plays one match to its end on the shared match loop. Humans roll by the
// button or a shake and choose by touching through the real touch path, with
// random misses and refused tokens on the way; random touches and shakes
// between events must change nothing. Invariants are checked at every turn
// of the loop.
class MatchRunner {
 public:
  MatchRunner(GameDriver& game, Mode mode, int players, std::uint64_t seed,
              std::vector<std::string>* transcript = nullptr, bool noise = true)
      : game_(game),
        mode_(mode),
        players_(players),
        rng_(seed),
        transcript_(transcript),
        noise_(noise) {}

  void run() {
    layer_ = startMatch(game_, mode_, players_);
    ASSERT_NE(layer_, nullptr);
    surface_ = sim::surfaceOfLayer(game_, *layer_);
    layer_->setListener([this](const MatchEvent& e) { onEvent(e); });
    copyAt_ = rng_.between(20, 2000);
    int events = 0;
    const sim::LoopLimits limits{.maxTurns = 4000};
    const sim::LoopEnd end = sim::playMatch(*surface_, mode_, *this, limits, now_, events);
    if (::testing::Test::HasFatalFailure() || failed_) return;
    ASSERT_EQ(end, sim::LoopEnd::Quiet) << sim::loopEndText(end, turns_);
    checkEnded();
  }

  // What the match loop asks of this runner.
  void look() {
    checkInvariants();
    if (failed_) return;
    if (++looks_ == copyAt_) checkCopyRestores();
  }
  bool done() const { return failed_ || ::testing::Test::HasFatalFailure(); }
  void beforeAdvance() {
    if (noise_) maybeNoise();
  }
  void settled() {}
  // A human is asked: a roll by the button or a shake, or a touch on a
  // token that may move after a few that must change nothing.
  void act() {
    const int p = state().currentPlayer;
    if (sim::rollAsked(input())) {
      const int before = rolls_;
      if (rng_.between(0, 3) == 0) {
        log("shake");
        surface_->accelerometer(0.2, 2.0, 0.9);
        surface_->accelerometer(0.1, 0.1, 0.98);
      } else {
        const std::optional<eng::Point> at = surface_->rollButton(p);
        ASSERT_TRUE(at) << "no roll button";
        log("press roll button");
        surface_->tap(*at);
      }
      // The roll starts at once (its value is drawn when the die lands).
      EXPECT_FALSE(sim::rollAsked(input()));
      EXPECT_NE(layer_->rollingDie(), nullptr);
      EXPECT_EQ(rolls_, before);
      return;
    }
    // Choosing: first a few touches that must change nothing visible.
    while (noise_ && rng_.between(0, 2) == 0) {
      const eng::Point miss = randomMiss(p);
      const int progressSum = progressTotal();
      surface_->tap(miss);
      if (sim::touchAsked(input(), p)) {
        EXPECT_EQ(progressSum, progressTotal());
      } else {
        return;  // the miss happened to pick a movable token: the move is under way
      }
    }
    const ColourState& own = state().colour(p);
    std::array<BoardPoint, kTokens> points{};
    for (int t = 1; t <= kTokens; ++t) points[idx(t)] = toBoard(surface_->tokenPoint(p, t));
    const sim::TouchOptions options =
        sim::touchOptions(sim::touchOutcomes(own, points, layer_->geometry().touchRadius));
    ASSERT_FALSE(options.empty()) << "a human is asked to choose but no token may move";
    const sim::TouchOption picked =
        sim::drawnCentre(options, [this](std::size_t n) { return rng_.below(n); });
    // The move the touch starts must be one of the colour's legal moves.
    if (const auto broken = sim::checkMove(own, p, *picked.choice.move)) {
      ADD_FAILURE() << broken->check << ": " << broken->detail << " at " << now_;
      failed_ = true;
      return;
    }
    surface_->tap(surface_->tokenPoint(p, picked.at));
    EXPECT_FALSE(sim::touchAsked(input(), p)) << "a legal token was not taken";
  }

  int turns() const { return turns_; }

  int rolls() const { return rolls_; }
  bool copied() const { return copied_; }

 private:
  MatchState& state() { return layer_->state(); }
  const TurnInput& input() const { return layer_->input(); }

  void log(const std::string& line) {
    if (!transcript_) return;
    char time[32];
    std::snprintf(time, sizeof time, "%9.3f ", now_);
    transcript_->push_back(time + line);
  }

  void onEvent(const MatchEvent& e) {
    ++eventCount_;
    using K = MatchEvent::Kind;
    switch (e.kind) {
      case K::TurnStart:
        ++turns_;
        checkNoSharedSquares();
        log(std::string("turn ") + colourName(e.player));
        break;
      case K::FirstRoll:
        ++rolls_;
        log(std::string("roll ") + colourName(e.player) + " " + std::to_string(e.value));
        break;
      case K::SecondRoll:
        log(std::string("second ") + colourName(e.player) + " " + std::to_string(e.value));
        break;
      case K::Choice:
        log(std::string("choose ") + colourName(e.player) + " token " + std::to_string(e.token) +
            (e.value == 0 ? " leaves the yard" : " moves " + std::to_string(e.value)));
        break;
      case K::Refused:
        log(std::string("refused ") + colourName(e.player) + " token " + std::to_string(e.token));
        break;
      case K::Message:
        log("message \"" + std::string(e.text) + "\"");
        break;
      case K::Cut:
        log(std::string("cut ") + colourName(e.player) + " cuts " + colourName(e.value) +
            " token " + std::to_string(e.token));
        break;
      case K::Finish:
        log(std::string("place ") + colourName(e.player) + " " + std::to_string(e.value));
        break;
    }
  }

  // A touch on nothing, on another colour's token, or on a refused token.
  eng::Point randomMiss(int p) {
    const eng::Size win = layer_->winSize();
    switch (rng_.between(0, 2)) {
      case 0: {
        const auto x = static_cast<float>(rng_.real(0.0, win.width));
        const auto y = static_cast<float>(rng_.real(0.0, win.height * 0.85));
        return {x, y};
      }
      case 1: {
        int other = rng_.between(1, 4);
        if (other == p) other = other % 4 + 1;
        return surface_->tokenPoint(other, rng_.between(1, 4));
      }
      default:
        return surface_->tokenPoint(p, rng_.between(1, 4));
    }
  }

  // Between events: a touch or a shake that the match must ignore.
  void maybeNoise() {
    if (rng_.between(0, 40) != 0) return;
    const int before = eventCount_;
    const MatchState copy = state();
    if (rng_.between(0, 1) == 0) {
      surface_->accelerometer(2.5, 0.0, 0.0);
      surface_->accelerometer(0.0, 0.0, 1.0);
    } else {
      surface_->tap(randomMiss(state().currentPlayer));
    }
    EXPECT_EQ(before, eventCount_) << "input between events started something";
    EXPECT_EQ(copy.colours[0].progress, state().colours[0].progress);
    EXPECT_FALSE(input().roll.shakeArmed);
  }

  int progressTotal() {
    int sum = 0;
    for (const ColourState& c : state().colours)
      for (int v : c.progress) sum += v;
    return sum;
  }

  // The invariants every runner of whole matches checks.
  void checkInvariants() {
    std::string status;
    const sim::MatchSight sight = sim::sightOfLayer(*layer_, status);
    if (const auto broken = sim::checkMatch(sight, layer_->geometry())) {
      ADD_FAILURE() << broken->check << ": " << broken->detail << " at " << now_;
      failed_ = true;
    }
  }

  // Checked when a turn passes: every capture check has ended then.
  void checkNoSharedSquares() {
    if (const auto broken = sim::checkTurnStart(state())) {
      ADD_FAILURE() << broken->check << ": " << broken->detail << " at " << now_;
      failed_ = true;
    }
  }

  // A copy through the in-game menu, restored in a fresh scene, carries the
  // same match.
  void checkCopyRestores() {
    copied_ = true;
    layer_->saveGameMenu(nullptr);
    std::shared_ptr<eng::Scene> fresh;
    MatchLayer* restored = nullptr;
    if (mode_ == Mode::Computer) {
      auto scene = ComputerMatchScene::create();
      restored = scene ? scene->getLayer() : nullptr;
      fresh = scene;
    } else {
      auto scene = PassAndPlayScene::create();
      restored = scene ? scene->getLayer() : nullptr;
      fresh = scene;
    }
    ASSERT_NE(restored, nullptr);
    const MatchState& a = state();
    const MatchState& b = restored->state();
    EXPECT_EQ(a.numPlayers, b.numPlayers);
    EXPECT_EQ(a.currentPlayer, b.currentPlayer);
    EXPECT_EQ(a.finished, b.finished);
    EXPECT_EQ(a.isGameOver, b.isGameOver);
    for (int player = Blue; player <= Red; ++player) {
      EXPECT_EQ(a.colour(player).progress, b.colour(player).progress) << colourName(player);
      EXPECT_EQ(a.colour(player).done, b.colour(player).done) << colourName(player);
      for (int t = 1; t <= kTokens; ++t)
        EXPECT_EQ(restored->tokenSprite(player, t)->getPosition(),
                  restored->progressPoint(player, t, b.colour(player).progress[idx(t)]));
    }
    // The fresh scene never runs: stop whatever its start of play began.
    fresh->cleanup();
  }

  void checkEnded() {
    if (const auto broken = sim::checkEnded(state(), input(), mode_))
      ADD_FAILURE() << broken->check << ": " << broken->detail;
    log("ended");
  }

  GameDriver& game_;
  Mode mode_;
  int players_;
  eng::PortableDraws rng_;
  std::vector<std::string>* transcript_;
  bool noise_;
  MatchLayer* layer_ = nullptr;
  std::unique_ptr<sim::MatchSurface> surface_;
  double now_ = 0.0;
  int copyAt_ = 0;
  int looks_ = 0;
  int turns_ = 0;
  int rolls_ = 0;
  int eventCount_ = 0;
  bool failed_ = false;
  bool copied_ = false;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultMatchesPerSetting = 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kDefaultMatchesPerSetting = 20;
#else
constexpr int kDefaultMatchesPerSetting = 170;
#endif
#else
constexpr int kDefaultMatchesPerSetting = 170;
#endif

// Six settings (two modes, two to four players): 1020 matches in the normal
// build. CROSSRACE_RANDOM_MATCHES sets the matches per setting; it is honoured
// below the default only in a sanitizer build, where each match is slow.
int matchesPerSetting() {
  int n = kDefaultMatchesPerSetting;
  if (const char* env = std::getenv("CROSSRACE_RANDOM_MATCHES")) {
    const int asked = std::atoi(env);
    if (asked > 0 && (asked > n || kDefaultMatchesPerSetting < 170)) n = asked;
  }
  return n;
}

struct Setting {
  Mode mode;
  int players;
  Strength computer = Strength::Classic;
};

class RandomPlayTest : public ::testing::TestWithParam<Setting> {};

TEST_P(RandomPlayTest, SeededMatchesKeepTheInvariants) {
  const Setting setting = GetParam();
  const int matches = matchesPerSetting();
  long long totalRolls = 0;
  int copies = 0;
  for (int m = 0; m < matches; ++m) {
    const std::uint64_t seed = 1000u * static_cast<std::uint64_t>(setting.players) +
                               (setting.mode == Mode::Computer ? 0u : 500000u) +
                               static_cast<std::uint64_t>(m);
    GameDriver game({.seed = seed});
    // Who plays the computer colours, as the settings screen sets it.
    game.app().setChoice(Choice::Computer, choiceOfStrength(setting.computer));
    MatchRunner runner(game, setting.mode, setting.players, seed);
    runner.run();
    if (const MatchLayer* layer = game.layer<MatchLayer>()) {
      EXPECT_EQ(layer->state().computer, setting.computer) << "seed " << seed;
    }
    totalRolls += runner.rolls();
    copies += runner.copied() ? 1 : 0;
    if (HasFailure()) {
      ADD_FAILURE() << "first failing match seed " << seed;
      return;
    }
  }
  EXPECT_GT(totalRolls, matches * 20LL);
  EXPECT_GT(copies, matches / 2) << "too few matches were copied and restored";
}

INSTANTIATE_TEST_SUITE_P(
    AllSettings, RandomPlayTest,
    ::testing::Values(Setting{Mode::Computer, 2}, Setting{Mode::Computer, 3},
                      Setting{Mode::Computer, 4}, Setting{Mode::PassAndPlay, 2},
                      Setting{Mode::PassAndPlay, 3}, Setting{Mode::PassAndPlay, 4},
                      Setting{Mode::Computer, 2, Strength::Strong},
                      Setting{Mode::Computer, 3, Strength::Strong},
                      Setting{Mode::Computer, 4, Strength::Strong}),
    [](const ::testing::TestParamInfo<Setting>& param) {
      return std::string(param.param.mode == Mode::Computer ? "Computer" : "PassAndPlay") +
             std::to_string(param.param.players) +
             (param.param.computer == Strength::Strong ? "Strong" : "");
    });

// ---- golden transcripts -----------------------------------------------------

struct Golden {
  const char* file;
  Mode mode;
  int players;
  std::uint64_t seed;
};

class GoldenTranscriptTest : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenTranscriptTest, MatchesTheRecording) {
  const Golden g = GetParam();
  std::vector<std::string> lines;
  {
    GameDriver game({.seed = g.seed});
    MatchRunner runner(game, g.mode, g.players, g.seed, &lines, /*noise=*/false);
    runner.run();
  }
  ASSERT_FALSE(HasFailure());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::string path = std::string(CROSSRACE_TEST_DATA) + "/match/" + g.file;
  const char* update = std::getenv("CROSSRACE_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    GTEST_SKIP() << "rewrote " << g.file;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << g.file << " (run with CROSSRACE_UPDATE_GOLDEN=1)";
  std::stringstream expected;
  expected << in.rdbuf();
  // Line by line, so a difference names its place.
  std::istringstream want(expected.str());
  std::istringstream got(text);
  std::string a, b;
  int line = 0;
  while (true) {
    const bool moreWant = static_cast<bool>(std::getline(want, a));
    const bool moreGot = static_cast<bool>(std::getline(got, b));
    ++line;
    if (!moreWant && !moreGot) break;
    ASSERT_EQ(moreWant, moreGot) << "length differs at line " << line;
    ASSERT_EQ(a, b) << "line " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenTranscriptTest,
                         ::testing::Values(Golden{"computer_4_players.txt", Mode::Computer, 4, 7},
                                           Golden{"computer_2_players.txt", Mode::Computer, 2, 11},
                                           Golden{"pass_and_play_3_players.txt", Mode::PassAndPlay,
                                                  3, 5}),
                         [](const ::testing::TestParamInfo<Golden>& param) {
                           std::string name = param.param.file;
                           return name.substr(0, name.find('.'));
                         });

// ---- distribution of first rolls ------------------------------------------

TEST(FirstRollDistributionTest, SixesFavourAColourWithEveryTokenInTheYard) {
  GameDriver game({.seed = 20240601});
  game.app().match(Mode::PassAndPlay).numPlayers = 4;
  game.app().startMatch(Mode::PassAndPlay);
  auto* layer = game.layer<PassAndPlayLayer>();
  ASSERT_NE(layer, nullptr);
  const struct {
    std::array<int, 4> progress;
    double sixShare;
  } cases[] = {{{0, 0, 0, 0}, 0.75}, {{1, 0, 0, 0}, 1.0 / 6.0}, {{57, 57, 57, 20}, 1.0 / 6.0}};
  constexpr int kDraws = 20000;
  for (const auto& c : cases) {
    layer->state().colour(Blue).progress = c.progress;
    std::array<int, 7> counts{};
    for (int i = 0; i < kDraws; ++i) {
      layer->run(Stage::LandFirst, Blue);
      const int v = layer->state().diceValue;
      ASSERT_GE(v, 1);
      ASSERT_LE(v, 6);
      ++counts[static_cast<std::size_t>(v)];
      layer->removeChild(layer->dieFace(), true);
      game.advance(0);
    }
    EXPECT_NEAR(counts[6] / double(kDraws), c.sixShare, 0.015) << c.progress[0];
    // The other faces share the rest evenly.
    const double rest = (1.0 - c.sixShare) / 5.0;
    for (int v = 1; v <= 5; ++v)
      EXPECT_NEAR(counts[static_cast<std::size_t>(v)] / double(kDraws), rest, 0.015) << v;
  }
}

TEST(FirstRollDistributionTest, SecondRollIsOneTwoOrThree) {
  GameDriver game({.seed = 99});
  game.app().match(Mode::PassAndPlay).numPlayers = 4;
  game.app().startMatch(Mode::PassAndPlay);
  auto* layer = game.layer<PassAndPlayLayer>();
  ASSERT_NE(layer, nullptr);
  std::array<int, 7> counts{};
  constexpr int kDraws = 9000;
  for (int i = 0; i < kDraws; ++i) {
    layer->run(Stage::LandSecond, Blue);
    ++counts[static_cast<std::size_t>(layer->state().diceValue)];
    layer->removeChild(layer->dieFace(), true);
    game.advance(0);
  }
  EXPECT_EQ(counts[4] + counts[5] + counts[6], 0);
  for (int v = 1; v <= 3; ++v)
    EXPECT_NEAR(counts[static_cast<std::size_t>(v)] / double(kDraws), 1.0 / 3.0, 0.02);
}

}  // namespace
}  // namespace crossrace
