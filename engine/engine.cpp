#include "engine/engine.h"

#include <cassert>
#include <stdexcept>

namespace eng {

Engine* Engine::current_ = nullptr;

Engine::Engine(Options options)
    : platform_(std::move(options.platform)),
      random_(std::move(options.random)),
      dataDir_(std::move(options.dataDir)) {
  if (!random_) random_ = std::make_unique<SeededRandom>(SeededRandom::osSeed());
}

Engine::~Engine() {
  app_.reset();
  actions_.stopEverything();
  director_.end();
  textures_.clear();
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

Engine& Engine::get() {
  if (!current_) throw std::logic_error("no engine");
  return *current_;
}

bool Engine::exists() {
  return current_ != nullptr;
}

std::shared_ptr<Texture> Engine::texture(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  auto texture = platform_->loadTexture(file);
  // Missing pictures are not cached, so a later call can retry.
  if (texture) textures_.emplace(file, texture);
  return texture;
}

bool Engine::run() {
  if (!app_) return false;
  return app_->applicationDidFinishLaunching();
}

}  // namespace eng
