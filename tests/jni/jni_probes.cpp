// The phone library's test probes: entries of org.crossrace.game.CrossraceProbes
// that let the real-JVM test watch what the host's calls did, and stand in
// for what a phone's surface view does. They are built into the test library
// (crossrace_jni_probes) with the shipping entries; the shipping library
// (crossrace_jni) never holds them.

#include <jni.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/engine.h"
#include "host/android/jni_core.h"
#include "host/android/jni_host.h"
#include "match/match_layer.h"

#if CROSSRACE_JNI_GLES
#include "engine/gles/egl_context.h"
#include "host/android/java_host.h"
#endif

namespace crossrace::probes {
namespace {

namespace a = crossrace::android;

// What the probes keep; all under the engine's lock.
#if CROSSRACE_JNI_GLES
// The test entries' context.
std::unique_ptr<eng::gles::PbufferContext> gTestContext;
#endif
// Director notifications counted since an engine was last made. The engineMade watcher zeroes this
// and gLastNotification together, so the two describe the same engine.
jint gNotifications = 0;
std::string gLastNotification;
// One text line for each input event, oldest first. Unlike the notification pair it is not emptied
// when a new engine is made, so it can span several engines.
std::vector<std::string> gInputLog;
// Once the log holds this many lines, later events are dropped and the oldest stay. It is a cap on
// memory, not a rolling window.
constexpr std::size_t kInputLogLimit = 100000;
// The time the manual clock reports. It stands still between calls of nativeTestAdvanceClock,
// which makes frame times in a test repeatable.
a::Clock::time_point gManualNow{};

// Dereferences backend() without a test, so the caller must hold the lock and have checked that a
// backend exists. The two builds differ in shape: a method with GLES, a plain field without.
int restoreCount() {
#if CROSSRACE_JNI_GLES
  return a::backend()->restores();
#else
  return a::backend()->restores;
#endif
}

// Has the same precondition as restoreCount: the caller has already checked the backend.
std::size_t missingPictureCount() {
#if CROSSRACE_JNI_GLES
  return a::backend()->missingPictures().size();
#else
  return a::backend()->missingPictures.size();
#endif
}

// Rounds to the nearest whole number with halves going away from zero, so (12.5, -0.5) becomes
// "13,-1". Whole numbers let a test compare positions as text without float noise.
std::string pointText(float x, float y) {
  return std::to_string(static_cast<int>(std::lround(x))) + "," +
         std::to_string(static_cast<int>(std::lround(y)));
}

// Puts the kind first, then the id, then the point, separated by blanks: a touch with id 3
// beginning at (10.4, 20.6) gives "began 3 10,21". Tests read this text through
// nativeProbeInputLog, so a change of format reaches them.
std::string inputLine(const a::InputEvent& e) {
  using E = a::InputEvent;
  switch (e.kind) {
    case E::Began:
      return "began " + std::to_string(e.id) + " " + pointText(e.x, e.y);
    case E::Moved:
      return "moved " + std::to_string(e.id) + " " + pointText(e.x, e.y);
    case E::Ended:
      return "ended " + std::to_string(e.id) + " " + pointText(e.x, e.y);
    case E::Cancelled:
      return "cancelled " + std::to_string(e.id);
    case E::Back:
      return "back";
    case E::Acceleration:
      // Accelerations skip pointText because rounding would flatten small values: 0.25 stays
      // "0.250000" here but would become 0 there.
      return "acceleration " + std::to_string(e.x) + " " + std::to_string(e.y) + " " +
             std::to_string(e.z);
  }
  // Reached only when the kind matches no case above; the log then gets an empty line.
  return {};
}

// Set as the library loads, before any entry can run.
[[maybe_unused]] const bool gWatching = [] {
  a::Watchers& w = a::watchers();
  // Each new engine brings its own director, so the observer has to be added again every time. The
  // counters are cleared first, so whatever the new director posts once observed is counted from
  // zero.
  w.engineMade = [] {
    gNotifications = 0;
    gLastNotification.clear();
    // Neither this observer nor the input watcher locks anything. They rely on running while the
    // engine's lock is held, and locking the mutex here would then hang, since a std::mutex cannot
    // be taken twice by one thread.
    eng::Engine::get().director().addObserver([](const std::string& name) {
      ++gNotifications;
      gLastNotification = name;
    });
  };
  w.input = [](const a::InputEvent& e) {
    if (gInputLog.size() < kInputLogLimit) gInputLog.push_back(inputLine(e));
  };
  // The value itself carries nothing; a constant needs an initialiser, and that is what makes the
  // setup run at load time.
  return true;
}();

eng::Point toView(eng::Point drawing) {
  return eng::Engine::get().director().convertToView(drawing);
}

// Looks only at the direct children of the running scene and gives the first match layer, or null
// without an engine, a scene or such a layer. The pointer is borrowed from the scene, so use it
// only while the lock is held.
crossrace::MatchLayer* runningMatch() {
  if (!eng::Engine::exists()) return nullptr;
  eng::Scene* scene = eng::Engine::get().director().getRunningScene();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<crossrace::MatchLayer*>(child.get())) return layer;
  }
  return nullptr;
}

// Searches depth first and returns the first hit in child order. A hidden node ends the search of
// its whole branch, so a button under an invisible parent is not found even if its own flags are
// good.
eng::MenuItem* usableButton(eng::Node* node, const std::string& picture) {
  if (!node || !node->isVisible()) return nullptr;
  if (auto* item = dynamic_cast<eng::MenuItem*>(node)) {
    // The cast gives null when the parent is not a menu; the item is then judged by its own flags
    // alone. With a menu, a disabled one rules out its items.
    auto* menu = dynamic_cast<eng::Menu*>(item->getParent());
    if (item->normalFile() == picture && item->isShown() && item->isEnabled() &&
        (!menu || menu->isEnabled()))
      return item;
  }
  // Also runs for a menu item that failed the test above, so buttons nested below it are still
  // found.
  for (const auto& child : node->getChildren()) {
    if (auto* found = usableButton(child.get(), picture)) return found;
  }
  return nullptr;
}

// NewFloatArray returns null with a Java exception pending when memory runs out; the null is
// passed on and the copy skipped. An empty vector gives an array of length 0, not null.
jfloatArray floats(JNIEnv* env, const std::vector<float>& values) {
  jfloatArray out = env->NewFloatArray(static_cast<jsize>(values.size()));
  if (out) env->SetFloatArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
  return out;
}

// Turns an address into a number for comparing; null becomes 0. Equal numbers mean the same object
// only while it lives, since a freed address can be used again.
jlong identity(const void* p) {
  return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace
}  // namespace crossrace::probes

using crossrace::android::guarded;

extern "C" {

// --- probes for the host's tests -----------------------------------------------
// They may be called from any thread, so they take the engine's lock too.

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceProbes_nativeHasJavaVM(JNIEnv*,
                                                                                   jclass) {
  return crossrace::android::javaVM() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_org_crossrace_game_CrossraceProbes_nativeAppIdentity(JNIEnv* env,
                                                                                  jclass) {
  return guarded(env, jlong{0}, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    return crossrace::probes::identity(crossrace::GameApp::sharedApp());
  });
}

JNIEXPORT jlong JNICALL Java_org_crossrace_game_CrossraceProbes_nativeSceneIdentity(JNIEnv* env,
                                                                                    jclass) {
  return guarded(env, jlong{0}, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    // Written as jlong{0} because a lambda without a stated return type needs the same type in
    // every return, and identity gives a jlong. No engine and no running scene both read as 0.
    if (!eng::Engine::exists()) return jlong{0};
    return crossrace::probes::identity(eng::Engine::get().director().getRunningScene());
  });
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceProbes_nativeRestoreCount(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  // -1 sets "no engine or backend yet" apart from a true count of 0. The test must stay ahead of
  // restoreCount, which dereferences the backend.
  if (!eng::Engine::exists() || !crossrace::android::backend()) return -1;
  return static_cast<jint>(crossrace::probes::restoreCount());
}

// Pictures the game asked for that the asset folder does not hold.
JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceProbes_nativeMissingPictureCount(JNIEnv*,
                                                                                         jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  if (!eng::Engine::exists() || !crossrace::android::backend()) return -1;
  return static_cast<jint>(crossrace::probes::missingPictureCount());
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceProbes_nativeNotificationCount(JNIEnv*,
                                                                                       jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  // Needs no engine check, as the counter belongs to the probes and outlives the engine it was
  // counted on.
  return crossrace::probes::gNotifications;
}

JNIEXPORT jstring JNICALL
Java_org_crossrace_game_CrossraceProbes_nativeLastNotification(JNIEnv* env, jclass) {
  std::string last;
  {
    // The text is copied under the lock and the Java string built after it is released, so an
    // allocation in the JVM does not hold up the engine. The other probes returning strings or
    // arrays of engine data follow the same pattern.
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    last = crossrace::probes::gLastNotification;
  }
  return env->NewStringUTF(last.c_str());
}

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceProbes_nativeIsPaused(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  // False therefore means either "running" or "no engine"; a test that must tell them apart needs
  // another probe.
  if (!eng::Engine::exists()) return JNI_FALSE;
  return eng::Engine::get().director().isPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceProbes_nativeCurrentBoard(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  const crossrace::GameApp* app = crossrace::GameApp::sharedApp();
  return app ? static_cast<jint>(app->board()) : 0;
}

JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceProbes_nativeWindowWidth(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  if (!eng::Engine::exists()) return 0;
  return static_cast<jint>(eng::Engine::get().director().getWinSize().width);
}

// The window height the director was given, 0 before the engine exists.
JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceProbes_nativeWindowHeight(JNIEnv*, jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  if (!eng::Engine::exists()) return 0;
  return static_cast<jint>(eng::Engine::get().director().getWinSize().height);
}

JNIEXPORT jstring JNICALL Java_org_crossrace_game_CrossraceProbes_nativeProbeStatus(JNIEnv* env,
                                                                                    jclass) {
  std::string status;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    // Without a running match the status stays empty, and Java receives "" rather than null.
    if (auto* match = crossrace::probes::runningMatch()) status = match->statusText();
  }
  return env->NewStringUTF(status.c_str());
}

JNIEXPORT jfloatArray JNICALL
Java_org_crossrace_game_CrossraceProbes_nativeProbeButton(JNIEnv* env, jclass, jstring picture) {
  const char* chars = picture ? env->GetStringUTFChars(picture, nullptr) : nullptr;
  if (!chars) return nullptr;
  // Copied before the release, because the JVM's characters may not be used afterwards. A null
  // picture, or a failed GetStringUTFChars, has already returned null above.
  const std::string name = chars;
  env->ReleaseStringUTFChars(picture, chars);
  std::vector<float> at;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    if (!eng::Engine::exists()) return nullptr;
    eng::MenuItem* item =
        crossrace::probes::usableButton(eng::Engine::get().director().getRunningScene(), name);
    if (!item) return nullptr;
    // The world transform takes in the item's parents, which its own position would leave out. The
    // point is then converted to view coordinates, the ones a touch on the view would use.
    const eng::WorldTransform world = item->worldTransform();
    const eng::Point view = crossrace::probes::toView({world.x, world.y});
    at = {view.x, view.y};
  }
  return crossrace::probes::floats(env, at);
}

JNIEXPORT jfloatArray JNICALL
Java_org_crossrace_game_CrossraceProbes_nativeProbeTokens(JNIEnv* env, jclass, jint colour) {
  std::vector<float> points;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    crossrace::MatchLayer* match = crossrace::probes::runningMatch();
    // Colours run from 1 to 4 and are checked before tokenSprite sees them.
    if (!match || colour < 1 || colour > 4) return nullptr;
    for (int token = 1; token <= 4; ++token) {
      eng::Sprite* sprite = match->tokenSprite(colour, token);
      // One missing sprite voids the whole answer, so a caller gets either null or all eight
      // floats. Token t has its x at index 2 * (t - 1) and its y right after: token 3 is at 4 and
      // 5.
      if (!sprite) return nullptr;
      const eng::Point view = crossrace::probes::toView(sprite->getPosition());
      points.push_back(view.x);
      points.push_back(view.y);
    }
  }
  return crossrace::probes::floats(env, points);
}

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceProbes_nativeProbeGameOver(JNIEnv*,
                                                                                       jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  const crossrace::GameApp* app = crossrace::GameApp::sharedApp();
  // Reads the store's ai match only, and gives false when there is no app.
  return app && app->store().ai.isGameOver ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_org_crossrace_game_CrossraceProbes_nativeProbeInputLog(JNIEnv* env,
                                                                                      jclass) {
  std::string log;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    // Reading does not empty the log, so each call returns the whole text again; a test that wants
    // only new events must skip the lines it has seen.
    for (const auto& line : crossrace::probes::gInputLog) log += line + "\n";
  }
  return env->NewStringUTF(log.c_str());
}

JNIEXPORT jstring JNICALL
Java_org_crossrace_game_CrossraceProbes_nativeProbeHostMethods(JNIEnv* env, jclass) {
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

JNIEXPORT jboolean JNICALL Java_org_crossrace_game_CrossraceProbes_nativeTestMakeGlContext(
    JNIEnv* env, jclass, jint width, jint height) {
#if CROSSRACE_JNI_GLES
  return guarded(env, jboolean{JNI_FALSE}, [&] {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    // The old context is destroyed before the next is made, so the probes never hold two. If
    // making the new one fails, none is left.
    crossrace::probes::gTestContext.reset();
    std::string error;
    crossrace::probes::gTestContext = eng::gles::PbufferContext::make(width, height, &error);
    // Java learns only true or false, so the reason goes to stderr.
    if (!crossrace::probes::gTestContext) std::fprintf(stderr, "crossrace: %s\n", error.c_str());
    return crossrace::probes::gTestContext ? jboolean{JNI_TRUE} : jboolean{JNI_FALSE};
  });
#else
  (void)env;
  (void)width;
  (void)height;
  return JNI_FALSE;
#endif
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceProbes_nativeTestDestroyGlContext(JNIEnv*,
                                                                                          jclass) {
#if CROSSRACE_JNI_GLES
  const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
  // Resetting an empty pointer does nothing, so calling this twice, or with no context made, is
  // harmless.
  crossrace::probes::gTestContext.reset();
#endif
}

JNIEXPORT jintArray JNICALL
Java_org_crossrace_game_CrossraceProbes_nativeTestReadPixels(JNIEnv* env, jclass) {
#if CROSSRACE_JNI_GLES
  std::vector<jint> argb;
  {
    const std::lock_guard<std::mutex> lock(crossrace::android::engineMutex());
    if (!eng::Engine::exists() || !crossrace::android::backend()) return nullptr;
    const eng::gles::Image frame = crossrace::android::backend()->readFrame();
    if (frame.rgba.empty()) return nullptr;
    // The bound i + 3 keeps all four byte reads inside the buffer and ignores an incomplete pixel
    // at the end.
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
      // Reorders RGBA bytes into one ARGB number: R 0x11, G 0x22, B 0x33, A 0xFF give 0xFF112233.
      // Each byte is widened to 32 unsigned bits before its shift, since an alpha of 128 or more
      // would otherwise be shifted into the sign bit of an int.
      const std::uint32_t p = std::uint32_t{frame.rgba[i + 3]} << 24 |
                              std::uint32_t{frame.rgba[i]} << 16 |
                              std::uint32_t{frame.rgba[i + 1]} << 8 | frame.rgba[i + 2];
      // Java's int is signed, so opaque pixels arrive as negative numbers with the same bits;
      // 0xFF112233 reads as -15654349.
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
Java_org_crossrace_game_CrossraceProbes_nativeTestUseManualClock(JNIEnv*, jclass, jboolean manual) {
  namespace a = crossrace::android;
  const std::lock_guard<std::mutex> lock(a::engineMutex());
  // Manual time starts from the real present, so turning it on does not throw the clock far back
  // or ahead.
  crossrace::probes::gManualNow = a::Clock::now();
  if (manual == JNI_TRUE) {
    // The hook reads gManualNow afresh at each call, which is how a later advance takes effect
    // without setting the hook again.
    a::watchers().clock = [] { return crossrace::probes::gManualNow; };
  } else {
    a::watchers().clock = nullptr;
  }
  // Needed in both directions: a frame time taken from one clock cannot be subtracted from a time
  // of the other.
  a::forgetLastFrame();
}

JNIEXPORT void JNICALL
Java_org_crossrace_game_CrossraceProbes_nativeTestAdvanceClock(JNIEnv*, jclass, jdouble seconds) {
  namespace a = crossrace::android;
  const std::lock_guard<std::mutex> lock(a::engineMutex());
  // The clock only moves forward; zero, negative and NaN values fail this test and change nothing.
  // While the real clock is in use an advance has no lasting effect, because switching to manual
  // sets gManualNow anew.
  if (seconds > 0) {
    crossrace::probes::gManualNow +=
        std::chrono::duration_cast<a::Clock::duration>(std::chrono::duration<double>(seconds));
  }
}

}  // extern "C"
