#pragma once

// The Java host (org.crossrace.game.CrossraceHost) seen from the backend:
// its sounds, vibration and links as the backend's services, and its asset
// reader as the backend's.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gles/gles_platform.h"

namespace crossrace::android {

class JavaHost : public eng::gles::Services, public eng::gles::AssetReader {
 public:
  // Holds a global reference to `host`; nullptr when the object does not
  // implement the interface (a Java exception is then pending).
  static std::shared_ptr<JavaHost> make(JNIEnv* env, jobject host);
  // The names of the interface's methods the library calls.
  static std::vector<std::string> methodNames();
  ~JavaHost() override;
  JavaHost(const JavaHost&) = delete;
  JavaHost& operator=(const JavaHost&) = delete;

  void preloadEffect(const std::string& file) override;
  void playEffect(const std::string& file) override;
  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void vibrate(std::int64_t milliseconds) override;
  void openUrl(const std::string& url) override;
  std::optional<std::vector<std::uint8_t>> read(const std::string& name) override;

 private:
  JavaHost() = default;
  struct Method {
    jmethodID JavaHost::*id;
    const char* name;
    const char* signature;
  };
  static const Method kMethods[];
  // The calling thread's environment; threads the VM has never seen are
  // attached (an activity's threads always are already).
  JNIEnv* env() const;
  void callWithName(jmethodID method, const std::string& name);
  void done(JNIEnv* env) const;

  JavaVM* vm_ = nullptr;
  jobject host_ = nullptr;
  jmethodID readAsset_{}, preloadEffect_{}, playEffect_{}, playMusic_{}, stopMusic_{},
      pauseMusic_{}, resumeMusic_{}, vibrate_{}, openUrl_{};
};

}  // namespace crossrace::android
