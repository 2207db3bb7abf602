#include "host/android/jni_host.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/game_app.h"
#include "engine/engine.h"
#include "engine/headless/headless_platform.h"
#include "engine/random.h"
#include "host/host_entry.h"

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
eng::HeadlessPlatform* gPlatform = nullptr;
jint gNotifications = 0;
std::string gLastNotification;

std::filesystem::path folderFromEnvironment(const char* name, const char* fallback) {
  if (const char* value = std::getenv(name); value && *value) return value;
  return fallback;
}

void makeEngine() {
  auto platform = std::make_unique<eng::HeadlessPlatform>(
      folderFromEnvironment("CROSSRACE_ASSETS", CROSSRACE_ASSET_DIR));
  eng::HeadlessPlatform* made = platform.get();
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
    if (!crossrace::host::isUsableSurfaceSize(width, height)) {
      crossrace::host::surfaceCreated(width, height);  // logs the refusal
      return 0;
    }
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (!eng::Engine::exists()) crossrace::android::makeEngine();
    crossrace::host::surfaceCreated(static_cast<int>(width), static_cast<int>(height));
    return 0;
  });
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeOnPause(JNIEnv* env, jclass) {
  guarded(env, 0, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (eng::Engine::exists()) crossrace::host::pause();
    return 0;
  });
}

JNIEXPORT void JNICALL Java_org_crossrace_game_CrossraceNative_nativeOnResume(JNIEnv* env, jclass) {
  guarded(env, 0, [] {
    const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
    if (eng::Engine::exists()) crossrace::host::resume();
    return 0;
  });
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
  return static_cast<jint>(crossrace::android::gPlatform->restores);
}

// Pictures the game asked for that the asset folder does not hold.
JNIEXPORT jint JNICALL Java_org_crossrace_game_CrossraceNative_nativeMissingPictureCount(JNIEnv*,
                                                                                         jclass) {
  const std::lock_guard<std::mutex> lock(crossrace::android::gEngineMutex);
  if (!eng::Engine::exists() || !crossrace::android::gPlatform) return -1;
  return static_cast<jint>(crossrace::android::gPlatform->missingPictures.size());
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
  return app ? static_cast<jint>(app->getCurrentBoard()) : 0;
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

}  // extern "C"
