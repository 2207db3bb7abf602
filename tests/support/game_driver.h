#pragma once

// Runs the whole game headless, started through the host's entry as a phone
// or desktop host would: the engine is made with the headless backend, then
// the surface-created entry makes the GameApp, which reads the files in the
// data folder and shows the title screen.
//
//   crossrace::testing::GameDriver game({.script = {0, 5}});
//   game.press("playAI.jpg");                 // taps that button's centre
//   auto* match = game.layer<crossrace::ComputerMatchLayer>();

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/headless/test_driver.h"
#include "engine/platform.h"
#include "engine/random.h"

namespace crossrace::testing {

struct GameOptions {
  float width = 480.0f;
  float height = 800.0f;
  // Random values handed out first; a seeded generator follows.
  std::vector<std::uint32_t> script;
  std::uint64_t seed = 1;
  // Empty: a fresh temporary folder of the driver's own.
  std::filesystem::path dataDir;
  // Files written into the data folder before start-up (name, content).
  std::vector<std::pair<std::string, std::string>> files;
  // False: make the engine but do not call the surface-created entry yet.
  bool start = true;
  // Empty: the source tree's assets.
  std::filesystem::path assetDir;
  // Another backend in place of the headless one, made from the asset
  // folder (a test's headless subclass keeps the recordings).
  std::function<std::unique_ptr<eng::Platform>(const std::filesystem::path&)> makePlatform;
};

namespace detail {
// Made before the engine, so the data folder exists when the driver starts.
struct DataFolder {
  explicit DataFolder(const std::filesystem::path& given);
  std::unique_ptr<eng::testing::TempDir> own;
  std::filesystem::path path;
};
}  // namespace detail

class GameDriver : private detail::DataFolder, public eng::testing::Driver {
 public:
  explicit GameDriver(GameOptions options = {});
  ~GameDriver();

  void start();  // the first surface-created call
  GameApp& app();
  eng::ScriptedRandom& script() { return *script_; }
  const std::filesystem::path& dataDir() const { return path; }
  // The visible, enabled menu item whose normal picture is `file`; fails the
  // test (and returns nullptr) when there is none.
  eng::MenuItem* button(const std::string& file);
  // Taps the centre of that button.
  void press(const std::string& file);
  // The file's content, or "" when it does not exist.
  std::string readFile(const std::string& name) const;
  bool fileExists(const std::string& name) const;

 private:
  // Set while the base is built; no initialiser here, or it would be wiped.
  eng::ScriptedRandom* script_;
  int width_;
  int height_;
};

// The match a test's option number names: 1 against the computer, 2
// pass-and-play, anything else neither.
std::optional<Mode> modeOfOption(int option);

// Clears the note that start-up leaves set (the number-of-players screen was
// opened from the title screen) the way a player does: that screen opened
// from a match's new-game button and left with its back key. The title
// screen is showing afterwards, and no screen is being chosen for.
void forgetOpenedFromTitle(GameDriver& game);

}  // namespace crossrace::testing
