/*
 * Prepares a data folder and engine options, writes any given files there, then starts the game
 * through the host's entry calls. Tests then find menu buttons in the running scene, tap them, and
 * read back what the game saved. The folder must exist and be filled before start, because
 * start-up reads its saved matches from it.
 */
#include "tests/support/game_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/host_entry.h"

namespace crossrace::testing {

namespace detail {
DataFolder::DataFolder(const std::filesystem::path& given) {
  if (given.empty()) {
    own = std::make_unique<eng::testing::TempDir>();
    path = own->path();
  } else {
    // The temporary-folder pointer stays null here, so the caller keeps ownership of this folder.
    path = given;
  }
}
}  // namespace detail

namespace {
eng::testing::DriverOptions driverOptions(const GameOptions& options,
                                          const std::filesystem::path& dir,
                                          eng::ScriptedRandom*& script) {
  eng::testing::DriverOptions d;
  d.width = options.width;
  d.height = options.height;
  d.dataDir = dir;
  if (!options.assetDir.empty()) d.assetDir = options.assetDir;
  // Must follow the asset folder choice above, since the backend is built from the final path.
  if (options.makePlatform) d.platform = options.makePlatform(d.assetDir);
  auto random = std::make_unique<eng::ScriptedRandom>(options.script, options.seed);
  // Keeps a plain pointer before ownership moves into the options, so tests can still reach the
  // generator.
  script = random.get();
  d.random = std::move(random);
  // The host's first surface-created call gives the director its view.
  d.attachView = false;
  return d;
}
}  // namespace

GameDriver::GameDriver(GameOptions options)
    : detail::DataFolder(options.dataDir),
      eng::testing::Driver(driverOptions(options, detail::DataFolder::path, script_)),
      width_(static_cast<int>(options.width)),
      height_(static_cast<int>(options.height)) {
  for (const auto& [name, content] : options.files) {
    std::ofstream out(detail::DataFolder::path / name, std::ios::binary);
    // Each stream closes at the end of its pass, so the content is flushed before start-up reads
    // it.
    out << content;
  }
  onPause = [] { host::pause(); };
  onResume = [] { host::resume(); };
  onSurfaceRecreated = [this] { host::surfaceCreated(width_, height_); };
  if (options.start) start();
}

GameDriver::~GameDriver() = default;

void GameDriver::start() {
  host::surfaceCreated(width_, height_);
}

GameApp& GameDriver::app() {
  auto* app = GameApp::sharedApp();
  // Reached when a test made the driver with start set to false and has not called start yet.
  if (!app) throw std::logic_error("the game has not started");
  return *app;
}

eng::MenuItem* GameDriver::button(const std::string& file) {
  for (eng::Node* n : eng::testing::allNodes(scene())) {
    auto* item = dynamic_cast<eng::MenuItem*>(n);
    if (!item || item->normalFile() != file || !item->isShown() || !item->isEnabled()) continue;
    auto* menu = dynamic_cast<eng::Menu*>(item->getParent());
    // An enabled item inside a disabled menu is skipped too; an item whose parent is no menu
    // passes.
    if (menu && !menu->isEnabled()) continue;
    return item;
  }
  ADD_FAILURE() << "no usable button showing " << file;
  return nullptr;
}

void GameDriver::press(const std::string& file) {
  eng::MenuItem* item = button(file);
  // The lookup has already recorded the test failure, so nothing is tapped.
  if (!item) return;
  eng::WorldTransform world = item->worldTransform();
  tap({world.x, world.y});
}

std::string GameDriver::readFile(const std::string& name) const {
  std::ifstream in(detail::DataFolder::path / name, std::ios::binary);
  // A missing file and an empty one look alike here; fileExists tells them apart.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool GameDriver::fileExists(const std::string& name) const {
  return std::filesystem::exists(detail::DataFolder::path / name);
}

std::optional<Mode> modeOfOption(int option) {
  if (option == 1) return Mode::Computer;
  if (option == 2) return Mode::PassAndPlay;
  return std::nullopt;
}

void forgetOpenedFromTitle(GameDriver& game) {
  game.app().navigate({Navigation::To::NewGame, Mode::Computer});
  game.app().navigate({Navigation::To::PlayersBack});
}

}  // namespace crossrace::testing
