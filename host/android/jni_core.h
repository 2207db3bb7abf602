#pragma once

// What the phone library's entries (jni_host.cpp) share with the test
// library's probes (tests/jni/jni_probes.cpp). The shipping library is built
// from the entries alone, with every symbol but the JNI entries hidden; the
// test library adds the probes, which watch and steer the game through the
// pieces below. Nothing here is reachable from Java in the shipping library.

#include <jni.h>

#include <chrono>
#include <exception>
#include <functional>
#include <mutex>

#if CROSSRACE_JNI_GLES
#include "engine/gles/gles_platform.h"
#else
#include "engine/headless/headless_platform.h"
#endif

namespace crossrace::android {

using Clock = std::chrono::steady_clock;

#if CROSSRACE_JNI_GLES
using Backend = eng::gles::GlesPlatform;
#else
using Backend = eng::HeadlessPlatform;
#endif

// One piece of input from the activity, as the library queued it.
struct InputEvent {
  enum Kind { Began, Moved, Ended, Cancelled, Back, Acceleration } kind;
  int id = 0;
  float x = 0, y = 0, z = 0;
};

// Held by every entry that touches the engine, and by every probe.
std::mutex& engineMutex();

// The backend the library made (the engine owns it); nullptr before.
Backend* backend();

// What a test library watches and steers; all empty in the shipping library.
// Set before the first entry runs or under the engine's lock.
struct Watchers {
  // Runs once the engine has been made, before the game starts.
  std::function<void()> engineMade;
  // Sees every input event as it is run, whether the game takes it or not.
  std::function<void(const InputEvent&)> input;
  // The frames' clock; the steady clock when empty.
  std::function<Clock::time_point()> clock;
};
Watchers& watchers();

// The next frame counts no time since the last; under the engine's lock.
void forgetLastFrame();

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

}  // namespace crossrace::android
