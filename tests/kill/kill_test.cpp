// Crash safety of the three saved files.
//
// A child process saves the settings and both matches in a loop, each round
// with new contents, and the parent kills it with SIGKILL at a random moment.
// After every kill the parent looks at the data folder the way the game would
// at its next start and checks that
//   - every file that has ever been saved is still there,
//   - it reads back with the game's own reader, and its bytes are exactly the
//     text of one complete version the child wrote,
//   - that version is the last one a save reported done, or the one that was
//     in flight when the child died (never an older one),
//   - temporary files left by the killed child belong to the save in flight,
//     hold a prefix of its text and never replace or damage anything else.
// The children all save into the same folder, so a kill can land in any step
// of a save: creating the temporary file, writing it, syncing, renaming, or
// syncing the folder.
//
// Usage: crossrace_kill_test [--kills N] [--seed S] [--max-delay-us U]
//                            [--dir PATH] [--keep]

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/atomic_file.h"
#include "app/game_store.h"

namespace crossrace {
namespace {

namespace fs = std::filesystem;

constexpr WindowSize kDesign{480.0f, 800.0f};
constexpr int kFileCount = 3;
constexpr std::string_view kDecoyText = "left by an earlier crash\n";
constexpr int kDecoysPerFile = 4;

// --- versions ----------------------------------------------------------------
// Version n of each file is a pure function of n, and n can be read back from
// the parsed record, so any file found on disk names the version it claims to
// be and can be compared byte for byte with that version's text.

// The reader keeps the board number as it stands, so it can carry the whole
// version number; the flags take the low bits.
Settings settingsVersion(int64_t n) {
  Settings s;
  s.currentBoard = static_cast<int32_t>(n);
  s.vibrateOption = (n & 1) != 0;
  s.pianoMusic = (n & 2) != 0;
  s.diceRollSound = (n & 4) != 0;
  s.tokenMoveSound = (n & 8) != 0;
  s.tokenCutSound = (n & 16) != 0;
  return s;
}

int64_t settingsVersionOf(const Settings& s) {
  return s.currentBoard;
}

constexpr int32_t kScoreBase = 58;  // scores run 0..57

// Blue's four scores are the version in base 58 (below 58^4 - 1, about 11
// million, so never all four home); everything else is derived from it, and
// agrees as the reader asks: only colours that take part leave the yard,
// nobody has finished and the current player takes part. Locations are
// multiples of a quarter below 2^22, which the six-decimal text holds
// exactly.
MatchState matchVersion(int64_t n) {
  static constexpr int32_t kPlayers[] = {2, 3, 4, 0};
  MatchState m;
  m.numPlayers = kPlayers[n % 4];
  m.currentPlayer = static_cast<int32_t>(1 + (n / 4) % 4);
  if (!plays(m.numPlayers, m.currentPlayer)) m.currentPlayer = Blue;
  int64_t rest = n;
  for (int32_t& score : m.colours[0].progress) {
    score = static_cast<int32_t>(rest % kScoreBase);
    rest /= kScoreBase;
  }
  for (std::size_t c = 0; c < m.colours.size(); ++c) {
    ColourState& colour = m.colours[c];
    if (c > 0 && plays(m.numPlayers, static_cast<int>(c) + 1)) {
      for (std::size_t t = 0; t < colour.progress.size(); ++t) {
        colour.progress[t] =
            static_cast<int32_t>((n * 7 + static_cast<int64_t>(c * 4 + t)) % kScoreBase);
      }
    }
  }
  return m;
}

int64_t matchVersionOf(const MatchState& m) {
  int64_t n = 0;
  for (std::size_t t = m.colours[0].progress.size(); t-- > 0;)
    n = n * kScoreBase + m.colours[0].progress[t];
  return n;
}

// --- the three files -----------------------------------------------------------

struct FileKind {
  const char* name;
  bool (*save)(const fs::path&, const GameStore&);
  bool (*read)(const fs::path&, GameStore&);
  std::string (*text)(int64_t n);            // the file text of version n
  void (*put)(GameStore& store, int64_t n);  // version n into the store
  int64_t (*versionOf)(const GameStore& store);
};

const FileKind kFiles[kFileCount] = {
    {kSettingsFileName, saveSettings, readSettings,
     [](int64_t n) { return formatSettings(settingsVersion(n)); },
     [](GameStore& s, int64_t n) { s.settings = settingsVersion(n); },
     [](const GameStore& s) { return settingsVersionOf(s.settings); }},
    {kPlayWithAIFileName, savePlayWithAI, readPlayWithAI,
     [](int64_t n) { return formatPlayWithAI(matchVersion(n), kDesign); },
     [](GameStore& s, int64_t n) { s.ai = matchVersion(n); },
     [](const GameStore& s) { return matchVersionOf(s.ai); }},
    {kMultiAutoFileName, saveMultiAuto, readMultiAuto,
     [](int64_t n) { return formatMultiAuto(matchVersion(n), kDesign); },
     [](GameStore& s, int64_t n) { s.multiAuto = matchVersion(n); },
     [](const GameStore& s) { return matchVersionOf(s.multiAuto); }},
};

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the file with the game's reader, as a start-up would. The version it
// holds, or nullopt when the reader refuses it, when the record is not
// exactly the one the child saved as that version, or when the bytes on disk
// are not exactly that version's text.
std::optional<int64_t> versionOnDisk(const FileKind& f, const fs::path& dir) {
  GameStore store = startupStore(kDesign);
  if (!f.read(dir, store)) return std::nullopt;
  const int64_t n = f.versionOf(store);
  GameStore saved = startupStore(kDesign);
  f.put(saved, n);
  if (store != saved || fileBytes(dir / f.name) != f.text(n)) return std::nullopt;
  return n;
}

// --- shared with the child -------------------------------------------------------
// Lives in an anonymous shared mapping, so the parent sees every store the
// child made before it died.

struct Shared {
  std::atomic<int64_t> nextVersion;
  std::atomic<int64_t> started[kFileCount];    // version whose save began last
  std::atomic<int64_t> committed[kFileCount];  // version whose save last returned true
  std::atomic<int64_t> saves;
  std::atomic<int> running;  // the child has planted its decoys and entered the loop
  std::atomic<int> decoys;   // how many decoys it planted
  std::atomic<int> failedFile;
};
static_assert(std::atomic<int64_t>::is_always_lock_free);

std::string tempPrefix(const char* name) {
  return std::string(".") + name + ".tmp.";
}

std::string tempName(const char* name, pid_t pid, int n) {
  return tempPrefix(name) + std::to_string(pid) + "." + std::to_string(n);
}

void writeDecoy(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << kDecoyText;
}

// Saves every file in rounds, one new version per round. Each child starts
// its rounds with a different file, so kills land in all three saves alike
// even when a sync takes longer than the delay. Some children first plant
// files under the very temporary names their own first saves will try (as a
// crashed run with the same pid would have left); the saves must step past
// them without writing into them. Nobody holds them locked, so a completed
// save may remove them as the leftovers they are.
[[noreturn]] void childLoop(const fs::path& dir, Shared& shared, bool plantDecoys, int first) {
  if (plantDecoys && ensurePrivateDirectory(dir)) {
    int planted = 0;
    for (const FileKind& f : kFiles) {
      for (int n = 0; n < kDecoysPerFile; ++n) {
        writeDecoy(dir / tempName(f.name, ::getpid(), n));
        ++planted;
      }
    }
    shared.decoys = planted;
  }
  shared.running = 1;
  GameStore store = startupStore(kDesign);
  for (;;) {
    const int64_t n = shared.nextVersion.fetch_add(1);
    for (int j = 0; j < kFileCount; ++j) {
      const int i = (first + j) % kFileCount;
      kFiles[i].put(store, n);
      shared.started[i] = n;
      if (!kFiles[i].save(dir, store)) {
        shared.failedFile = i + 1;
        _exit(3);
      }
      shared.committed[i] = n;
      shared.saves.fetch_add(1);
    }
  }
}

// --- parent ----------------------------------------------------------------------

struct Options {
  long kills = 1000;
  uint64_t seed = 0;
  bool seedGiven = false;
  long maxDelayUs = 4000;
  fs::path dir;
  bool keep = false;
};

struct Tally {
  long kills = 0;
  long torn = 0;      // present but refused, or not exactly one version's bytes
  long lost = 0;      // missing after it had been saved
  long stale = 0;     // an older version than the last completed save
  long strayBad = 0;  // a temporary file that is not a prefix of the save in flight
  long decoyBad = 0;  // a planted file that a save wrote into
  long failures = 0;  // the child's save returned false, or it did not die by our kill
  long strays = 0;
  long inFlightSeen = 0;  // kills where a file held the version whose save was cut
  std::set<int64_t> seen[kFileCount];
};

void fail(Tally& tally, long& counter, long kill, const std::string& what) {
  ++counter;
  if (tally.torn + tally.lost + tally.stale + tally.strayBad + tally.decoyBad + tally.failures <=
      20) {
    std::fprintf(stderr, "kill %ld: %s\n", kill, what.c_str());
  }
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Which file a temporary name belongs to, and the pid in it; -1 when it is
// not a temporary name of the writer.
int parseTempName(const std::string& name, pid_t& pid, long& serial) {
  for (int i = 0; i < kFileCount; ++i) {
    const std::string prefix = tempPrefix(kFiles[i].name);
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return -1;
    if (!allDigits(rest.substr(0, dot)) || !allDigits(rest.substr(dot + 1))) return -1;
    pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
    serial = std::stol(std::string(rest.substr(dot + 1)));
    return i;
  }
  return -1;
}

void checkAfterKill(const fs::path& dir, const Shared& shared, pid_t child, Tally& tally,
                    bool everSaved[kFileCount], int64_t lastSeen[kFileCount]) {
  const long kill = tally.kills;
  for (int i = 0; i < kFileCount; ++i) {
    const FileKind& f = kFiles[i];
    const int64_t committed = shared.committed[i];
    const int64_t started = shared.started[i];
    const fs::path path = dir / f.name;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      if (everSaved[i] || committed >= 0) {
        fail(tally, tally.lost, kill, std::string(f.name) + " is missing");
      }
      continue;
    }
    everSaved[i] = true;
    const std::optional<int64_t> v = versionOnDisk(f, dir);
    if (!v) {
      fail(tally, tally.torn, kill,
           std::string(f.name) + " is not one complete version:\n" + fileBytes(path));
      continue;
    }
    tally.seen[i].insert(*v);
    // Between two checks only the one child wrote: the file is unchanged, or
    // holds its last completed save, or the save it was killed in after the
    // rename. Never anything older than the last completed save.
    const int64_t before = lastSeen[i];
    lastSeen[i] = *v;
    if (*v < committed || (*v != before && *v != committed && *v != started)) {
      fail(tally, tally.stale, kill,
           std::string(f.name) + " holds version " + std::to_string(*v) + ", before the kill " +
               std::to_string(before) + ", last completed " + std::to_string(committed) +
               ", in flight " + std::to_string(started));
    } else if (*v != before && *v == started && *v != committed) {
      ++tally.inFlightSeen;
    }
  }

  // Everything else in the folder must be a temporary file of the writer.
  int childStrays = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == kSettingsFileName || name == kPlayWithAIFileName || name == kMultiAutoFileName) {
      continue;
    }
    pid_t pid = 0;
    long serial = 0;
    const int file = parseTempName(name, pid, serial);
    if (file < 0) {
      fail(tally, tally.strayBad, kill, "unexpected file " + name);
      continue;
    }
    if (pid != child) continue;  // checked when its own writer was killed
    const std::string bytes = fileBytes(entry.path());
    if (shared.decoys > 0 && serial < kDecoysPerFile) {
      // Under a planted name: the planted file itself, never a save's text.
      if (bytes != kDecoyText) {
        fail(tally, tally.decoyBad, kill, "planted file " + name + " was written into");
      }
      continue;
    }
    ++childStrays;
    ++tally.strays;
    // Only the save in flight can leave one, and it holds a prefix of that
    // version's text.
    const std::string inFlight = kFiles[file].text(shared.started[file]);
    if (inFlight.compare(0, bytes.size(), bytes) != 0 || bytes.size() > inFlight.size()) {
      fail(tally, tally.strayBad, kill, "temporary file " + name + " holds text of no save");
    }
  }
  if (childStrays > 1) {
    fail(tally, tally.strayBad, kill,
         std::to_string(childStrays) +
             " temporary files left by one child, at most one save was "
             "in flight");
  }
}

bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--kills" && hasValue) {
      o.kills = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--seed" && hasValue) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
      o.seedGiven = true;
    } else if (a == "--max-delay-us" && hasValue) {
      o.maxDelayUs = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--dir" && hasValue) {
      o.dir = argv[++i];
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      return false;
    }
  }
  return o.kills > 0 && o.maxDelayUs > 0;
}

fs::path makeScratchFolder() {
  std::string templ = (fs::temp_directory_path() / "crossrace-kill-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) return {};
  return templ;
}

int run(int argc, char** argv) {
  Options opt;
  if (!parseArgs(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: %s [--kills N] [--seed S] [--max-delay-us U] [--dir PATH] [--keep]\n",
                 argv[0]);
    return 2;
  }
  if (!opt.seedGiven) opt.seed = std::random_device{}();

  const fs::path root = opt.dir.empty() ? makeScratchFolder() : opt.dir;
  if (root.empty()) {
    std::perror("mkdtemp");
    return 2;
  }
  // A folder that does not exist yet, so the first save has to create it.
  const fs::path dir = root / "data";

  void* mem =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    std::perror("mmap");
    return 2;
  }
  auto* shared = new (mem) Shared{};
  shared->nextVersion = 1;
  for (int i = 0; i < kFileCount; ++i) {
    shared->started[i] = -1;
    shared->committed[i] = -1;
  }

  // Delays are spread evenly on a log scale from 1 us to the maximum, so the
  // quick steps of a save are hit as often as the slow syncs.
  std::mt19937_64 rng(opt.seed);
  std::uniform_real_distribution<double> logDelay(0.0,
                                                  std::log(static_cast<double>(opt.maxDelayUs)));
  Tally tally;
  bool everSaved[kFileCount] = {false, false, false};
  int64_t lastSeen[kFileCount] = {-1, -1, -1};
  long planted = 0;
  const auto t0 = std::chrono::steady_clock::now();

  for (long k = 0; k < opt.kills; ++k) {
    shared->running = 0;
    shared->decoys = 0;
    shared->failedFile = 0;
    const bool decoys = k % 8 == 3;
    const long delayUs = std::lround(std::exp(logDelay(rng)));
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("fork");
      return 2;
    }
    if (pid == 0) childLoop(dir, *shared, decoys, static_cast<int>(k % kFileCount));

    // Start the clock once the child is in its loop, so every kill lands in
    // a save rather than in process start-up.
    const auto waitStart = std::chrono::steady_clock::now();
    while (shared->running == 0 &&
           std::chrono::steady_clock::now() - waitStart < std::chrono::seconds(5)) {
      std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ++tally.kills;
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      const int file = shared->failedFile;
      fail(tally, tally.failures, tally.kills,
           file > 0 ? std::string("saving ") + kFiles[file - 1].name + " failed"
                    : "child ended without our kill");
    }
    planted += shared->decoys;
    checkAfterKill(dir, *shared, pid, tally, everSaved, lastSeen);

    if (k == 0) {
      struct stat st {};
      if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & 0777) != 0700) {
        fail(tally, tally.failures, tally.kills, "data folder is not private (mode 0700)");
      }
    }
  }

  // The littered folder still takes a save in this process and reads it back.
  const int64_t last = shared->nextVersion.fetch_add(1);
  GameStore store = startupStore(kDesign);
  for (int i = 0; i < kFileCount; ++i) {
    kFiles[i].put(store, last);
    if (!kFiles[i].save(dir, store) || versionOnDisk(kFiles[i], dir) != last) {
      fail(tally, tally.failures, tally.kills,
           std::string("final save of ") + kFiles[i].name + " in the littered folder failed");
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::size_t versions = 0;
  for (const auto& s : tally.seen) versions += s.size();
  const long bad =
      tally.torn + tally.lost + tally.stale + tally.strayBad + tally.decoyBad + tally.failures;
  std::printf(
      "kills %ld, saves %lld, versions seen %zu (%zu/%zu/%zu), saves cut after their rename %ld, "
      "stray "
      "temps %ld, decoys %ld, torn %ld, lost %ld, stale %ld, bad temps %ld, bad decoys %ld, "
      "failures %ld, %.1f s, seed %llu\n",
      tally.kills, static_cast<long long>(shared->saves.load()), versions, tally.seen[0].size(),
      tally.seen[1].size(), tally.seen[2].size(), tally.inFlightSeen, tally.strays, planted,
      tally.torn, tally.lost, tally.stale, tally.strayBad, tally.decoyBad, tally.failures, seconds,
      static_cast<unsigned long long>(opt.seed));

  if (!opt.keep) {
    std::error_code ec;
    if (opt.dir.empty()) {
      fs::remove_all(root, ec);
    } else {
      fs::remove_all(dir, ec);
    }
  }
  ::munmap(mem, sizeof(Shared));
  return bad == 0 ? 0 : 1;
}

}  // namespace
}  // namespace crossrace

int main(int argc, char** argv) {
  return crossrace::run(argc, argv);
}
