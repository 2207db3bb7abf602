// Saved matches offered to the game's start-up and played from there: the
// contradictory files found by hand, and seeded generated files (values at
// random within each value's range, and mutations of saves taken from played
// matches). Whatever the reader takes is played to its end with the match
// invariants checked, and the game's saves along the way must read back
// exactly: a file the game accepts may never lead it to a save it refuses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_store.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"
#include "rules/yard_slots.h"
#include "tests/support/game_driver.h"
#include "tools/sim/match_checks.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/match_runner.h"

namespace crossrace {
namespace {

using testing::GameDriver;
namespace fs = std::filesystem;

constexpr WindowSize kDesign{480.0f, 800.0f};

const char* fileName(Mode mode) {
  return mode == Mode::Computer ? kPlayWithAIFileName : kMultiAutoFileName;
}

std::string formatFor(Mode mode, const MatchState& m) {
  return mode == Mode::Computer ? formatPlayWithAI(m, kDesign) : formatMultiAuto(m, kDesign);
}

MatchState& matchOf(Mode mode, GameStore& store) {
  return mode == Mode::Computer ? store.ai : store.multiAuto;
}

MatchState& matchOf(Mode mode, GameApp& app) {
  return mode == Mode::Computer ? app.match(Mode::Computer) : app.match(Mode::PassAndPlay);
}

// The file in `dir` as a later start-up would take it, or nullopt.
std::optional<MatchState> readBack(Mode mode, const fs::path& dir) {
  GameStore store = startupStore(kDesign);
  const bool read = mode == Mode::Computer ? readPlayWithAI(dir, store) : readMultiAuto(dir, store);
  if (!read) return std::nullopt;
  return matchOf(mode, store);
}

// What a save of `kept` reads back as: the same match, but a colour caught
// with every token home before its finishing test (a save during the last
// step of its move) finished, as the game was about to finish it.
MatchState finishedAsRead(MatchState kept, Mode mode) {
  for (int player = Blue; player <= Red; ++player) {
    ColourState& c = kept.colour(player);
    if (!plays(kept.numPlayers, player) || c.done || !allHome(c.progress)) continue;
    c.done = true;
    ++kept.finished;
    if (mode == Mode::Computer && player == Blue) kept.isGameOver = true;
  }
  return kept;
}

// Thousands of saves, each synced to disk before its rename: in a
// memory-backed folder where the system has one, so the suite stays quick.
class SaveFolder {
 public:
  SaveFolder() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    static int serial = 0;
    path_ = base / ("crossrace-saved-match-" + std::to_string(::getpid()) + "-" +
                    std::to_string(serial++));
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
  }
  ~SaveFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  // An empty folder for one game.
  fs::path fresh() {
    const fs::path dir = path_ / std::to_string(next_++);
    fs::create_directories(dir);
    return dir;
  }

 private:
  fs::path path_;
  int next_ = 0;
};

// Plays the match that the store holds for `mode` in a fresh match scene to
// its end. Humans roll by the button and touch a random token that may move;
// the invariants are checked at every turn of the loop, and the match is
// saved (by the in-game Save button) every few turns of it and at the end.
class StoredMatchRun {
 public:
  StoredMatchRun(GameDriver& game, Mode mode, std::uint64_t seed, std::string what,
                 std::vector<std::string>* saves)
      : game_(game), mode_(mode), rng_(seed), what_(std::move(what)), saves_(saves) {}

  // `writtenCurrent` is the current player as the file named it: the only
  // finished colour a restored turn may go to (a save made in the pause
  // after that colour's place was shown).
  void run(int writtenCurrent) {
    const MatchState held = matchOf(mode_, game_.app());
    if (mode_ == Mode::Computer) {
      game_.app().startMatch(Mode::Computer);
      layer_ = game_.layer<ComputerMatchLayer>();
    } else {
      game_.app().startMatch(Mode::PassAndPlay);
      layer_ = game_.layer<PassAndPlayLayer>();
    }
    ASSERT_NE(layer_, nullptr) << what_;
    const MatchState& s = layer_->state();
    const bool resumes =
        startOfPlay(mode_, held.numPlayers, held.currentPlayer, held.doneFlags(), held.isGameOver)
            .kind != TurnStartKind::None;
    if (resumes) {
      EXPECT_TRUE(plays(s.numPlayers, s.currentPlayer))
          << what_ << ": the first turn went to " << sim::checkColourName(s.currentPlayer)
          << ", who does not take part";
      if (s.colour(s.currentPlayer).done && s.currentPlayer != writtenCurrent)
        ADD_FAILURE() << what_ << ": the first turn went to "
                      << sim::checkColourName(s.currentPlayer) << ", who has finished";
    }
    // Tokens of two colours on one square (a save before its capture
    // check) may stay so for many turns; only a match that starts without
    // any is held to the rule at every turn.
    const bool sharesChecked = !sim::checkTurnStart(s).has_value();
    layer_->setListener([this, sharesChecked](const MatchEvent& e) {
      if (e.kind != MatchEvent::Kind::TurnStart) return;
      ++turns_;
      if (!sharesChecked) return;
      if (const auto broken = sim::checkTurnStart(layer_->state())) fail(*broken);
    });
    surface_ = sim::surfaceOfLayer(game_, *layer_);
    nextSave_ = rng_.between(1, 30);
    double now = 0.0;
    int events = 0;
    const sim::LoopEnd end =
        sim::playMatch(*surface_, mode_, *this, sim::LoopLimits{.maxTurns = 4000}, now, events);
    if (failed_ || ::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(end, sim::LoopEnd::Quiet) << what_ << ": " << sim::loopEndText(end, turns_);
    if (resumes) {
      if (const auto broken = sim::checkEnded(s, layer_->input(), mode_)) fail(*broken);
    }
    saveAndReadBack();
  }

  // What the match loop asks of this runner.
  void look() {
    std::string status;
    if (const auto broken = sim::checkMatch(sim::sightOfLayer(*layer_, status), layer_->geometry()))
      fail(*broken);
    if (failed_ || ++looks_ < nextSave_) return;
    saveAndReadBack();
    nextSave_ = looks_ + rng_.between(1, 40);
  }
  bool done() const { return failed_ || ::testing::Test::HasFatalFailure(); }
  void beforeAdvance() {}
  void settled() {}
  int turns() const { return turns_; }
  void act() {
    const MatchState& s = layer_->state();
    const int p = s.currentPlayer;
    if (layer_->input().roll.rollEnabled) {
      const std::optional<eng::Point> at = surface_->rollButton(p);
      if (!at) return fail({"roll", "no roll button"});
      surface_->tap(*at);
      return;
    }
    std::vector<int> legal;
    for (int t = 1; t <= kTokens; ++t) {
      const eng::Point here = surface_->tokenPoint(p, t);
      std::array<bool, kTokens> under{};
      for (int u = 1; u <= kTokens; ++u) under[idx(u)] = surface_->tokenPoint(p, u) == here;
      if (chooseByTouch(s.colour(p), under).moves()) legal.push_back(t);
    }
    if (legal.empty()) return fail({"touch", "a human is asked to choose but no token may move"});
    surface_->tap(surface_->tokenPoint(p, legal[rng_.below(legal.size())]));
  }

 private:
  void fail(const sim::BrokenRule& broken) {
    if (failed_) return;
    failed_ = true;
    ADD_FAILURE() << what_ << ": " << broken.check << ": " << broken.detail;
  }

  // The in-game Save button; the file must be the store's match and read
  // back as it, by the reader a later start-up uses.
  void saveAndReadBack() {
    layer_->saveGameMenu(nullptr);
    const MatchState& kept = matchOf(mode_, game_.app());
    const std::string text = game_.readFile(fileName(mode_));
    EXPECT_EQ(text, formatFor(mode_, kept)) << what_;
    std::optional<MatchState> back = readBack(mode_, game_.dataDir());
    if (!back) return fail({"save", "the game refuses its own save:\n" + text});
    back->isGameOver = mode_ == Mode::Computer ? back->isGameOver : kept.isGameOver;
    const MatchState expected = finishedAsRead(kept, mode_);
    if (formatFor(mode_, *back) != formatFor(mode_, expected) || *back != expected)
      return fail({"save", "its own save reads back as another match:\n" + text});
    if (saves_) saves_->push_back(text);
  }

  GameDriver& game_;
  Mode mode_;
  eng::PortableDraws rng_;
  std::string what_;
  std::vector<std::string>* saves_;
  MatchLayer* layer_ = nullptr;
  std::unique_ptr<sim::MatchSurface> surface_;
  int looks_ = 0;
  int nextSave_ = 0;
  int turns_ = 0;
  bool failed_ = false;
};

// How the start-up took an offered file.
enum class Taken {
  Refused,
  NoMatch,  // 0 players: the game asks for a player count first
  Ended,    // a match that has ended: its scene opens and nothing moves
  Played,   // a match that goes on, played to its end
};

// Starts the game with `text` as the saved match of `mode` and plays what
// it took. A refused file leaves the start-up's empty match; a taken one is
// exactly what the reader gives.
Taken offerFile(SaveFolder& folder, Mode mode, const std::string& text, std::uint64_t seed,
                const std::string& what) {
  GameDriver game({.seed = seed, .dataDir = folder.fresh(), .files = {{fileName(mode), text}}});
  const MatchState& held = matchOf(mode, game.app());
  const std::optional<MatchState> read = readBack(mode, game.dataDir());
  if (!read) {
    GameStore fresh = startupStore(kDesign);
    EXPECT_EQ(held, matchOf(mode, fresh))
        << what << ": refused, yet the start-up changed the match";
    return Taken::Refused;
  }
  EXPECT_EQ(held, *read) << what << ": the start-up holds another match than the reader gives";
  if (held.numPlayers == 0) return Taken::NoMatch;
  const bool resumes =
      startOfPlay(mode, held.numPlayers, held.currentPlayer, held.doneFlags(), held.isGameOver)
          .kind != TurnStartKind::None;
  const std::optional<MatchState> written =
      mode == Mode::Computer ? parsePlayWithAI(text) : parseMultiAuto(text);
  StoredMatchRun run(game, mode, seed, what, nullptr);
  run.run(written ? written->currentPlayer : 0);
  return resumes ? Taken::Played : Taken::Ended;
}

// A match of `players` from the yard whose state, file by file, is such
// that every contradiction below is the only one.
MatchState racingMatch(int players) {
  MatchState m;
  m.numPlayers = players;
  m.colour(Blue).progress = {20, 3, 0, 0};
  m.colour(Green).progress = {44, 0, 0, 12};
  return m;
}

void setHome(MatchState& m, int player) {
  m.colour(player).progress = {kHomeProgress, kHomeProgress, kHomeProgress, kHomeProgress};
}

struct ReportedCase {
  const char* what;
  Mode mode;
  MatchState match;
};

std::vector<ReportedCase> reportedCases() {
  std::vector<ReportedCase> cases;
  {
    // Four players, three finished and nobody done: a fourth finish
    // followed, and its save was refused at the next start.
    MatchState m = racingMatch(4);
    m.finished = 3;
    cases.push_back({"finished count 3 with no colour done", Mode::Computer, m});
  }
  {
    MatchState m = racingMatch(4);
    m.colour(Blue).done = true;
    m.finished = 1;
    cases.push_back({"Blue done with tokens on the track", Mode::PassAndPlay, m});
  }
  {
    MatchState m = racingMatch(3);
    m.colour(Red).done = true;
    m.finished = 1;
    cases.push_back({"three players with Red, who does not play, done", Mode::PassAndPlay, m});
  }
  {
    MatchState m = racingMatch(3);
    m.currentPlayer = Red;
    setHome(m, Green);
    m.colour(Green).done = true;
    m.finished = 1;
    cases.push_back({"Red to move in a three-player match, Green finished", Mode::PassAndPlay, m});
  }
  return cases;
}

TEST(StoreSavedMatchPlay, ContradictoryFilesFoundByHand) {
  SaveFolder folder;
  std::uint64_t seed = 31;
  for (const ReportedCase& c : reportedCases()) {
    offerFile(folder, c.mode, formatFor(c.mode, c.match), ++seed, c.what);
  }
}

// ---- generated files ---------------------------------------------------------

constexpr int kCounts[] = {0, 2, 3, 4};

// One value per field, each within the range the reader takes. With
// `agreeing`, the values are drawn so that they mostly agree and each
// agreement is broken now and then; without, every value is drawn alone.
MatchState generatedMatch(eng::PortableDraws& rng, Mode mode, bool agreeing) {
  MatchState m;
  m.numPlayers = kCounts[rng.below(4)];
  m.currentPlayer = rng.between(1, 4);
  m.isGameOver = mode == Mode::Computer && rng.between(0, 1) == 1;
  const auto seldom = [&rng] { return rng.between(0, 9) == 0; };
  int done = 0;
  for (int player = Blue; player <= Red; ++player) {
    ColourState& c = m.colour(player);
    const bool takesPart = plays(m.numPlayers, player);
    const int kind = agreeing && !takesPart && !seldom() ? 0 : rng.between(0, 3);
    for (int& p : c.progress) {
      switch (kind) {
        case 0:
          p = 0;
          break;
        case 1:
          p = kHomeProgress;
          break;
        case 2:
          p = rng.between(0, kHomeProgress);
          break;
        default:
          p = rng.between(0, 2) == 0 ? kHomeProgress : rng.between(0, kHomeProgress);
          break;
      }
    }
    c.done = agreeing ? allHome(c.progress) != seldom() : rng.between(0, 2) == 0;
    if (c.done) ++done;
  }
  if (agreeing) {
    // A colour that came home may be the one to move, as a save during its
    // last step finds it.
    for (int player = Blue; player <= Red; ++player)
      if (allHome(m.colour(player).progress) && !m.colour(player).done && !seldom())
        m.currentPlayer = player;
    m.finished = std::min(3, std::max(0, done + (seldom() ? rng.between(-1, 1) : 0)));
    if (mode == Mode::Computer) m.isGameOver = m.colour(Blue).done != seldom();
  } else {
    m.finished = rng.between(0, 3);
  }
  return m;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A save with one to three of its match values (not its points) replaced by
// values in their ranges.
std::string mutatedSave(eng::PortableDraws& rng, Mode mode, const std::string& save) {
  std::vector<std::string> ls = lines(save);
  const int head = mode == Mode::Computer ? 4 : 3;  // lines before Blue's first score
  const int values = head + 20;
  for (int k = rng.between(1, 3); k > 0; --k) {
    const int line = rng.between(1, values);
    std::string& v = ls[static_cast<std::size_t>(line - 1)];
    if (line == 1)
      v = std::to_string(kCounts[rng.below(4)]);
    else if (line == 2)
      v = std::to_string(rng.between(1, 4));
    else if (line == 3)
      v = std::to_string(rng.between(0, 3));
    else if (line == head || (line - head) % 5 == 0)
      v = std::to_string(rng.between(0, 1));  // game over, or a done flag
    else
      v = std::to_string(rng.between(0, 1) == 0 ? kHomeProgress : rng.between(0, kHomeProgress));
  }
  std::string text;
  for (const std::string& l : ls) text += l + "\n";
  return text;
}

struct Tally {
  std::array<int, 4> count{};
  void add(Taken t) { ++count[static_cast<std::size_t>(t)]; }
  int operator[](Taken t) const { return count[static_cast<std::size_t>(t)]; }
};

TEST(StoreSavedMatchPlay, GeneratedFilesThatAreTakenPlayToTheEnd) {
  SaveFolder folder;
  eng::PortableDraws rng(20240611);
  Tally tally;
  std::uint64_t seed = 5000;
  for (int i = 0; i < 200 && !HasFailure(); ++i) {
    const Mode mode = i % 2 == 0 ? Mode::Computer : Mode::PassAndPlay;
    const bool agreeing = i % 4 < 3;
    const MatchState m = generatedMatch(rng, mode, agreeing);
    const std::string text = formatFor(mode, m);
    tally.add(offerFile(folder, mode, text, ++seed,
                        "generated file " + std::to_string(i) + ":\n" + text));
  }
  // Both ways out of the reader are taken, and many files are played.
  EXPECT_GT(tally[Taken::Refused], 20);
  EXPECT_GT(tally[Taken::Played], 40);
}

TEST(StoreSavedMatchPlay, MutatedSavesOfPlayedMatchesThatAreTakenPlayToTheEnd) {
  // Saves of real matches, made at random moments of their play: mid-move,
  // in the pause after a finish, after the end.
  struct Source {
    Mode mode;
    int players;
  };
  const Source sources[] = {{Mode::Computer, 2},    {Mode::Computer, 3},    {Mode::Computer, 4},
                            {Mode::PassAndPlay, 2}, {Mode::PassAndPlay, 3}, {Mode::PassAndPlay, 4}};
  SaveFolder folder;
  std::vector<std::pair<Mode, std::string>> saves;
  std::uint64_t seed = 9000;
  for (const Source& source : sources) {
    for (int k = 0; k < 2; ++k) {
      GameDriver game({.seed = ++seed, .dataDir = folder.fresh()});
      matchOf(source.mode, game.app()).numPlayers = source.players;
      std::vector<std::string> texts;
      StoredMatchRun run(game, source.mode, seed, "fresh match", &texts);
      run.run(0);
      ASSERT_FALSE(HasFailure());
      for (std::string& t : texts) saves.emplace_back(source.mode, std::move(t));
    }
  }
  ASSERT_GT(saves.size(), 100u);

  eng::PortableDraws rng(777);
  Tally tally;
  for (int i = 0; i < 200 && !HasFailure(); ++i) {
    const auto& [mode, save] = saves[rng.below(saves.size())];
    // Now and then the save itself, which must be taken as it stands.
    const bool asSaved = i % 10 == 0;
    const std::string text = asSaved ? save : mutatedSave(rng, mode, save);
    const Taken taken =
        offerFile(folder, mode, text, ++seed, "mutated save " + std::to_string(i) + ":\n" + text);
    if (asSaved) {
      EXPECT_NE(taken, Taken::Refused) << "the game refuses its own save:\n" << text;
    }
    tally.add(taken);
  }
  EXPECT_GT(tally[Taken::Refused], 20);
  EXPECT_GT(tally[Taken::Played], 40);
}

}  // namespace
}  // namespace crossrace
