// The three saved files on disk: exact bytes, refusal of damaged files and
// saves that never leave a torn or half-replaced file behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_store.h"

namespace crossrace {
namespace {

namespace fs = std::filesystem;

// WebAssembly under node runs the suite as one process with no fork, no
// signals, no resource limits and no file locks between processes: the
// tests that need them say so instead of failing.
#if defined(__EMSCRIPTEN__)
#define CROSSRACE_SKIP_WITHOUT_PROCESSES(why) GTEST_SKIP() << "WebAssembly: " << why
#else
#define CROSSRACE_SKIP_WITHOUT_PROCESSES(why) static_cast<void>(0)
#endif

constexpr WindowSize kDesign{480.0f, 800.0f};

using Reader = bool (*)(const fs::path&, GameStore&);
using Saver = bool (*)(const fs::path&, const GameStore&);

struct FileKind {
  const char* name;
  Reader read;
  Saver save;
};

const FileKind kFiles[] = {
    {"DataS", readSettings, saveSettings},
    {"DataA", readPlayWithAI, savePlayWithAI},
    {"DataB", readMultiAuto, saveMultiAuto},
    {"DataSpeed",
     [](const fs::path& dir, GameStore& s) { return readChoice(dir, Choice::Speed, s); },
     [](const fs::path& dir, const GameStore& s) { return saveChoice(dir, Choice::Speed, s); }},
    {"DataComputer",
     [](const fs::path& dir, GameStore& s) { return readChoice(dir, Choice::Computer, s); },
     [](const fs::path& dir, const GameStore& s) { return saveChoice(dir, Choice::Computer, s); }},
};

int& speedChoice(GameStore& s) {
  return s.choices[static_cast<std::size_t>(Choice::Speed)];
}

// A store in which nothing holds its start-up value, so a reader that
// overwrites anything is caught. Its matches agree with themselves, as the
// match readers ask: the human's finish ended the computer match, and three
// colours have finished the pass-and-play one.
GameStore busyStore() {
  constexpr Progress kHome = {57, 57, 57, 57};
  GameStore s = startupStore(kDesign);
  s.settings = {2, false, true, false, false, true};
  speedChoice(s) = 2;
  s.choices[static_cast<std::size_t>(Choice::Computer)] = choiceOfStrength(Strength::Strong);
  s.fromMain = false;
  s.fromPlayOption = Mode::PassAndPlay;
  s.ai.numPlayers = 3;
  s.ai.currentPlayer = 2;
  s.ai.finished = 1;
  s.ai.isGameOver = true;
  s.ai.colours[0].progress = kHome;
  s.ai.colours[0].done = true;
  s.ai.colours[1].progress = {5, 0, 57, 12};
  s.multiAuto.numPlayers = 4;
  s.multiAuto.currentPlayer = 4;
  s.multiAuto.finished = 3;
  s.multiAuto.isGameOver = true;
  s.multiAuto.colours[3].progress = {1, 2, 3, 4};
  for (std::size_t c = 0; c < 3; ++c) {
    s.multiAuto.colours[c].progress = kHome;
    s.multiAuto.colours[c].done = true;
  }
  return s;
}

// Text of a valid file with one line (1-based) replaced.
std::string withLine(const std::string& text, std::size_t line, const std::string& value) {
  std::size_t start = 0;
  for (std::size_t i = 1; i < line; ++i) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  return text.substr(0, start) + value + text.substr(end);
}

class StoreFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<unsigned> serial{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("crossrace-store-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(ticks) + "-" + std::to_string(serial++));
    ASSERT_TRUE(fs::create_directory(dir_));
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void writeRaw(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
  }

  static std::string readRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<std::string> entries(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(StoreFilesTest, SavesWriteTheExactText) {
  GameStore s = startupStore(kDesign);
  s.ai.numPlayers = 2;
  ASSERT_TRUE(saveSettings(dir_, s));
  ASSERT_TRUE(savePlayWithAI(dir_, s));
  ASSERT_TRUE(saveMultiAuto(dir_, s));
  ASSERT_TRUE(saveChoice(dir_, Choice::Speed, s));

  EXPECT_EQ(readRaw(dir_ / "DataS"), "6\n1\n0\n1\n1\n1\n");
  EXPECT_EQ(readRaw(dir_ / "DataSpeed"), "normal\n");
  speedChoice(s) = 1;
  ASSERT_TRUE(saveChoice(dir_, Choice::Speed, s));
  EXPECT_EQ(readRaw(dir_ / "DataSpeed"), "2x\n");
  // The speed has a file of its own: the settings file keeps its bytes.
  EXPECT_EQ(readRaw(dir_ / "DataS"), "6\n1\n0\n1\n1\n1\n");
  const std::string a = readRaw(dir_ / "DataA");
  EXPECT_EQ(a, formatPlayWithAI(s.ai, kDesign));
  EXPECT_EQ(a.substr(0, 8), "2\n1\n0\n0\n");
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 56);
  EXPECT_NE(a.find("\n0\n71.000000\n245.000000\n120.000000\n"), std::string::npos);
  const std::string b = readRaw(dir_ / "DataB");
  EXPECT_EQ(b, formatMultiAuto(s.multiAuto, kDesign));
  EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), 55);
}

TEST_F(StoreFilesTest, RoundTripThroughFiles) {
  const GameStore saved = busyStore();
  for (const FileKind& f : kFiles) ASSERT_TRUE(f.save(dir_, saved)) << f.name;

  GameStore loaded = startupStore(kDesign);
  loaded.multiAuto.isGameOver = true;  // not in "DataB", so it must stay as it is
  for (const FileKind& f : kFiles) ASSERT_TRUE(f.read(dir_, loaded)) << f.name;
  EXPECT_EQ(loaded.settings, saved.settings);
  EXPECT_EQ(loaded.ai, saved.ai);
  EXPECT_EQ(loaded.multiAuto, saved.multiAuto);
  EXPECT_EQ(loaded.choices, saved.choices);

  // "DataB" has no game-over line: a reader keeps the flag the store holds.
  GameStore other = startupStore(kDesign);
  other.multiAuto.isGameOver = false;
  ASSERT_TRUE(readMultiAuto(dir_, other));
  EXPECT_FALSE(other.multiAuto.isGameOver);
  EXPECT_EQ(other.multiAuto.colours, saved.multiAuto.colours);
  // Fields outside the files are not touched.
  EXPECT_TRUE(loaded.fromMain);
  EXPECT_EQ(loaded.fromPlayOption, std::nullopt);
}

TEST_F(StoreFilesTest, SettingsLinesAreReadByTheirRules) {
  writeRaw(dir_ / "DataS", "3\n2\n0\n1\n1\n1\n");
  GameStore s = startupStore(kDesign);
  ASSERT_TRUE(readSettings(dir_, s));
  EXPECT_EQ(s.settings.currentBoard, 3);
  EXPECT_FALSE(s.settings.vibrateOption);
  EXPECT_TRUE(s.settings.diceRollSound);
}

// Each word of the speed reads as its choice, with whitespace around it
// (an editor's); no file leaves the default, normal.
TEST_F(StoreFilesTest, TheSpeedFileHoldsOneWord) {
  const struct {
    const char* text;
    Speed speed;
  } cases[] = {{"normal\n", Speed::Normal},
               {"2x\n", Speed::Double},
               {"4x", Speed::Quadruple},
               {"  4x \r\n\n", Speed::Quadruple}};
  for (const auto& c : cases) {
    writeRaw(dir_ / "DataSpeed", c.text);
    GameStore s = startupStore(kDesign);
    ASSERT_TRUE(readChoice(dir_, Choice::Speed, s)) << c.text;
    EXPECT_EQ(speedOfChoice(speedChoice(s)), c.speed) << c.text;
  }
  fs::remove(dir_ / "DataSpeed");
  GameStore s = startupStore(kDesign);
  EXPECT_FALSE(readChoice(dir_, Choice::Speed, s));
  EXPECT_EQ(speedOfChoice(speedChoice(s)), Speed::Normal);
}

// The computer's strength: each word reads as its choice; a missing file
// and every damaged form read as Classic, the computer of the rules.
TEST_F(StoreFilesTest, TheComputerFileReadsStrongOnlyFromItsWord) {
  const auto strength = [](const GameStore& s) {
    return strengthOfChoice(s.choices[static_cast<std::size_t>(Choice::Computer)]);
  };
  const struct {
    const char* text;
    Strength strength;
  } cases[] = {{"Strong\n", Strength::Strong},      {" Strong \r\n", Strength::Strong},
               {"Classic\n", Strength::Classic},    {"strong\n", Strength::Classic},
               {"Strongest\n", Strength::Classic},  {"Strong Strong\n", Strength::Classic},
               {"1\n", Strength::Classic},          {"", Strength::Classic},
               {"\xff\xfe\x00S", Strength::Classic}};
  for (const auto& c : cases) {
    writeRaw(dir_ / "DataComputer", c.text);
    GameStore s;
    readChoice(dir_, Choice::Computer, s);
    EXPECT_EQ(strength(s), c.strength) << c.text;
  }
  fs::remove(dir_ / "DataComputer");
  GameStore s;
  EXPECT_FALSE(readChoice(dir_, Choice::Computer, s));
  EXPECT_EQ(strength(s), Strength::Classic);
  EXPECT_EQ(strengthOfChoice(7), Strength::Classic);
  EXPECT_EQ(strengthOfChoice(-1), Strength::Classic);
  // What a save writes reads back.
  s.choices[static_cast<std::size_t>(Choice::Computer)] = choiceOfStrength(Strength::Strong);
  ASSERT_TRUE(saveChoice(dir_, Choice::Computer, s));
  GameStore back;
  ASSERT_TRUE(readChoice(dir_, Choice::Computer, back));
  EXPECT_EQ(strength(back), Strength::Strong);
}

TEST_F(StoreFilesTest, PassAndPlayLineFourIsBlueScoreOne) {
  GameStore s = startupStore(kDesign);
  writeRaw(dir_ / "DataB", withLine(formatMultiAuto(s.multiAuto, kDesign), 4, "9"));
  ASSERT_TRUE(readMultiAuto(dir_, s));
  EXPECT_EQ(s.multiAuto.finished, 0);
  EXPECT_EQ(s.multiAuto.colours[0].progress[0], 9);
  EXPECT_EQ(s.multiAuto.colours[0].progress[1], 0);
}

TEST_F(StoreFilesTest, MissingFilesLeaveTheStore) {
  const GameStore before = busyStore();
  for (const FileKind& f : kFiles) {
    GameStore s = before;
    EXPECT_FALSE(f.read(dir_, s)) << f.name;
    EXPECT_EQ(s, before) << f.name;
  }
}

// Whatever stands in place of a saved file that is not a regular file counts
// as missing, and reading it must never wait: a FIFO with no writer blocks a
// plain open for ever, and a FIFO whose writer stays silent blocks a read.
// The reader runs in a child with an alarm so a hang fails the test instead
// of freezing it.
TEST_F(StoreFilesTest, AnythingButARegularFileCountsAsMissingAndNeverBlocks) {
  CROSSRACE_SKIP_WITHOUT_PROCESSES("needs a child process to catch a reader that hangs");
  enum class Kind { Fifo, FifoWithSilentWriter, Directory, CharacterDevice };
  const Kind kinds[] = {Kind::Fifo, Kind::FifoWithSilentWriter, Kind::Directory,
                        Kind::CharacterDevice};
  const char* names[] = {"FIFO", "FIFO with a silent writer", "directory", "character device"};
  const GameStore before = busyStore();
  for (const FileKind& f : kFiles) {
    for (const Kind kind : kinds) {
      const std::string what = std::string(f.name) + " as " + names[static_cast<int>(kind)];
      const fs::path path = dir_ / f.name;
      std::error_code ec;
      fs::remove_all(path, ec);
      int writer = -1;
      switch (kind) {
        case Kind::Fifo:
          ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << what;
          break;
        case Kind::FifoWithSilentWriter:
          ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << what;
          writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
          ASSERT_GE(writer, 0) << what;
          break;
        case Kind::Directory:
          ASSERT_TRUE(fs::create_directory(path)) << what;
          break;
        case Kind::CharacterDevice:
          fs::create_symlink("/dev/zero", path);
          break;
      }
      const pid_t child = ::fork();
      ASSERT_GE(child, 0) << what;
      if (child == 0) {
        ::alarm(5);
        GameStore s = before;
        const bool read = f.read(dir_, s);
        ::_exit(!read && s == before ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child) << what;
      if (writer >= 0) ::close(writer);
      EXPECT_TRUE(WIFEXITED(status)) << what << ": the reader hung or crashed";
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << what << ": read as a file";
      }
    }
    std::error_code ec;
    fs::remove_all(dir_ / f.name, ec);
  }
}

// Many editors save without a final line feed; the last value is read like
// any other, in every file.
TEST_F(StoreFilesTest, AFileWithoutItsFinalLineFeedIsRead) {
  GameStore saved = busyStore();
  saved.settings = {3, false, false, true, true, false};
  saved.multiAuto.isGameOver = false;
  const std::string texts[] = {
      formatSettings(saved.settings), formatPlayWithAI(saved.ai, kDesign),
      formatMultiAuto(saved.multiAuto, kDesign),
      formatChoice(choiceSetting(Choice::Speed), speedChoice(saved)),
      formatChoice(choiceSetting(Choice::Computer),
                   saved.choices[static_cast<std::size_t>(Choice::Computer)])};
  static_assert(std::size(texts) == std::size(kFiles));
  for (std::size_t k = 0; k < std::size(texts); ++k) {
    writeRaw(dir_ / kFiles[k].name, texts[k].substr(0, texts[k].size() - 1));
  }
  EXPECT_EQ(readRaw(dir_ / "DataS"), "3\n0\n0\n1\n1\n0");
  GameStore loaded = startupStore(kDesign);
  for (const FileKind& f : kFiles) EXPECT_TRUE(f.read(dir_, loaded)) << f.name;
  EXPECT_EQ(loaded.settings, saved.settings);
  EXPECT_EQ(loaded.ai, saved.ai);
  EXPECT_EQ(loaded.multiAuto, saved.multiAuto);
  EXPECT_EQ(loaded.choices, saved.choices);
}

// Only the first mebibyte of a file is read. A whole file padded beyond it is
// still read; a value that starts inside the limit and runs past it counts as
// missing rather than being read cut in two.
TEST_F(StoreFilesTest, OnlyTheFirstMebibyteIsRead) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  const std::string settings = formatSettings({4, true, true, true, true, true});
  struct Case {
    const char* what;
    std::string text;
    bool read;
  };
  const std::string lastValueAcross =
      std::string(kLimit - 12, ' ') + "4\n1\n1\n1\n1\n" + std::string(20, '1') + "\n";
  const Case cases[] = {
      {"a whole file, then padding past the limit", settings + std::string(2 * kLimit, ' '), true},
      {"the last value across the limit", lastValueAcross, false},
      {"the last value ending at the limit",
       std::string(kLimit - 11, ' ') + "4\n1\n1\n1\n1\n1" + std::string(kLimit, '\n'), true},
  };
  for (const Case& c : cases) {
    writeRaw(dir_ / "DataS", c.text);
    GameStore s = startupStore(kDesign);
    EXPECT_EQ(readSettings(dir_, s), c.read) << c.what;
    EXPECT_EQ(s.settings.currentBoard, c.read ? 4 : 6) << c.what;
  }
}

TEST_F(StoreFilesTest, DamagedFilesAreIgnoredAndKept) {
  const GameStore before = busyStore();
  const std::string s = formatSettings(Settings{});
  const std::string a = formatPlayWithAI(startupStore(kDesign).ai, kDesign);
  const std::string b = formatMultiAuto(startupStore(kDesign).multiAuto, kDesign);
  struct Case {
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"DataS", ""},
      {"DataS", withLine(s, 1, "six")},
      {"DataS", withLine(s, 6, "1.5")},
      {"DataS", s.substr(0, s.size() - 2)},  // last line missing
      {"DataS", s.substr(0, s.size() - 3)},  // last value and its line feed missing
      {"DataS", withLine(s, 1, "99999999999")},
      {"DataA", ""},
      {"DataA", withLine(a, 1, "1")},   // one player
      {"DataA", withLine(a, 2, "0")},   // no such player
      {"DataA", withLine(a, 3, "4")},   // four finished
      {"DataA", withLine(a, 7, "58")},  // beyond home
      {"DataA", withLine(a, 20, "-1")},
      {"DataA", withLine(a, 12, "x")},
      {"DataA", withLine(a, 30, "nan")},
      {"DataA", withLine(a, 56, "1e99")},
      {"DataA", a.substr(0, a.size() / 2)},                 // cut in the middle of the file
      {"DataA", b},                                         // a pass-and-play file: one line short
      {"DataA", a.substr(0, a.rfind('\n', a.size() - 2))},  // the last value missing
      {"DataA", withLine(withLine(a, 1, "4"), 3, "3")},     // three finished, nobody done
      {"DataA", withLine(a, 4, "1")},                       // over with nobody done
      {"DataB", ""},
      {"DataB", withLine(b, 1, "5")},
      {"DataB", withLine(b, 4, "58")},  // Blue score 1
      {"DataB", withLine(b, 55, "inf")},
      {"DataB", withLine(b, 24, "")},                                      // a value missing
      {"DataB", withLine(withLine(withLine(b, 1, "4"), 3, "1"), 8, "1")},  // Blue done in the yard
      {"DataB", withLine(withLine(b, 1, "2"), 12, "9")},  // Yellow, not playing, has a token out
      {"DataSpeed", ""},
      {"DataSpeed", "fast\n"},
      {"DataSpeed", "2X\n"},      // the words are exact
      {"DataSpeed", "2x\n4x\n"},  // one word only
      {"DataSpeed", "2"},         // not an index
      {"DataSpeed", std::string("2x\0", 3)},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / c.file;
    writeRaw(path, c.text);
    GameStore store = before;
    const FileKind& f = *std::find_if(std::begin(kFiles), std::end(kFiles), [&](const FileKind& k) {
      return std::string(k.name) == c.file;
    });
    EXPECT_FALSE(f.read(dir_, store)) << c.file << ": '" << c.text << "'";
    EXPECT_EQ(store, before) << c.file << ": '" << c.text << "'";
    EXPECT_EQ(readRaw(path), c.text) << c.file;
  }
}

TEST_F(StoreFilesTest, UnwritableDirectoryFailsWithoutCreatingAnything) {
  const fs::path blocker = dir_ / "blocker";
  writeRaw(blocker, "not a directory");
  const GameStore s = busyStore();
  for (const FileKind& f : kFiles) {
    EXPECT_FALSE(f.save(blocker / "data", s)) << f.name;
    EXPECT_FALSE(f.save(blocker, s)) << f.name;
  }
  EXPECT_TRUE(fs::is_regular_file(blocker));
  EXPECT_EQ(readRaw(blocker), "not a directory");
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"blocker"});
}

TEST_F(StoreFilesTest, SavesLeaveNoTemporaryFiles) {
  GameStore s = busyStore();
  for (int round = 0; round < 2; ++round) {
    for (const FileKind& f : kFiles) ASSERT_TRUE(f.save(dir_, s)) << f.name;
    s.ai.currentPlayer = 4;
  }
  EXPECT_EQ(entries(dir_),
            (std::vector<std::string>{"DataA", "DataB", "DataComputer", "DataS", "DataSpeed"}));
}

// Whether a temporary file is a leftover is told by its lock, not by the pid
// in its name: a game in another pid namespace sharing the folder writes
// under a pid that means nothing here, and pid 1 runs in every namespace.
TEST_F(StoreFilesTest, ASaveRemovesWhatDeadWritersLeftButNotALiveWritersFile) {
  CROSSRACE_SKIP_WITHOUT_PROCESSES("needs other processes and their file locks");
  // A child that exits at once gives the pid of a writer that is gone.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string crashed = ".DataA.tmp." + std::to_string(gone) + ".0";
  const std::string unlockedPidOne = ".DataA.tmp.1.0";
  const std::string liveElsewhere = ".DataA.tmp." + std::to_string(gone) + ".1";
  const std::string killed = ".DataA.tmp." + std::to_string(gone) + ".2";
  const std::string otherFile = ".DataB.tmp." + std::to_string(gone) + ".3";
  const std::string fifo = ".DataA.tmp." + std::to_string(gone) + ".4";
  for (const std::string& name : {crashed, unlockedPidOne, liveElsewhere, otherFile}) {
    writeRaw(dir_ / name, "12\n");
  }
  ASSERT_EQ(::mkfifo((dir_ / fifo).c_str(), 0600), 0);

  // A live writer holds its lock until its rename.
  const int live = ::open((dir_ / liveElsewhere).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  // A writer killed in the middle of its save: the kernel drops its lock.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = ::open((dir_ / killed).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, "1", 1) != 1) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);

  ASSERT_TRUE(savePlayWithAI(dir_, busyStore()));
  std::vector<std::string> expected{liveElsewhere, otherFile, fifo, "DataA"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(dir_), expected);
  ::close(live);
}

TEST_F(StoreFilesTest, SaveReplacesALongerFileCompletely) {
  const GameStore s = busyStore();
  for (const FileKind& f : kFiles) writeRaw(dir_ / f.name, std::string(5000, '7') + "\n");
  for (const FileKind& f : kFiles) ASSERT_TRUE(f.save(dir_, s)) << f.name;
  EXPECT_EQ(readRaw(dir_ / "DataS"), formatSettings(s.settings));
  EXPECT_EQ(readRaw(dir_ / "DataA"), formatPlayWithAI(s.ai, kDesign));
  EXPECT_EQ(readRaw(dir_ / "DataB"), formatMultiAuto(s.multiAuto, kDesign));
}

TEST_F(StoreFilesTest, FailedRenameRemovesTheTemporaryFile) {
  fs::create_directory(dir_ / "DataA");
  writeRaw(dir_ / "DataA" / "inside", "x");
  EXPECT_FALSE(savePlayWithAI(dir_, busyStore()));
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"DataA"});
  EXPECT_EQ(readRaw(dir_ / "DataA" / "inside"), "x");
}

// A write that fails half-way (here: the file size limit) must leave the old
// save whole and no partial temporary file.
TEST_F(StoreFilesTest, FailedWriteKeepsTheOldFile) {
  CROSSRACE_SKIP_WITHOUT_PROCESSES("needs a file size limit (setrlimit)");
  const std::string old = formatPlayWithAI(startupStore(kDesign).ai, kDesign);
  writeRaw(dir_ / "DataA", old);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool result = savePlayWithAI(dir_, busyStore());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(result);
  EXPECT_EQ(readRaw(dir_ / "DataA"), old);
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"DataA"});
}

TEST_F(StoreFilesTest, FirstSaveCreatesAPrivateDataDirectory) {
  const fs::path data = dir_ / "outer" / "inner";
  const GameStore s = busyStore();
  ASSERT_TRUE(saveSettings(data, s));
  GameStore loaded = startupStore(kDesign);
  ASSERT_TRUE(readSettings(data, loaded));
  EXPECT_EQ(loaded.settings, s.settings);
  for (const fs::path& p : {dir_ / "outer", data}) {
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
  }
}

}  // namespace
}  // namespace crossrace
