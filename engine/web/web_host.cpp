#include "engine/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/web/web_platform.h"

extern "C" {
void crweb_prepare(const char* dataDir, const char* assetDir, const char* fontFile);
void crweb_attach();
void crweb_wake();
void crweb_probe_install();
int crweb_open(const char* url);
}

namespace eng::web {

namespace {

enum Phase { kBegan = 0, kMoved = 1, kEnded = 2 };

struct PageState {
  std::function<void()> ready;
  PageCallbacks callbacks;
  bool running = false;
  bool paused = false;
  double lastMs = 0;
  // Whether nothing was running when the clock last moved: time spent idle
  // then must not reach an animation that input has just started.
  bool wasIdle = true;
};

PageState& state() {
  static PageState s;
  return s;
}

WebPlatform* webPlatform() {
  if (!Engine::exists()) return nullptr;
  return dynamic_cast<WebPlatform*>(&Engine::get().platform());
}

bool moving() {
  if (!Engine::exists()) return false;
  Engine& engine = Engine::get();
  return !engine.director().hasEnded() &&
         (engine.isDirty() || (engine.actions().running() > 0 && !engine.director().isPaused()));
}

}  // namespace

void preparePage(const PageOptions& options, std::function<void()> ready) {
  state().ready = std::move(ready);
  crweb_prepare(options.dataDir.c_str(), options.assetDir.c_str(), options.fontFile.c_str());
}

void runPage(PageCallbacks callbacks) {
  state().callbacks = std::move(callbacks);
  state().running = true;
  crweb_probe_install();
  crweb_attach();
  attachKeysAndReader();
}

void wake() {
  crweb_wake();
}

bool openLink(const std::string& url) {
  return crweb_open(url.c_str()) != 0;
}

}  // namespace eng::web

// --- what the page's script calls -------------------------------------------

using eng::web::state;

extern "C" {

EMSCRIPTEN_KEEPALIVE void crweb_ready() {
  auto ready = std::exchange(state().ready, nullptr);
  if (ready) ready();
}

// One animation frame at the page's clock (milliseconds); the answer says
// whether another frame is wanted. Nothing is drawn while nothing changed.
EMSCRIPTEN_KEEPALIVE int crweb_frame(double nowMs) {
  auto& s = state();
  if (!s.running || !eng::Engine::exists()) return 0;
  eng::Engine& engine = eng::Engine::get();
  eng::Director& director = engine.director();
  if (director.hasEnded()) return 0;
  double dt = s.wasIdle ? 0.0 : (nowMs - s.lastMs) / 1000.0;
  if (s.wasIdle && s.lastMs > 0) director.passIdle((nowMs - s.lastMs) / 1000.0);
  s.lastMs = nowMs;
  // A stall (a tab in the background, a debugger) should not fling pieces
  // across the board in one frame.
  dt = std::clamp(dt, 0.0, 0.25);
  director.tick(dt);
  s.wasIdle = engine.actions().running() == 0 || director.isPaused();
  return eng::web::moving() ? 1 : 0;
}

// The canvas's backing store changed size (device pixels): it was cleared.
EMSCRIPTEN_KEEPALIVE void crweb_resize(double width, double height) {
  if (auto* platform = eng::web::webPlatform()) {
    platform->setCanvasSize(static_cast<float>(width), static_cast<float>(height));
    eng::Engine::markDirty();
  }
}

// A touch at a canvas position in device pixels.
EMSCRIPTEN_KEEPALIVE void crweb_touch(int phase, double x, double y) {
  auto* platform = eng::web::webPlatform();
  if (!platform || !state().running) return;
  eng::Point view = platform->view().toSurface(static_cast<float>(x), static_cast<float>(y));
  eng::Director& director = eng::Engine::get().director();
  if (phase == eng::web::kBegan) {
    director.touchBegan(view);
  } else if (phase == eng::web::kMoved) {
    director.touchMoved(view);
  } else {
    director.touchEnded(view);
  }
}

// The accelerometer, in g, gravity counted as a pull (-1 g on z for a phone
// lying face up). A phone sends these many times a second, moving or not, so
// the answer says whether a frame is wanted: only when the sample changed
// something.
EMSCRIPTEN_KEEPALIVE int crweb_accel(double x, double y, double z) {
  if (!eng::Engine::exists() || !state().running) return 0;
  eng::Engine::get().director().acceleration(x, y, z);
  return eng::web::moving() ? 1 : 0;
}

// The back key.
EMSCRIPTEN_KEEPALIVE void crweb_back() {
  if (!eng::Engine::exists() || !state().running) return;
  eng::Engine::get().director().backKey();
}

EMSCRIPTEN_KEEPALIVE void crweb_visible(int visible) {
  auto& s = state();
  if (!eng::Engine::exists() || !s.running || (visible == 0) == s.paused) return;
  s.paused = visible == 0;
  eng::Engine& engine = eng::Engine::get();
  if (s.paused) {
    if (s.callbacks.onPause) {
      s.callbacks.onPause();
    } else if (auto* app = engine.application()) {
      app->applicationDidEnterBackground();
    }
  } else {
    // The time the page was hidden is not the game's.
    s.lastMs = 0;
    s.wasIdle = true;
    if (auto* platform = eng::web::webPlatform()) platform->forgetShown();
    if (s.callbacks.onResume) {
      s.callbacks.onResume();
    } else if (auto* app = engine.application()) {
      app->applicationWillEnterForeground();
    }
    eng::Engine::markDirty();
  }
}

// A picture the page was still decoding is ready: the screen is drawn again
// with it.
EMSCRIPTEN_KEEPALIVE void crweb_redraw() {
  if (auto* platform = eng::web::webPlatform()) platform->forgetShown();
  if (eng::Engine::exists()) eng::Engine::markDirty();
}

// Another group of pictures and sounds has been written into the asset
// folder: the screens waiting for it are made.
EMSCRIPTEN_KEEPALIVE void crweb_assets_arrived() {
  if (auto* platform = eng::web::webPlatform()) {
    platform->assetsArrived();
    // The font may be among them: the same labels now draw in it.
    platform->forgetShown();
    eng::Engine::markDirty();
  }
}

// Walks the running scene as the next frame will, drawing nothing: the page
// learns which pictures it shows, to decode those before the others.
EMSCRIPTEN_KEEPALIVE void crweb_probe_draw() {
  auto* platform = eng::web::webPlatform();
  if (!platform) return;
  eng::Scene* scene = eng::Engine::get().director().getRunningScene();
  if (!scene) return;
  platform->setProbing(true);
  scene->visit(*platform, eng::WorldTransform{});
  platform->setProbing(false);
}

// For the page's tests: frames drawn so far, and whether anything is still
// moving. Reading them changes nothing.
EMSCRIPTEN_KEEPALIVE double crweb_probe_frames() {
  if (!eng::Engine::exists()) return 0;
  return static_cast<double>(eng::Engine::get().director().framesDrawn());
}

// For the page's tests: the next frame draws the whole canvas, as the
// frames before drew it bit by bit.
EMSCRIPTEN_KEEPALIVE void crweb_probe_redraw_whole() {
  if (auto* platform = eng::web::webPlatform()) platform->forgetShown();
  if (eng::Engine::exists()) eng::Engine::markDirty();
}

EMSCRIPTEN_KEEPALIVE int crweb_probe_busy() {
  if (!eng::Engine::exists()) return 0;
  eng::Engine& engine = eng::Engine::get();
  return engine.actions().running() > 0 || engine.isDirty() ? 1 : 0;
}

}  // extern "C"
