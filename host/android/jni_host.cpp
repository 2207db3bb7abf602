#include "host/android/jni_host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/headless_platform.h"
#include "engine/random.h"
#include "host/android/jni_core.h"
#include "host/host_entry.h"

#if CROSSRACE_JNI_GLES
#include "engine/gles/egl_context.h"
#include "engine/gles/gles_platform.h"
#include "host/android/java_host.h"
#if CROSSRACE_JNI_DESKTOP_CODECS
#include "engine/gles/desktop/sdl_codecs.h"
#endif
#endif

#ifndef CROSSRACE_ASSET_DIR
#define CROSSRACE_ASSET_DIR "assets"
#endif

namespace crossrace::android {

namespace {

std::atomic<JavaVM*> gVM{nullptr};

// The engine is single-threaded, but its entries arrive on two threads: the
// renderer's (surface created, frames) and the activity's (pause, resume).
// Every entry that touches the engine holds this lock, so the engine is made
// exactly once and no two calls ever run in it at the same time; the lock
// also orders the memory between the threads.
std::mutex gEngineMutex;

// The backend this library made; the engine owns it.
Backend* gBackend = nullptr;
#if CROSSRACE_JNI_GLES
// The Java host of the next engine, and the one the engine uses.
std::shared_ptr<JavaHost> gHost;
#endif

// Input from the activity's thread waits here for the renderer's next frame.
// It has a lock of its own, so queueing never waits for a frame to finish.
std::mutex gQueueMutex;
std::vector<InputEvent> gQueue;

// The renderer's side; held under the engine's lock.
std::optional<int> gTouch;  // the pointer the game follows
std::optional<Clock::time_point> gLastFrame;
// When nothing was moving at the last frame, the time since does not count:
// an animation that input starts now starts from its beginning.
bool gWasIdle = true;

Clock::time_point now() {
  return watchers().clock ? watchers().clock() : Clock::now();
}

std::filesystem::path folderFromEnvironment(const char* name, const char* fallback) {
  if (const char* value = std::getenv(name); value && *value) return value;
  return fallback;
}

void makeEngine() {
#if CROSSRACE_JNI_GLES
  eng::gles::GlesPlatform::Options backend;
  std::shared_ptr<eng::gles::AssetReader> folder = std::make_shared<eng::gles::FolderAssetReader>(
      folderFromEnvironment("CROSSRACE_ASSETS", CROSSRACE_ASSET_DIR));
  backend.assets = gHost ? std::shared_ptr<eng::gles::AssetReader>(gHost) : folder;
  backend.services = gHost;
#if CROSSRACE_JNI_DESKTOP_CODECS
  backend.decoder = std::make_shared<eng::gles::SdlImageDecoder>();
  backend.text = std::make_shared<eng::gles::SdlTextRasteriser>();
#endif
  // A host that calls in without a current context gets no GL calls.
  backend.contextCurrent = [] { return eng::gles::hasCurrentContext(); };
  auto platform = std::make_unique<eng::gles::GlesPlatform>(std::move(backend));
  eng::gles::GlesPlatform* made = platform.get();
#else
  auto platform = std::make_unique<eng::HeadlessPlatform>(
      folderFromEnvironment("CROSSRACE_ASSETS", CROSSRACE_ASSET_DIR));
  eng::HeadlessPlatform* made = platform.get();
#endif
  eng::Engine::Options options;
  options.platform = std::move(platform);
  options.random = std::make_unique<eng::SeededRandom>(eng::SeededRandom::osSeed());
  options.dataDir = folderFromEnvironment("CROSSRACE_DATA_DIR", "");
  eng::Engine::create(std::move(options));
  gBackend = made;
  if (watchers().engineMade) watchers().engineMade();
}

void enqueue(const InputEvent& event) {
  const std::lock_guard<std::mutex> lock(gQueueMutex);
  gQueue.push_back(event);
}

// Nothing on a surface lies this far off it, so a cancelled touch ends where
// no button can fire.
constexpr float kNowhere = -1.0e6f;

void apply(const InputEvent& e) {
  if (watchers().input) watchers().input(e);
  eng::Director& director = eng::Engine::get().director();
  switch (e.kind) {
    case InputEvent::Began:
      if (gTouch) return;
      gTouch = e.id;
      director.touchBegan({e.x, e.y});
      return;
    case InputEvent::Moved:
      if (gTouch == e.id) director.touchMoved({e.x, e.y});
      return;
    case InputEvent::Ended:
      if (gTouch != e.id) return;
      gTouch.reset();
      director.touchEnded({e.x, e.y});
      return;
    case InputEvent::Cancelled:
      if (gTouch != e.id) return;
      gTouch.reset();
      director.touchMoved({kNowhere, kNowhere});
      director.touchEnded({kNowhere, kNowhere});
      return;
    case InputEvent::Back:
      director.backKey();
      return;
    case InputEvent::Acceleration:
      director.acceleration(e.x, e.y, e.z);
      return;
  }
}

// Runs the queued input in order; the engine's lock is held. Input that
// comes before the game exists is dropped: there is nothing to touch yet.
void drainInput() {
  std::vector<InputEvent> events;
  {
    const std::lock_guard<std::mutex> lock(gQueueMutex);
    events.swap(gQueue);
  }
  if (!eng::Engine::exists() || !eng::Engine::get().director().hasView()) return;
  for (const InputEvent& e : events) apply(e);
}

}  // namespace

JavaVM* javaVM() {
  return gVM.load();
}

std::mutex& engineMutex() {
  return gEngineMutex;
}

Backend* backend() {
  return gBackend;
}

Watchers& watchers() {
  // Made on first use: the test library sets it while the library loads.
  static Watchers made;
  return made;
}

void forgetLastFrame() {
  gLastFrame.reset();
}

}  // namespace crossrace::android

using crossrace::android::guarded;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  crossrace::android::gVM.store(vm);
  return JNI_VERSION_1_4;
}

// The renderer's surface-created entry: the first call makes the engine and
// the game, a later one (the surface was lost and made again) only restores
// the drawing state. A size no surface can have is refused before anything
// is made.
JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeInit(JNIEnv* env, jclass,
                                                                          jint width, jint height) {
  guarded(env, 0, [&] {
    if (!crossrace::host::acceptSurfaceSize(width, height)) return 0;
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (!eng::Engine::exists()) crossrace::android::makeEngine();
    crossrace::host::surfaceCreated(static_cast<int>(width), static_cast<int>(height));
    // The time without a surface is not the game's.
    crossrace::android::gLastFrame.reset();
    return 0;
  });
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeOnPause(JNIEnv* env, jclass) {
  guarded(env, 0, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    // Input that came first is run first. It may run here, on the
    // activity's thread: input never touches GL (pictures upload when drawn).
    crossrace::android::drainInput();
    if (eng::Engine::exists()) crossrace::host::pause();
    return 0;
  });
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeOnResume(JNIEnv* env, jclass) {
  guarded(env, 0, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    crossrace::android::drainInput();
    if (eng::Engine::exists()) crossrace::host::resume();
    // Time in the background is not the game's.
    crossrace::android::gLastFrame.reset();
    return 0;
  });
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeSetHost(JNIEnv* env, jclass,
                                                                             jobject host) {
  guarded(env, 0, [&] {
#if CROSSRACE_JNI_GLES
    std::shared_ptr<crossrace::android::JavaHost> made;
    if (host) {
      made = crossrace::android::JavaHost::make(env, host);
      if (!made) return 0;  // a Java exception says why
    }
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    crossrace::android::gHost = std::move(made);
#else
    (void)host;
#endif
    return 0;
  });
}

// One frame of the renderer: queued input, the clock, the whole surface.
JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceNative_nativeRender(JNIEnv* env,
                                                                                jclass) {
  return guarded(env, jboolean{JNI_TRUE}, [] {
    namespace a = crossrace::android;
    const std::lock_guard<std::mutex> lock(a::gEngineMutex);
    if (!eng::Engine::exists() || !eng::Engine::get().director().hasView())
      return jboolean{JNI_TRUE};
    eng::Engine& engine = eng::Engine::get();
    eng::Director& director = engine.director();
    a::drainInput();
    const a::Clock::time_point t = a::now();
    double dt = 0;
    if (a::gLastFrame) {
      const double gap = std::chrono::duration<double>(t - *a::gLastFrame).count();
      if (a::gWasIdle) {
        director.passIdle(gap);
      } else {
        dt = gap;
      }
    }
    a::gLastFrame = t;
    // A stall (a debugger, a slow device) must not fling pieces across the
    // board in one frame.
    dt = std::clamp(dt, 0.0, 0.25);
    director.advance(dt);
    if (director.hasEnded()) return jboolean{JNI_FALSE};
    // A surface view's buffers do not keep the last frame: draw it all.
    director.drawFrame(true);
    a::gWasIdle = engine.actions().running() == 0 || director.isPaused();
    return jboolean{JNI_TRUE};
  });
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeTouchBegan(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
  crossrace::android::enqueue({crossrace::android::InputEvent::Began, id, x, y});
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeTouchMoved(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
  crossrace::android::enqueue({crossrace::android::InputEvent::Moved, id, x, y});
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeTouchEnded(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
  crossrace::android::enqueue({crossrace::android::InputEvent::Ended, id, x, y});
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeTouchCancelled(JNIEnv*, jclass,
                                                                                    jint id) {
  crossrace::android::enqueue({crossrace::android::InputEvent::Cancelled, id});
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeBackKey(JNIEnv*, jclass) {
  crossrace::android::enqueue({crossrace::android::InputEvent::Back});
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeAccelerometer(JNIEnv*, jclass,
                                                                                   jfloat x,
                                                                                   jfloat y,
                                                                                   jfloat z) {
  crossrace::android::enqueue({crossrace::android::InputEvent::Acceleration, 0, x, y, z});
}

}  // extern "C"
