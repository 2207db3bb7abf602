#include "host/android/jni_host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "engine/engine.h"
#include "engine/headless/headless_platform.h"
#include "engine/random.h"
#include "host/host_entry.h"
#include "match/match_layer.h"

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
// Every entry that touches the engine or the probes' state holds this lock,
// so the engine is made exactly once and no two calls ever run in it at the
// same time; the lock also orders the memory between the threads.
std::mutex gEngineMutex;

// The backend this library made, for the probes; the engine owns it.
#if CROSSRACE_JNI_GLES
eng::gles::GlesPlatform* gPlatform = nullptr;
// The Java host of the next engine, and the one the engine uses.
std::shared_ptr<JavaHost> gHost;
// The test entries' context.
std::unique_ptr<eng::gles::PbufferContext> gTestContext;
#else
eng::HeadlessPlatform* gPlatform = nullptr;
#endif
jint gNotifications = 0;
std::string gLastNotification;

// Input from the activity's thread waits here for the renderer's next frame.
// It has a lock of its own, so queueing never waits for a frame to finish.
struct InputEvent {
  enum Kind { Began, Moved, Ended, Cancelled, Back, Acceleration } kind;
  int id = 0;
  float x = 0, y = 0, z = 0;
};
std::mutex gQueueMutex;
std::vector<InputEvent> gQueue;

// The renderer's side; held under the engine's lock.
std::optional<int> gTouch;  // the pointer the game follows
std::vector<std::string> gInputLog;
constexpr std::size_t kInputLogLimit = 100000;
using Clock = std::chrono::steady_clock;
std::optional<Clock::time_point> gLastFrame;
// When nothing was moving at the last frame, the time since does not count:
// an animation that input starts now starts from its beginning.
bool gWasIdle = true;
bool gManualClock = false;
Clock::time_point gManualNow{};

Clock::time_point now() {
  return gManualClock ? gManualNow : Clock::now();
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
  gPlatform = made;
  gNotifications = 0;
  gLastNotification.clear();
  eng::Engine::get().director().addObserver([](const std::string& name) {
    ++gNotifications;
    gLastNotification = name;
  });
}

int restoreCount() {
#if CROSSRACE_JNI_GLES
  return gPlatform->restores();
#else
  return gPlatform->restores;
#endif
}

std::size_t missingPictureCount() {
#if CROSSRACE_JNI_GLES
  return gPlatform->missingPictures().size();
#else
  return gPlatform->missingPictures.size();
#endif
}

void enqueue(const InputEvent& event) {
  const std::lock_guard<std::mutex> lock(gQueueMutex);
  gQueue.push_back(event);
}

std::string pointText(float x, float y) {
  return std::to_string(static_cast<int>(std::lround(x))) + "," +
         std::to_string(static_cast<int>(std::lround(y)));
}

void logInput(std::string line) {
  if (gInputLog.size() < kInputLogLimit) gInputLog.push_back(std::move(line));
}

// Nothing on a surface lies this far off it, so a cancelled touch ends where
// no button can fire.
constexpr float kNowhere = -1.0e6f;

void apply(const InputEvent& e) {
  eng::Director& director = eng::Engine::get().director();
  switch (e.kind) {
    case InputEvent::Began:
      logInput("began " + std::to_string(e.id) + " " + pointText(e.x, e.y));
      if (gTouch) return;
      gTouch = e.id;
      director.touchBegan({e.x, e.y});
      return;
    case InputEvent::Moved:
      logInput("moved " + std::to_string(e.id) + " " + pointText(e.x, e.y));
      if (gTouch == e.id) director.touchMoved({e.x, e.y});
      return;
    case InputEvent::Ended:
      logInput("ended " + std::to_string(e.id) + " " + pointText(e.x, e.y));
      if (gTouch != e.id) return;
      gTouch.reset();
      director.touchEnded({e.x, e.y});
      return;
    case InputEvent::Cancelled:
      logInput("cancelled " + std::to_string(e.id));
      if (gTouch != e.id) return;
      gTouch.reset();
      director.touchMoved({kNowhere, kNowhere});
      director.touchEnded({kNowhere, kNowhere});
      return;
    case InputEvent::Back:
      logInput("back");
      director.backKey();
      return;
    case InputEvent::Acceleration:
      logInput("acceleration " + std::to_string(e.x) + " " + std::to_string(e.y) + " " +
               std::to_string(e.z));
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

eng::Point toView(eng::Point drawing) {
  return eng::Engine::get().director().convertToView(drawing);
}

crossrace::MatchLayer* runningMatch() {
  if (!eng::Engine::exists()) return nullptr;
  eng::Scene* scene = eng::Engine::get().director().getRunningScene();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<crossrace::MatchLayer*>(child.get())) return layer;
  }
  return nullptr;
}

eng::MenuItem* usableButton(eng::Node* node, const std::string& picture) {
  if (!node || !node->isVisible()) return nullptr;
  if (auto* item = dynamic_cast<eng::MenuItem*>(node)) {
    auto* menu = dynamic_cast<eng::Menu*>(item->getParent());
    if (item->normalFile() == picture && item->isShown() && item->isEnabled() &&
        (!menu || menu->isEnabled()))
      return item;
  }
  for (const auto& child : node->getChildren()) {
    if (auto* found = usableButton(child.get(), picture)) return found;
  }
  return nullptr;
}

jfloatArray floats(JNIEnv* env, const std::vector<float>& values) {
  jfloatArray out = env->NewFloatArray(static_cast<jsize>(values.size()));
  if (out) env->SetFloatArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
  return out;
}

// No C++ exception may cross into the virtual machine: it becomes a Java one.
template <class Fn>
auto guarded(JNIEnv* env, decltype(std::declval<Fn>()()) fallback, Fn fn) {
  try {
    return fn();
  } catch (const std::exception& e) {
    if (jclass type = env->FindClass("java/lang/IllegalStateException")) {
      env->ThrowNew(type, e.what());
    }
  } catch (...) {
    if (jclass type = env->FindClass("java/lang/IllegalStateException")) {
      env->ThrowNew(type, "native failure");
    }
  }
  return fallback;
}

jlong identity(const void* p) {
  return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

JavaVM* javaVM() {
  return gVM.load();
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
    if (a::gLastFrame && !a::gWasIdle) {
      dt = std::chrono::duration<double>(t - *a::gLastFrame).count();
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

// --- probes for the host's tests -----------------------------------------------
// They may be called from any thread, so they take the engine's lock too.

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceNative_nativeHasJavaVM(JNIEnv*,
                                                                                   jclass) {
  return crossrace::android::javaVM() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_org_crossrace_game_CrossraceNative_nativeAppIdentity(JNIEnv* env,
                                                                                  jclass) {
  return guarded(env, jlong{0}, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    return crossrace::android::identity(crossrace::GameApp::sharedApp());
  });
}

JNIEXPORT jlong JNICALL Java_org_crossrace_game_CrossraceNative_nativeSceneIdentity(JNIEnv* env,
                                                                                    jclass) {
  return guarded(env, jlong{0}, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (!eng::Engine::exists()) return jlong{0};
    return crossrace::android::identity(eng::Engine::get().director().getRunningScene());
  });
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceNative_nativeRestoreCount(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  if (!eng::Engine::exists() || !crossrace::android::gPlatform) return -1;
  return static_cast<jint>(crossrace::android::restoreCount());
}

// Pictures the game asked for that the asset folder does not hold.
JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceNative_nativeMissingPictureCount(JNIEnv*,
                                                                                         jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  if (!eng::Engine::exists() || !crossrace::android::gPlatform) return -1;
  return static_cast<jint>(crossrace::android::missingPictureCount());
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceNative_nativeNotificationCount(JNIEnv*,
                                                                                       jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  return crossrace::android::gNotifications;
}

JNIEXPORT jstring JNICALL
Java_org_crossrace_game_CrossraceNative_nativeLastNotification(JNIEnv* env, jclass) {
  std::string last;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    last = crossrace::android::gLastNotification;
  }
  return env->NewStringUTF(last.c_str());
}

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceNative_nativeIsPaused(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  if (!eng::Engine::exists()) return JNI_FALSE;
  return eng::Engine::get().director().isPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceNative_nativeCurrentBoard(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  const crossrace::GameApp* app = crossrace::GameApp::sharedApp();
  return app ? static_cast<jint>(app->board()) : 0;
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceNative_nativeWindowWidth(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  if (!eng::Engine::exists()) return 0;
  return static_cast<jint>(eng::Engine::get().director().getWinSize().width);
}

// The window height the director was given, 0 before the engine exists.
JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceNative_nativeWindowHeight(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  if (!eng::Engine::exists()) return 0;
  return static_cast<jint>(eng::Engine::get().director().getWinSize().height);
}

JNIEXPORT jstring JNICALL Java_org_crossrace_game_CrossraceNative_nativeProbeStatus(JNIEnv* env,
                                                                                    jclass) {
  std::string status;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (auto* match = crossrace::android::runningMatch()) status = match->statusText();
  }
  return env->NewStringUTF(status.c_str());
}

JNIEXPORT jfloatArray JNICALL
Java_org_crossrace_game_CrossraceNative_nativeProbeButton(JNIEnv* env, jclass, jstring picture) {
  const char* chars = picture ? env->GetStringUTFChars(picture, nullptr) : nullptr;
  if (!chars) return nullptr;
  const std::string name = chars;
  env->ReleaseStringUTFChars(picture, chars);
  std::vector<float> at;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (!eng::Engine::exists()) return nullptr;
    eng::MenuItem* item =
        crossrace::android::usableButton(eng::Engine::get().director().getRunningScene(), name);
    if (!item) return nullptr;
    const eng::WorldTransform world = item->worldTransform();
    const eng::Point view = crossrace::android::toView({world.x, world.y});
    at = {view.x, view.y};
  }
  return crossrace::android::floats(env, at);
}

JNIEXPORT jfloatArray JNICALL
Java_org_crossrace_game_CrossraceNative_nativeProbeTokens(JNIEnv* env, jclass, jint colour) {
  std::vector<float> points;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    crossrace::MatchLayer* match = crossrace::android::runningMatch();
    if (!match || colour < 1 || colour > 4) return nullptr;
    for (int token = 1; token <= 4; ++token) {
      eng::Sprite* sprite = match->tokenSprite(colour, token);
      if (!sprite) return nullptr;
      const eng::Point view = crossrace::android::toView(sprite->getPosition());
      points.push_back(view.x);
      points.push_back(view.y);
    }
  }
  return crossrace::android::floats(env, points);
}

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceNative_nativeProbeGameOver(JNIEnv*,
                                                                                       jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  const crossrace::GameApp* app = crossrace::GameApp::sharedApp();
  return app && app->store().ai.isGameOver ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_org_crossrace_game_CrossraceNative_nativeProbeInputLog(JNIEnv* env,
                                                                                      jclass) {
  std::string log;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    for (const auto& line : crossrace::android::gInputLog) log += line + "\n";
  }
  return env->NewStringUTF(log.c_str());
}

JNIEXPORT jstring JNICALL
Java_org_crossrace_game_CrossraceNative_nativeProbeHostMethods(JNIEnv* env, jclass) {
#if CROSSRACE_JNI_GLES
  std::string names;
  for (const auto& name : crossrace::android::JavaHost::methodNames()) names += name + "\n";
  return env->NewStringUTF(names.c_str());
#else
  (void)env;
  return nullptr;
#endif
}

// --- TEST PROBES: what a phone's surface view does, for the JVM test --------

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceNative_nativeTestMakeGlContext(
    JNIEnv* env, jclass, jint width, jint height) {
#if CROSSRACE_JNI_GLES
  return guarded(env, jboolean{JNI_FALSE}, [&] {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    crossrace::android::gTestContext.reset();
    std::string error;
    crossrace::android::gTestContext = eng::gles::PbufferContext::make(width, height, &error);
    if (!crossrace::android::gTestContext) std::fprintf(stderr, "crossrace: %s\n", error.c_str());
    return crossrace::android::gTestContext ? jboolean{JNI_TRUE} : jboolean{JNI_FALSE};
  });
#else
  (void)env;
  (void)width;
  (void)height;
  return JNI_FALSE;
#endif
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeTestDestroyGlContext(JNIEnv*,
                                                                                          jclass) {
#if CROSSRACE_JNI_GLES
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  crossrace::android::gTestContext.reset();
#endif
}

JNIEXPORT jintArray JNICALL
Java_org_crossrace_game_CrossraceNative_nativeTestReadPixels(JNIEnv* env, jclass) {
#if CROSSRACE_JNI_GLES
  std::vector<jint> argb;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (!eng::Engine::exists() || !crossrace::android::gPlatform) return nullptr;
    const eng::gles::Image frame = crossrace::android::gPlatform->readFrame();
    if (frame.rgba.empty()) return nullptr;
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
      const std::uint32_t p = std::uint32_t{frame.rgba[i + 3]} << 24 |
                              std::uint32_t{frame.rgba[i]} << 16 |
                              std::uint32_t{frame.rgba[i + 1]} << 8 | frame.rgba[i + 2];
      argb.push_back(static_cast<jint>(p));
    }
  }
  jintArray out = env->NewIntArray(static_cast<jsize>(argb.size()));
  if (out) env->SetIntArrayRegion(out, 0, static_cast<jsize>(argb.size()), argb.data());
  return out;
#else
  (void)env;
  return nullptr;
#endif
}

JNIEXPORT void JNICALL
Java_org_crossrace_game_CrossraceNative_nativeTestUseManualClock(JNIEnv*, jclass, jboolean manual) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  crossrace::android::gManualClock = manual == JNI_TRUE;
  crossrace::android::gManualNow = crossrace::android::Clock::now();
  crossrace::android::gLastFrame.reset();
}

JNIEXPORT void JNICALL
Java_org_crossrace_game_CrossraceNative_nativeTestAdvanceClock(JNIEnv*, jclass, jdouble seconds) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  if (seconds > 0) {
    crossrace::android::gManualNow +=
        std::chrono::duration_cast<crossrace::android::Clock::duration>(
            std::chrono::duration<double>(seconds));
  }
}

}  // extern "C"
