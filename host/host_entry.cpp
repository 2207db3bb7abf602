#include "host/host_entry.h"

#include <memory>

#include "app/game_app.h"
#include "engine/engine.h"

namespace crossrace::host {

void surfaceCreated(int width, int height) {
  eng::Engine& engine = eng::Engine::get();
  eng::Director& director = engine.director();
  if (!director.hasView()) {
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    engine.setApplication(std::make_unique<GameApp>());
    engine.run();
    return;
  }
  // The surface was lost and made again: pictures and drawing state go with
  // it, the game does not.
  director.restoreDrawingState();
  director.postNotification("event_come_to_foreground");
}

void pause() {
  if (auto* app = eng::Engine::get().application()) app->applicationDidEnterBackground();
}

void resume() {
  if (auto* app = eng::Engine::get().application()) app->applicationWillEnterForeground();
}

}  // namespace crossrace::host
