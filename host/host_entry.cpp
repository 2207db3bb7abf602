#include "host/host_entry.h"

#include <cstdio>
#include <memory>

#include "app/game_app.h"
#include "engine/engine.h"

namespace crossrace::host {

bool acceptSurfaceSize(int width, int height) {
  if (width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide) {
    return true;
  }
  std::fprintf(stderr, "crossrace: refused a drawing surface of %dx%d (each side 1 to %d)\n", width,
               height, kMaxSurfaceSide);
  return false;
}

bool surfaceCreated(int width, int height) {
  if (!acceptSurfaceSize(width, height)) return false;
  eng::Engine& engine = eng::Engine::get();
  eng::Director& director = engine.director();
  if (!director.hasView()) {
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    engine.setApplication(std::make_unique<GameApp>());
    engine.run();
    return true;
  }
  // The surface was lost and made again: pictures and drawing state go with
  // it, the game does not.
  director.restoreDrawingState();
  director.postNotification("event_come_to_foreground");
  return true;
}

void pause() {
  if (auto* app = eng::Engine::get().application()) app->applicationDidEnterBackground();
}

void resume() {
  if (auto* app = eng::Engine::get().application()) app->applicationWillEnterForeground();
}

}  // namespace crossrace::host
