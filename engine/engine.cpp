/*
 * Keeps one engine alive between create and destroy and hands out textures by name or by handle. A
 * name becomes an index into a table, and the platform loads the picture when that entry is asked
 * for. An index keeps its meaning for the engine's whole life, so scenes can hold on to handles.
 * An application has to be set before run can start it.
 */
#include "engine/engine.h"

#include <cassert>
#include <stdexcept>

namespace eng {

Engine* Engine::current_ = nullptr;
const std::string Engine::kNoFile;

Engine::Engine(Options options)
    : platform_(std::move(options.platform)),
      random_(std::move(options.random)),
      dataDir_(std::move(options.dataDir)),
      textureTable_(1) {
  if (!random_) random_ = std::make_unique<SeededRandom>(SeededRandom::osSeed());
}

Engine::~Engine() {
  // The application goes first, while the actions, director and platform still exist. The platform
  // member is declared first, so it outlives the textures cleared here.
  app_.reset();
  actions_.stopEverything();
  director_.end();
  textureTable_.clear();
  textureIndex_.clear();
}

Engine& Engine::create(Options options) {
  if (current_) throw std::logic_error("engine already exists");
  if (!options.platform) throw std::invalid_argument("engine needs a platform");
  current_ = new Engine(std::move(options));
  return *current_;
}

void Engine::destroy() {
  Engine* engine = current_;
  if (!engine) return;
  // Nodes destroyed below still mark the screen dirty; let them find the
  // engine until the very end, then forget it.
  delete engine;
  current_ = nullptr;
}

void Engine::noEngine() {
  throw std::logic_error("no engine");
}

std::shared_ptr<Texture> Engine::texture(const std::string& file) {
  return texture(handleFor(file));
}

TextureHandle Engine::handleFor(const std::string& file) {
  // The size before the push is the index a new name will get: the first gets 1, as slot 0 is
  // taken. A known name keeps its old index.
  auto [it, added] =
      textureIndex_.try_emplace(file, static_cast<std::uint32_t>(textureTable_.size()));
  if (added) textureTable_.push_back({file, nullptr});
  return TextureHandle{it->second};
}

TextureHandle Engine::textureHandle(const std::string& file) {
  TextureHandle handle = handleFor(file);
  texture(handle);
  return handle;
}

const std::shared_ptr<Texture>& Engine::loadTexture(TextureHandle handle) {
  // A static empty pointer, so a bad handle can also be answered by reference.
  static const std::shared_ptr<Texture> kNone;
  if (!handle.valid() || handle.index >= textureTable_.size()) return kNone;
  TextureEntry& entry = textureTable_[handle.index];
  // A missing picture is tried again every time, as a file may appear later.
  if (!entry.texture) entry.texture = platform_->loadTexture(entry.file);
  return entry.texture;
}

const std::string& Engine::textureFile(TextureHandle handle) const {
  if (handle.index == 0 || handle.index >= textureTable_.size()) return kNoFile;
  return textureTable_[handle.index].file;
}

bool Engine::run() {
  if (!app_) return false;
  return app_->applicationDidFinishLaunching();
}

}  // namespace eng
