/*
 * Turns a host's surface, pause and resume calls into calls on the engine's director and
 * application. No state is kept here: whether the director has a view tells the first surface from
 * a later one. Until that first surface sets the application, pausing and resuming find none to
 * notify.
 */
#include "host/host_entry.h"

#include <cstdio>
#include <memory>

#include "app/game_app.h"
#include "engine/engine.h"
#include "menus/pause_sign.h"

namespace crossrace::host {

bool acceptSurfaceSize(int width, int height) {
  if (width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide) {
    return true;
  }
  std::fprintf(stderr, "crossrace: refused a drawing surface of %dx%d (each side 1 to %d)\n", width,
               height, kMaxSurfaceSide);
  return false;
}

LayoutSize layoutForFirstSurface(int width, int height) {
  if (width > height) return {height, width};
  return {width, height};
}

bool surfaceCreated(int width, int height) {
  if (!acceptSurfaceSize(width, height)) return false;
  eng::Engine& engine = eng::Engine::get();
  eng::Director& director = engine.director();
  if (!director.hasView()) {
    const LayoutSize layout = layoutForFirstSurface(width, height);
    director.setFrameSize(static_cast<float>(layout.width), static_cast<float>(layout.height));
    // The real, unswapped size goes here: a first surface of 800x480 is laid out as 480x800 but
    // still drawn on 800x480.
    director.setSurfaceSize(width, height);
    engine.setApplication(std::make_unique<GameApp>());
    engine.run();
    return true;
  }
  // The surface was lost and made again, perhaps of another size: pictures
  // and drawing state go with it, the game and its layout do not.
  director.setSurfaceSize(width, height);
  director.restoreDrawingState();
  // Posted last, so whoever listens finds the new surface size and the restored drawing state
  // already in place.
  director.postNotification("event_come_to_foreground");
  return true;
}

void pause() {
  if (auto* app = eng::Engine::get().application()) app->applicationDidEnterBackground();
}

void pauseInSight() {
  pause();
  eng::Director& director = eng::Engine::get().director();
  director.setOverlay(menus::makePauseSign(director.getWinSize()));
}

void resume() {
  // Cleared whichever pause came before; after a plain pause() this sets nothing over nothing.
  eng::Engine::get().director().setOverlay(nullptr);
  if (auto* app = eng::Engine::get().application()) app->applicationWillEnterForeground();
}

}  // namespace crossrace::host
