#pragma once

// Plays whole matches headless through the real game: the GameApp is started
// through the host's surface-created entry on the headless backend, each
// match is a real match scene, humans act through the real input paths (the
// roll button or a shake, and a touch on a token's point through the
// director), and the virtual clock jumps from one timed event to the next.
//
//   crossrace::sim::Simulator sim({.startSeed = 7});
//   MatchResult r = sim.play({.index = 0, .mode = Mode::Computer, .players = 4,
//                             .gameSeed = matchSeed(7, 0), .policySeed = policySeed(7, 0)});
//
// One Simulator exists at a time (it owns the engine). The matches it plays
// share the engine, the application and a fresh temporary data folder; each
// match starts from an empty match record with its own random source, so a
// match depends on its own seeds only and can be replayed alone.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "rules/match_state.h"
#include "tools/sim/labelled_random.h"
#include "tools/sim/sim_options.h"

namespace eng::testing {
class Driver;
class TempDir;
}  // namespace eng::testing

namespace crossrace {
class MatchLayer;
struct MatchEvent;
}  // namespace crossrace

namespace crossrace::sim {

struct MatchSetup {
  long long index = 0;
  Mode mode = Mode::Computer;
  int players = 4;
  Policy policy = Policy::Computer;
  std::uint64_t gameSeed = 0;    // the engine's random source for the match
  std::uint64_t policySeed = 0;  // the humans' own choices (never the game's draws)
  // When set, the match draws these values in order instead of the seeded
  // generator (a replay of a transcript); gameSeed then only feeds values
  // drawn beyond them.
  const std::vector<std::uint32_t>* replay = nullptr;
};

// The seeds of match `index` of a run with seed `runSeed`: SplitMix64 of the
// run seed plus (index + 1) times the golden-ratio constant; the policy's
// seed mixes the run seed with a second constant first.
std::uint64_t matchSeed(std::uint64_t runSeed, long long index);
std::uint64_t policySeed(std::uint64_t runSeed, long long index);

struct MatchResult {
  bool ok = false;
  std::string error;                  // why the match was given up
  std::array<int, kColours> place{};  // 1..3 by colour, 0 when the colour did not place
  int finished = 0;
  int rolls = 0;  // first rolls
  int secondRolls = 0;
  int cuts = 0;
  int turns = 0;
  int events = 0;         // jumps of the virtual clock from one timed event to the next
  double duration = 0.0;  // virtual seconds until the end of the match
  // First rolls and sixes among them: [0] with every token in the yard, [1] with a token out.
  std::array<int, 2> firstRolls{};
  std::array<int, 2> sixes{};
  std::uint64_t draws = 0;     // values drawn from the engine's random source
  std::size_t replayLeft = 0;  // replay values that were never drawn
  int shakes = 0;              // rolls started by a shake
  int misses = 0;              // touches on no movable token
  int refused = 0;             // touches the match refused
  int fallbacks = 0;  // computer rule's token refused by touch; the lowest legal one instead
};

// One line of a transcript. Fields that a kind does not use are zero.
struct Record {
  enum class Kind { Match, Draw, Turn, Roll, Choice, Refused, Step, Cut, Finish, Message, End };
  Kind kind = Kind::Draw;
  long long match = 0;  // -1: the game's start-up, before the first match
  double time = 0.0;    // virtual seconds since the match began
  int player = 0;       // the colour; Cut: the mover
  int token = 0;
  // Roll: the face; Choice: squares to move (0 leaves the yard); Step: the
  // new progress; Cut: the victim colour; Finish: the place.
  int value = 0;
  bool second = false;  // Roll: the second roll after a six
  std::uint32_t raw = 0;
  DrawPurpose purpose = DrawPurpose::Unknown;
  std::string_view text;                // Message
  const MatchSetup* setup = nullptr;    // Match
  const MatchResult* result = nullptr;  // End
};

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void record(const Record& record) = 0;
};

// Pictures of the source tree's assets folder, or $CROSSRACE_ASSETS when set.
std::filesystem::path simAssetDir();

class Simulator {
 public:
  struct Config {
    float width = 480.0f;
    float height = 800.0f;
    std::filesystem::path assetDir = simAssetDir();
    std::uint64_t startSeed = 0;  // draws of the start-up (the title screen's die)
    Recorder* recorder = nullptr;
    int maxTurns = 20000;    // a match with more turns is stuck
    double maxTime = 1.0e6;  // or one that runs longer in virtual seconds
  };
  // Throws std::runtime_error when the game cannot start (no pictures).
  explicit Simulator(Config config);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  MatchResult play(const MatchSetup& setup);

 private:
  void onEvent(const MatchEvent& event);
  void onDraw(std::uint32_t value, DrawPurpose purpose);
  bool humanMustAct() const;
  void act();
  void roll(int player);
  void choose(int player);
  void tapToken(int player, int token);
  void flushSteps();
  void fail(std::string why);
  void emit(Record record);

  Config config_;
  std::unique_ptr<eng::testing::TempDir> dataDir_;
  LabelledRandom* random_ = nullptr;  // owned by the engine
  std::unique_ptr<eng::testing::Driver> driver_;

  // The match being played.
  const MatchSetup* setup_ = nullptr;
  MatchLayer* layer_ = nullptr;
  MatchResult* result_ = nullptr;
  std::mt19937_64 policyRng_;
  double now_ = 0.0;
  bool ended_ = false;
  long long recordMatch_ = -1;
  std::array<std::array<int, kTokens>, kColours> seenProgress_{};
};

}  // namespace crossrace::sim
