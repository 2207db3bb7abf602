#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/texture_handle.h"

namespace eng {

// The engine's context: the backend, the random source, the director with its
// clock, the application and the folders. There is one at a time; a host
// makes it at start-up and tests make a fresh one for every case.
class Engine {
 public:
  struct Options {
    std::unique_ptr<Platform> platform;
    std::unique_ptr<RandomSource> random;  // seeded from the OS when empty
    std::filesystem::path dataDir;         // the application's private folder
  };
  static Engine& create(Options options);
  static void destroy();
  // Asked for at nearly every step of a scene, so kept inline.
  static Engine& get() {
    if (!current_) noEngine();
    return *current_;
  }
  static bool exists() { return current_ != nullptr; }
  // Node setters call this so a backend redraws only after a change.
  static void markDirty() {
    if (current_) current_->dirty_ = true;
  }

  Platform& platform() { return *platform_; }
  RandomSource& random() { return *random_; }
  Director& director() { return director_; }
  ActionManager& actions() { return actions_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Pictures are loaded when a scene first needs them and kept afterwards.
  std::shared_ptr<Texture> texture(const std::string& file);
  // The same by handle: one look-up by name when a scene is built, none
  // afterwards. Every name gets a handle, a missing picture too; its texture
  // is nullptr and loading is tried again whenever it is asked for.
  TextureHandle textureHandle(const std::string& file);
  // A loaded picture is found inline; loading, and the empty answer, are out
  // of line.
  const std::shared_ptr<Texture>& texture(TextureHandle handle) {
    if (handle.valid() && handle.index < textureTable_.size()) {
      const std::shared_ptr<Texture>& loaded = textureTable_[handle.index].texture;
      if (loaded) return loaded;
    }
    return loadTexture(handle);
  }
  // The file name behind a handle ("" for the empty handle).
  const std::string& textureFile(TextureHandle handle) const;

  // The application is made by the host once the surface exists; run()
  // calls its start-up callback.
  void setApplication(std::unique_ptr<Application> app) { app_ = std::move(app); }
  Application* application() { return app_.get(); }
  bool run();

  bool isDirty() const { return dirty_; }
  void clearDirty() { dirty_ = false; }

  ~Engine();

 private:
  explicit Engine(Options options);
  [[noreturn]] static void noEngine();
  TextureHandle handleFor(const std::string& file);
  const std::shared_ptr<Texture>& loadTexture(TextureHandle handle);
  static Engine* current_;
  static const std::string kNoFile;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<RandomSource> random_;
  std::filesystem::path dataDir_;
  ActionManager actions_;
  Director director_;
  struct TextureEntry {
    std::string file;
    std::shared_ptr<Texture> texture;
  };
  std::unordered_map<std::string, std::uint32_t> textureIndex_;
  std::vector<TextureEntry> textureTable_;  // [0] is the empty handle's
  std::unique_ptr<Application> app_;
  bool dirty_ = true;
};

}  // namespace eng
