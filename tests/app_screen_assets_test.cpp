// Which files each screen needs (app/screen_assets.h), against the screens
// themselves: each screen is reached with only its own groups' files in the
// asset folder, and must find every picture it loads there. And the change of
// scene that waits for a screen's files: the old screen stays, a second press
// starts nothing, the screen comes once they are there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/screen_assets.h"
#include "engine/headless/headless_platform.h"
#include "engine/headless/test_driver.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/change_board_scene.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "menus/settings_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

namespace fs = std::filesystem;
using testing::GameDriver;

const fs::path kAssets = CROSSRACE_ASSET_DIR;

std::vector<ManifestEntry> manifest() {
  std::ifstream in(kAssets / "manifest.txt");
  return readManifest(in);
}

// --- reading the manifest ------------------------------------------------------

struct LineCase {
  const char* what;
  const char* text;
  bool ok;
};

const LineCase kLines[] = {
    {"a picture", "a.png 4 5 title\n", true},
    {"a sound", "a.mp3 0 0 sounds\n", true},
    {"blank lines between", "a.png 4 5 title\n\nb.png 1 1 menus\n", true},
    {"no group", "a.png 4 5\n", false},
    {"a field too many", "a.png 4 5 title extra\n", false},
    {"a size that is no number", "a.png four 5 title\n", false},
    {"a negative size", "a.png -4 5 title\n", false},
};

TEST(ScreenAssets, ReadsWholeLinesAndRefusesDamagedOnes) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.text);
    if (!c.ok) {
      EXPECT_THROW(readManifest(in), std::runtime_error);
      continue;
    }
    auto entries = readManifest(in);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().file, std::string(c.text).substr(0, 5));
    EXPECT_FALSE(entries.front().group.empty());
  }
  std::istringstream two("a.png 4 5 title\nb.mp3 0 0 sounds\n");
  auto entries = readManifest(two);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].width, 4);
  EXPECT_EQ(entries[0].height, 5);
  EXPECT_EQ(entries[1].group, "sounds");
}

const Screen kScreens[] = {Screen::Title,       Screen::Settings,      Screen::Players,
                           Screen::BoardChoice, Screen::ComputerMatch, Screen::PassAndPlayMatch};

TEST(ScreenAssets, EveryGroupAScreenNeedsIsInTheManifest) {
  std::set<std::string> groups{kTextGroup};
  for (const ManifestEntry& e : manifest()) groups.insert(e.group);
  for (Screen s : kScreens) {
    for (int board : {0, 1, 2, 3, 4, 5, 6, 7}) {
      for (const std::string& g : groupsFor(s, board)) {
        EXPECT_TRUE(groups.count(g)) << g << " of screen " << static_cast<int>(s);
      }
    }
  }
}

TEST(ScreenAssets, AMatchNeedsOnlyItsOwnBoard) {
  const auto entries = manifest();
  for (int board = 1; board <= 6; ++board) {
    auto files = filesFor(Screen::ComputerMatch, board, entries);
    for (int other = 1; other <= 6; ++other) {
      const std::string name = "Board" + std::to_string(other) + ".jpg";
      EXPECT_EQ(std::count(files.begin(), files.end(), name), other == board ? 1 : 0)
          << name << " for board " << board;
    }
  }
  // A board the match cannot show is shown as board 6.
  EXPECT_EQ(groupsFor(Screen::PassAndPlayMatch, 9), groupsFor(Screen::PassAndPlayMatch, 6));
}

// --- each screen with only its own files ---------------------------------------

// An asset folder holding exactly the files a screen needs.
class AssetFolder {
 public:
  AssetFolder() : entries_(manifest()) { fs::create_directories(dir_.path()); }
  const fs::path& path() const { return dir_.path(); }
  void holdOnly(Screen screen, int board) {
    for (const auto& f : fs::directory_iterator(dir_.path())) fs::remove(f.path());
    for (const std::string& file : filesFor(screen, board, entries_)) {
      if (file.find('/') != std::string::npos) continue;  // the icons
      fs::copy_file(kAssets / file, dir_.path() / file);
    }
  }

 private:
  eng::testing::TempDir dir_;
  std::vector<ManifestEntry> entries_;
};

// Every picture the running screen shows or holds for a press, by file.
std::set<std::string> picturesOnScreen(GameDriver& game) {
  std::set<std::string> files;
  for (eng::Node* n : eng::testing::allNodes(game.director().getRunningScene())) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(n)) files.insert(sprite->file());
    if (auto* item = dynamic_cast<eng::MenuItem*>(n)) {
      files.insert(item->normalFile());
      files.insert(item->pressedFile());
    }
  }
  files.erase("");
  return files;
}

bool hasLabel(GameDriver& game) {
  auto* scene = game.director().getRunningScene();
  return scene && !eng::testing::labels(scene).empty();
}

struct Step {
  const char* what;
  Screen screen;
  int board;  // the board of the settings once the step is made
  std::function<void(GameDriver&)> go;
  std::function<bool(GameDriver&)> shown;
};

template <class L>
std::function<bool(GameDriver&)> showing() {
  return [](GameDriver& g) { return g.layer<L>() != nullptr; };
}
std::function<void(GameDriver&)> pressing(const char* file) {
  return [file](GameDriver& g) { g.press(file); };
}

// Two walks through every screen; the default board is 6.
const std::vector<std::vector<Step>> kWalks = {
    {
        {"the title", Screen::Title, 6, nullptr, showing<MainMenu>()},
        {"the players for a match against the computer", Screen::Players, 6, pressing("playAI.jpg"),
         showing<NumPlayersLayer>()},
        {"that match", Screen::ComputerMatch, 6, pressing("threeAI.png"),
         showing<ComputerMatchLayer>()},
        {"the boards", Screen::BoardChoice, 6, pressing("newBoard.png"),
         showing<ChangeBoardLayer>()},
        {"the match again, on the grey board", Screen::ComputerMatch, 3, pressing("Board3s.jpg"),
         showing<ComputerMatchLayer>()},
        {"the title from the match's menu", Screen::Title, 3, pressing("menu.png"),
         showing<MainMenu>()},
        {"the settings", Screen::Settings, 3, pressing("settings.jpg"), showing<SettingsLayer>()},
        {"the title from the settings", Screen::Title, 3, pressing("menu.png"),
         showing<MainMenu>()},
    },
    {
        {"the title", Screen::Title, 6, nullptr, showing<MainMenu>()},
        {"the players for a pass-and-play match", Screen::Players, 6, pressing("multiAuto.jpg"),
         showing<NumPlayersLayer>()},
        {"that match", Screen::PassAndPlayMatch, 6, pressing("fourMulti.png"),
         showing<PassAndPlayLayer>()},
        {"its new game", Screen::Players, 6, pressing("newGame.png"), showing<NumPlayersLayer>()},
        {"the match again", Screen::PassAndPlayMatch, 6, pressing("twoMulti.png"),
         showing<PassAndPlayLayer>()},
        {"the boards", Screen::BoardChoice, 6, pressing("newBoard.png"),
         showing<ChangeBoardLayer>()},
        {"a match on the brown board", Screen::PassAndPlayMatch, 4, pressing("Board4s.jpg"),
         showing<PassAndPlayLayer>()},
    },
};

TEST(ScreenAssets, EveryScreenFindsItsPicturesAmongItsOwnFiles) {
  for (const auto& walk : kWalks) {
    AssetFolder assets;
    assets.holdOnly(Screen::Title, 6);
    GameDriver game({.start = false, .assetDir = assets.path()});
    for (const Step& step : walk) {
      SCOPED_TRACE(step.what);
      // Only this screen's files: a picture it loads from another group is
      // missing.
      assets.holdOnly(step.screen, step.board);
      if (step.go) {
        step.go(game);
      } else {
        game.start();
      }
      game.advance(1.0);
      ASSERT_TRUE(step.shown(game));
      // A picture loaded first here must be in the folder; one an earlier
      // screen loaded already must be among this screen's files too.
      EXPECT_EQ(game.platform().missingPictures, std::vector<std::string>{});
      game.platform().missingPictures.clear();
      const auto own = filesFor(step.screen, step.board, manifest());
      for (const std::string& file : picturesOnScreen(game)) {
        EXPECT_NE(std::find(own.begin(), own.end(), file), own.end())
            << file << " is shown but not among the screen's files";
      }
      const auto groups = groupsFor(step.screen, step.board);
      const bool needsText = std::find(groups.begin(), groups.end(), kTextGroup) != groups.end();
      EXPECT_EQ(hasLabel(game), needsText) << "a screen with text needs the page's font";
    }
  }
}

// --- the change of scene that waits --------------------------------------------

// The headless backend, holding the wait until the test lets it go; a new
// one replaces the one before, as the platform's contract says.
class WaitingPlatform : public eng::HeadlessPlatform {
 public:
  using eng::HeadlessPlatform::HeadlessPlatform;
  void whenAssetsPresent(const std::vector<std::string>& groups,
                         std::function<void()> ready) override {
    waits.clear();
    waits.push_back({groups, std::move(ready)});
  }
  struct Wait {
    std::vector<std::string> groups;
    std::function<void()> ready;
  };
  std::vector<Wait> waits;
};

struct WaitingGame {
  WaitingPlatform* platform = nullptr;
  GameDriver game{{.makePlatform = [this](const fs::path& dir) {
    auto p = std::make_unique<WaitingPlatform>(dir);
    platform = p.get();
    return std::unique_ptr<eng::Platform>(std::move(p));
  }}};

  // Lets the one wait go.
  void release() {
    ASSERT_EQ(platform->waits.size(), 1u);
    auto ready = std::move(platform->waits[0].ready);
    platform->waits.clear();
    ready();
    game.advance(1.0);
  }
};

TEST(ScreenAssets, AChangeOfSceneWaitsForItsFilesAndIsMadeOnce) {
  WaitingGame waiting;
  WaitingPlatform*& platform = waiting.platform;
  GameDriver& game = waiting.game;
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(game.layer<MainMenu>(), nullptr);

  game.press("playAI.jpg");
  ASSERT_EQ(platform->waits.size(), 1u);
  EXPECT_EQ(platform->waits[0].groups, groupsFor(Screen::Players, 6));
  game.advance(1.0);
  EXPECT_NE(game.layer<MainMenu>(), nullptr) << "the title stays while the files come";

  // More presses meanwhile: the same button again, other ones. The last one
  // is the change that waits.
  game.press("playAI.jpg");
  game.press("settings.jpg");
  game.press("multiAuto.jpg");
  ASSERT_EQ(platform->waits.size(), 1u);
  EXPECT_EQ(platform->waits[0].groups, groupsFor(Screen::Players, 6));
  EXPECT_EQ(game.app().choosingPlayersFor(), Mode::PassAndPlay)
      << "the waiting change is the last press's";

  waiting.release();
  auto* players = game.layer<NumPlayersLayer>();
  ASSERT_NE(players, nullptr);
  EXPECT_EQ(players->mode(), 2) << "the players for a pass-and-play match";
  game.backKey();
  waiting.release();
  ASSERT_NE(game.layer<MainMenu>(), nullptr);
  game.press("playAI.jpg");
  waiting.release();
  ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);

  // The next change waits again, and is made once let go.
  game.press("twoAI.png");
  ASSERT_EQ(platform->waits.size(), 1u);
  EXPECT_EQ(platform->waits[0].groups, groupsFor(Screen::ComputerMatch, 6));
  EXPECT_EQ(game.app().match(Mode::Computer).numPlayers, 3);
  platform->waits[0].ready();
  game.advance(1.0);
  EXPECT_NE(game.layer<ComputerMatchLayer>(), nullptr);
}

// The back key while a change waits (its files may never come): the change
// is called off and the title shows, with the game still running; its
// screens go on working.
TEST(ScreenAssets, TheBackKeyWhileAChangeWaitsLeadsToTheTitle) {
  struct Case {
    const char* what;
    std::function<void(GameDriver&)> before;  // the screen the press is made on
    const char* press;
  };
  const std::vector<Case> cases = {
      {"from the title", [](GameDriver&) {}, "playAI.jpg"},
      {"from a match's new game", [](GameDriver& g) { g.press("multiAuto.jpg"); }, "newGame.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitingGame waiting;
    GameDriver& game = waiting.game;
    game.app().match(Mode::PassAndPlay).numPlayers = 2;
    c.before(game);
    if (!waiting.platform->waits.empty()) waiting.release();
    game.press(c.press);
    ASSERT_EQ(waiting.platform->waits.size(), 1u);
    ASSERT_EQ(waiting.platform->waits[0].groups, groupsFor(Screen::Players, 6));

    game.backKey();
    EXPECT_FALSE(game.director().hasEnded()) << "the back key leaves the game running";
    ASSERT_EQ(waiting.platform->waits.size(), 1u) << "the players' wait is replaced";
    EXPECT_EQ(waiting.platform->waits[0].groups, groupsFor(Screen::Title, 6));
    EXPECT_EQ(game.app().choosingPlayersFor(), std::nullopt);
    waiting.release();
    EXPECT_NE(game.layer<MainMenu>(), nullptr);

    // A screen whose files are there comes as before.
    game.press("settings.jpg");
    waiting.release();
    EXPECT_NE(game.layer<SettingsLayer>(), nullptr);
  }
}

}  // namespace
}  // namespace crossrace
