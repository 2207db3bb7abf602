#pragma once

// Drives the engine without a screen, for tests and simulations.
//
//   eng::testing::TempDir dir;
//   eng::testing::Driver driver({.width = 480, .height = 800, .dataDir = dir.path(),
//                                .random = std::make_unique<eng::ScriptedRandom>(...)});
//   driver.scene()->addChild(...);     // or let a host entry build the game
//   driver.advance(0.7);               // exact virtual time, no frames drawn
//   driver.tap({240, 600});            // a touch in drawing coordinates
//   driver.platform().effects;         // what was played, in order
//
// One Driver exists at a time; it owns the engine and tears it down.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/headless_platform.h"

namespace eng::testing {

// A fresh, empty folder that is removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The assets folder of the source tree, or $CROSSRACE_ASSETS when set.
std::filesystem::path defaultAssetDir();

struct DriverOptions {
  float width = 480.0f;
  float height = 800.0f;
  std::filesystem::path dataDir;
  std::unique_ptr<RandomSource> random;  // seed 1 when empty
  std::filesystem::path assetDir = defaultAssetDir();
  // Whether create() should give the director its view (the host's
  // surface-created entry does this itself on its first call).
  bool attachView = true;
  // Another backend to run on instead of the headless one (the engine suite
  // runs on every backend); the recordings are then not available.
  std::unique_ptr<Platform> platform;
};

class Driver {
 public:
  explicit Driver(DriverOptions options);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  Engine& engine() { return Engine::get(); }
  Director& director() { return Engine::get().director(); }
  // The headless backend's recordings; throws when running on another backend.
  HeadlessPlatform& platform();
  RandomSource& random() { return Engine::get().random(); }
  Size winSize() const { return {width_, height_}; }

  // Moves the virtual clock on; advanceInFrames does the same in frame-sized
  // steps, drawing each frame as a host would.
  void advance(double seconds);
  void advanceInFrames(double seconds, double frame = 1.0 / 60.0);
  // Time until the next timed event, or infinity when nothing is running.
  double nextEvent() const;
  // Runs until nothing is pending or the limit has passed; returns the time run.
  double runUntilIdle(double limit = 600.0);

  // Input, given in drawing coordinates (origin bottom left); the driver turns
  // them into the host's view coordinates (origin top left) as a host would.
  void touchBegan(Point p);
  void touchMoved(Point p);
  void touchEnded(Point p);
  void tap(Point p);
  void accelerometer(double x, double y, double z);
  void backKey();
  void key(Key key, bool shift = false);

  // Lifecycle. By default these call the application's callbacks (or the
  // director when there is no application) and the engine's own restore; a
  // test of the host entries replaces them with the real entries.
  std::function<void()> onPause;
  std::function<void()> onResume;
  std::function<void()> onSurfaceRecreated;
  void pause();
  void resume();
  void surfaceRecreated();

  Scene* scene() { return director().getRunningScene(); }
  // The scene's first child of the layer type, or nullptr.
  template <class L>
  L* layer() {
    Scene* s = scene();
    if (!s) return nullptr;
    for (const auto& child : s->getChildren()) {
      if (auto* l = dynamic_cast<L*>(child.get())) return l;
    }
    return nullptr;
  }

  std::vector<std::string> notifications;

 private:
  Point toView(Point p) const { return {p.x, height_ - p.y}; }
  HeadlessPlatform* platform_ = nullptr;
  float width_;
  float height_;
};

// Every node below `root` (itself included) in drawing order.
std::vector<Node*> allNodes(Node* root);
// Every visible sprite below `root` showing the picture.
std::vector<Sprite*> spritesShowing(Node* root, const std::string& file);
// Every label below `root`, shown or not.
std::vector<Label*> labels(Node* root);
// The menu item whose normal picture is `file`, or nullptr.
MenuItem* itemWithPicture(Node* root, const std::string& file);

}  // namespace eng::testing
