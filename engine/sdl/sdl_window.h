#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/sdl_platform.h"

struct SDL_Window;
struct _SDL_Sensor;
union SDL_Event;

namespace eng {

struct SdlHostOptions {
  std::string title = "Crossrace";
  // A picture for the window's title bar and task switcher. Empty, missing or
  // unreadable leaves the desktop's default icon: a window without its icon
  // is still worth opening.
  std::filesystem::path iconFile;
  // The drawing surface the game lays itself out for; a window resized by
  // the user shows the same surface scaled, with bars where the shapes differ.
  int width = 480;
  int height = 800;
  // The window's first size; 0 means the surface size.
  int windowWidth = 0;
  int windowHeight = 0;
  bool resizable = true;
  bool hidden = false;
  bool softwareRenderer = false;
  bool vsync = true;
  // A key that stands in for shaking the phone.
  int shakeKey = 's';  // an SDL_Keycode
  // Longest sleep while nothing moves; input wakes the loop at once.
  double idleWaitSeconds = 0.1;
  // Stop after this many turns of the loop (one tick each) / this much
  // time; 0 means no limit. For tests, benchmarks and smoke runs.
  std::uint64_t maxFrames = 0;
  double maxSeconds = 0;
};

struct SdlHostCallbacks {
  // The window was minimised or lost focus / the player pressed something
  // (a click, a touch, a key) after that: the press only goes on and reaches
  // no screen. Back in sight alone, the window stays paused, so the host's
  // pause should show that it is paused and how to go on. When empty: the
  // application's background/foreground entries, or the director's pause and
  // resume when there is no application.
  std::function<void()> onPause;
  std::function<void()> onResume;
  // The renderer lost every texture and made the device again. When empty:
  // the director's restoreDrawingState().
  std::function<void()> onSurfaceRestored;
  // Every event, before the host handles it; return true to swallow it.
  std::function<bool(const SDL_Event&)> onEvent;
};

struct SdlRunStats {
  std::uint64_t loops = 0;        // turns of the loop
  std::uint64_t framesDrawn = 0;  // frames the director drew
  double seconds = 0;
};

// A desktop window that shows the engine's director: makes the window and a
// renderer, turns SDL input into the director's input and paces frames. The
// engine itself is made by the caller with a platform from makePlatform(),
// and destroyed before the host.
class SdlHost {
 public:
  explicit SdlHost(SdlHostOptions options = {});
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // False when the window or renderer could not be made; error() says why.
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  int surfaceWidth() const { return options_.width; }
  int surfaceHeight() const { return options_.height; }
  bool vsync() const { return vsync_; }
  bool software() const { return software_; }
  // Whether the icon picture of the options was read and given to the window.
  bool hasIcon() const { return hasIcon_; }

  // A backend drawing on this window. The host lets go of it when the host
  // goes, so textures that outlive the host never touch a freed renderer.
  std::unique_ptr<SdlPlatform> makePlatform(SdlPlatform::Options options);

  // Shows the director until the window is closed, the director ends, or a
  // limit of the options is reached. Needs an engine.
  SdlRunStats run(const SdlHostCallbacks& callbacks = {});
  // Ends run() after the current turn of the loop.
  void quit() { quit_ = true; }
  // Handles one event as run() would; true when it asks to quit.
  bool handleEvent(const SDL_Event& event, const SdlHostCallbacks& callbacks);

  // Draws the current frame again and saves it as PNG (a .bmp name gives
  // BMP). Needs an engine whose platform is an SdlPlatform.
  bool saveScreenshot(const std::filesystem::path& file);

 private:
  void touch(int phase, float x, float y);
  void setPaused(bool paused, const SdlHostCallbacks& callbacks);

  SdlHostOptions options_;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  _SDL_Sensor* sensor_ = nullptr;
  bool vsync_ = false;
  bool blockingWait_ = true;
  bool software_ = false;
  bool hasIcon_ = false;
  bool videoInit_ = false;
  bool sensorInit_ = false;
  bool quit_ = false;
  bool paused_ = false;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  std::int64_t finger_ = 0;
  std::vector<std::weak_ptr<sdl_detail::RenderContext>> contexts_;
};

}  // namespace eng
