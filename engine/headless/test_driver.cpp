/*
 * Runs the engine on a virtual clock for tests, with throwaway folders and searches over the node
 * tree. The driver creates the global engine in its constructor and destroys it in its destructor,
 * so its other calls must fall between the two. Time and input go through the director; what the
 * game does comes back in the headless platform's recordings and in notifications.
 */
#include "engine/headless/test_driver.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace eng::testing {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("crossrace-test-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::to_string(device()));
    std::error_code ec;
    // True only when this call made the folder. An existing name gives false, and the next attempt
    // builds a new one.
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // Errors land in ec, since a destructor must not throw. Owner rights come back first, or a
  // folder made read-only could not be emptied.
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path defaultAssetDir() {
  if (const char* env = std::getenv("CROSSRACE_ASSETS"); env && *env) return env;
#ifdef CROSSRACE_ASSET_DIR
  return CROSSRACE_ASSET_DIR;
#else
  return "assets";
#endif
}

Driver::Driver(DriverOptions options) : width_(options.width), height_(options.height) {
  Engine::Options engineOptions;
  if (options.platform) {
    engineOptions.platform = std::move(options.platform);
  } else {
    auto platform = std::make_unique<HeadlessPlatform>(options.assetDir);
    // Taken before ownership moves to the engine. It stays null on another backend, which is how
    // platform() knows to throw.
    platform_ = platform.get();
    engineOptions.platform = std::move(platform);
  }
  engineOptions.random =
      options.random ? std::move(options.random) : std::make_unique<SeededRandom>(1);
  engineOptions.dataDir = options.dataDir;
  Engine::create(std::move(engineOptions));
  if (options.attachView) director().setFrameSize(width_, height_);
  director().addObserver([this](const std::string& name) { notifications.push_back(name); });
}

Driver::~Driver() {
  // Runs before the members are destroyed, so the observer's captured this stays valid until the
  // engine is gone.
  Engine::destroy();
}

HeadlessPlatform& Driver::platform() {
  if (!platform_) throw std::logic_error("not running on the headless backend");
  return *platform_;
}

void Driver::advance(double seconds) {
  director().advance(seconds);
}

void Driver::advanceInFrames(double seconds, double frame) {
  while (seconds > 0) {
    // The last step is the remainder: 0.04 s in frames of 0.016 runs 0.016, 0.016 and about 0.008.
    // The frame must be above zero, or seconds never shrinks.
    double step = std::min(seconds, frame);
    director().tick(step);
    seconds -= step;
  }
}

double Driver::nextEvent() const {
  return Engine::get().actions().nextEvent();
}

double Driver::runUntilIdle(double limit) {
  double ran = 0;
  while (ran < limit) {
    double next = nextEvent();
    if (!std::isfinite(next)) break;
    // An overdue event counts as zero, and the limit cuts the last step: events every 0.4 s under
    // a limit of 1 give 0.4, 0.4, 0.2.
    double step = std::min(std::max(next, 0.0), limit - ran);
    advance(step);
    ran += step;
    // With no action running, further zero steps would leave ran where it is and the loop would
    // not end.
    if (next <= 0 && Engine::get().actions().running() == 0) break;
  }
  return ran;
}

void Driver::touchBegan(Point p) {
  director().touchBegan(toView(p));
}
void Driver::touchMoved(Point p) {
  director().touchMoved(toView(p));
}
void Driver::touchEnded(Point p) {
  director().touchEnded(toView(p));
}

void Driver::tap(Point p) {
  touchBegan(p);
  // The scene may have changed under the touch; the director copes.
  touchEnded(p);
}

void Driver::accelerometer(double x, double y, double z) {
  director().acceleration(x, y, z);
}
void Driver::backKey() {
  director().backKey();
}

void Driver::key(Key key, bool shift) {
  director().keyDown({key, shift});
}

void Driver::pause() {
  if (onPause) return onPause();
  if (auto* app = engine().application()) return app->applicationDidEnterBackground();
  director().pause();
}

void Driver::resume() {
  if (onResume) return onResume();
  if (auto* app = engine().application()) return app->applicationWillEnterForeground();
  director().resume();
}

void Driver::surfaceRecreated() {
  if (onSurfaceRecreated) return onSurfaceRecreated();
  director().restoreDrawingState();
  director().postNotification("event_come_to_foreground");
}

namespace {
void collect(Node* node, std::vector<Node*>& out) {
  // Parent first, then each child's whole subtree, siblings in the order getChildren() sorts them.
  out.push_back(node);
  for (const auto& child : node->getChildren()) collect(child.get(), out);
}
}  // namespace

std::vector<Node*> allNodes(Node* root) {
  std::vector<Node*> out;
  if (root) collect(root, out);
  return out;
}

std::vector<Sprite*> spritesShowing(Node* root, const std::string& file) {
  std::vector<Sprite*> out;
  for (Node* n : allNodes(root)) {
    auto* s = dynamic_cast<Sprite*>(n);
    // isShown() checks the ancestors too, so a sprite inside a hidden layer is left out.
    if (s && s->isShown() && s->file() == file) out.push_back(s);
  }
  return out;
}

std::vector<Label*> labels(Node* root) {
  std::vector<Label*> out;
  for (Node* n : allNodes(root)) {
    if (auto* l = dynamic_cast<Label*>(n)) out.push_back(l);
  }
  return out;
}

MenuItem* itemWithPicture(Node* root, const std::string& file) {
  for (Node* n : allNodes(root)) {
    auto* item = dynamic_cast<MenuItem*>(n);
    // Hidden or disabled items match as well; the first in the walk wins.
    if (item && item->normalFile() == file) return item;
  }
  return nullptr;
}

}  // namespace eng::testing
