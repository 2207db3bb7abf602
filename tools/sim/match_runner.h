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
//
// With Config::savedMatch the file is put in the data folder under the name
// the game gives it before the game starts, so the game's own start-up loads
// it; each match of that mode then reads it again with the game's reader, as
// a fresh start would, and the match scene rebuilds from the store.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_store.h"
#include "engine/point.h"
#include "engine/random.h"
#include "rules/board_geometry.h"
#include "rules/match_state.h"
#include "rules/turns.h"
#include "tools/sim/labelled_random.h"
#include "tools/sim/match_surface.h"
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

class ChainMatch;

struct MatchSetup {
  long long index = 0;
  Mode mode = Mode::Computer;
  int players = 4;
  Policy policy = Policy::Computer;
  Strength computer = Strength::Classic;  // who plays the computer colours
  std::uint64_t gameSeed = 0;             // the engine's random source for the match
  std::uint64_t policySeed = 0;           // the humans' own choices (never the game's draws)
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
  int firstPlayer = 0;                // whose turn began as the match scene was built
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

// The figures a first roll and a finish add to, counted alike by the
// simulator's listener and by the engine-free runner's own count. A first
// roll counts by the progress as it stands when its value is drawn.
inline void countFirstRoll(MatchResult& r, const MatchState& s, int player, int value) {
  const std::size_t out = allInYard(s.colour(player).progress) ? 0 : 1;
  ++r.rolls;
  ++r.firstRolls[out];
  if (value == 6) ++r.sixes[out];
}
// True when the match ends here: the rules give no turn after this finish.
inline bool countFinish(MatchResult& r, const MatchState& s, Mode mode, int player, int place) {
  ++r.finished;
  if (validPlayer(player)) r.place[idx(player)] = place;
  return !matchGoesOn(mode, s.numPlayers, s.finished, s.isGameOver);
}

// What a touch did, as the match answered it.
enum class TouchOutcome {
  Miss,     // nothing answered it: no token it could take, no button
  Roll,     // it pressed the roll button and the roll began
  Pick,     // it took a token that moves
  Refused,  // it touched a token the match refused to move
};

// One line of a transcript. Fields that a kind does not use are zero.
struct Record {
  enum class Kind {
    Match,
    Draw,
    Turn,
    Roll,
    Choice,
    Refused,
    Step,
    Cut,
    Finish,
    Message,
    End,
    Touch,
  };
  Kind kind = Kind::Draw;
  long long match = 0;  // -1: the game's start-up, before the first match
  double time = 0.0;    // virtual seconds since the match began
  int player = 0;       // the colour; Cut: the mover; Touch: whose turn it is
  int token = 0;        // Touch: the token picked or refused
  // Roll: the face; Choice: squares to move (0 leaves the yard); Step: the
  // new progress; Cut: the victim colour; Finish: the place.
  int value = 0;
  bool second = false;  // Roll: the second roll after a six
  std::uint32_t raw = 0;
  DrawPurpose purpose = DrawPurpose::Unknown;
  eng::Point point{};                         // Touch: window coordinates, origin bottom left
  TouchOutcome outcome = TouchOutcome::Miss;  // Touch
  std::string_view text;                      // Message
  const MatchSetup* setup = nullptr;          // Match
  const MatchResult* result = nullptr;        // End
};

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void record(const Record& record) = 0;
};

// The game's own match screen, running on the headless engine of `driver`,
// as a surface the runners drive.
std::unique_ptr<MatchSurface> surfaceOfLayer(eng::testing::Driver& driver, MatchLayer& layer);

// Pictures of the source tree's assets folder, or $CROSSRACE_ASSETS when set.
std::filesystem::path simAssetDir();

// The name the game gives the saved match of a mode: "DataA" or "DataB".
const char* savedMatchFileName(Mode mode);

// Reads a saved match file of `mode` with the game's own file reader (from a
// copy named as the game names it) and checks that the game would resume it.
// Returns the match, or nullopt with `error` set to one line saying why not:
// the file cannot be read, the game refuses it, it holds no match (0 players)
// or a match that is over.
std::optional<MatchState> readSavedMatch(Mode mode, const std::filesystem::path& file,
                                         std::string& error);

// Why the game would not resume this match in `mode`, or empty when it would.
std::string savedMatchProblem(Mode mode, const MatchState& match);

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
    // A saved match file of savedMode that matches of that mode start from;
    // empty: every match starts empty.
    std::filesystem::path savedMatch;
    Mode savedMode = Mode::Computer;
    // Full: the game itself on the headless engine. None: the turn chain
    // alone (see ChainMatch), with no engine; it cannot take a saved match.
    EngineKind engine = EngineKind::Full;
    // The match speed of the settings: the game reads it from its file at
    // start-up, as it would from a player's.
    Speed speed = Speed::Normal;
  };
  // Throws std::runtime_error when the game cannot start (no pictures), and
  // with a one-line reason when the saved match cannot be used.
  explicit Simulator(Config config);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Plays one match; one of savedMode starts from the saved match and must
  // have its player count.
  MatchResult play(const MatchSetup& setup);

  // The saved match as the game's start-up loaded it; nullptr without one.
  const MatchState* savedMatch() const { return saved_ ? &*saved_ : nullptr; }

 private:
  // A record held back while a touch or a scene's set-up runs, with its own
  // copy of the text.
  struct Held {
    Record record;
    std::string text;
  };
  // Sets up the match of `setup` one way or the other; empty, or why not.
  std::string startScene(const MatchSetup& setup);
  std::string startChain(const MatchSetup& setup);
  // The clock's loop of a match, whichever way it runs.
  void run(MatchResult& result);
  void onEvent(const MatchEvent& event);
  void onDraw(std::uint32_t value, DrawPurpose purpose);
  // The match invariants (match_checks.h): those of any moment, and then
  // those of a turn that passes or of a match that has ended.
  void checkInvariants(bool ended);
  void act();
  void quickAct();
  void heardAct();
  void roll(int player);
  void choose(int player);
  void tapToken(int player, int token);
  TouchOutcome touch(int player, eng::Point at);
  void release();
  void flushSteps();
  void fail(std::string why);
  void emit(Record record);

  Config config_;
  std::unique_ptr<eng::testing::TempDir> dataDir_;
  BoardGeometry geo_;
  bool tokensApart_ = false;  // tokensApart(geo_): the chain may play the rule's humans itself
  LabelledRandom* random_ = nullptr;  // owned by the engine, or by ownRandom_ without one
  std::unique_ptr<LabelledRandom> ownRandom_;
  std::unique_ptr<eng::testing::Driver> driver_;
  std::optional<MatchState> saved_;

  // The match being played.
  const MatchSetup* setup_ = nullptr;
  MatchLayer* layer_ = nullptr;  // the match screen, with the full engine
  std::unique_ptr<MatchSurface> surface_;
  MatchSurface* match_ = nullptr;
  ChainMatch* chain_ = nullptr;  // match_, when it is the chain alone
  bool listening_ = true;        // false while the chain's match starts, as the screen's is unheard
  MatchResult* result_ = nullptr;
  eng::PortableDraws policyRng_{0};
  double now_ = 0.0;
  bool ended_ = false;
  long long recordMatch_ = -1;
  std::array<std::array<int, kTokens>, kColours> seenProgress_{};

  // While set, records wait in held_ so that what a touch or a set-up caused
  // can follow the line that says what started it.
  bool holding_ = false;
  std::vector<Held> held_;
  // What the match answered during the touch under way.
  bool touching_ = false;
  int touchPicked_ = 0;
  int touchRefused_ = 0;
};

}  // namespace crossrace::sim
