#include "engine/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/sdl/sdl_keys.h"

namespace eng {

namespace {

enum Phase { kBegan, kMoved, kEnded };

double secondsBetween(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int toMilliseconds(double seconds) {
  return std::max(0, static_cast<int>(std::lround(seconds * 1000.0)));
}

// Reads what has been drawn so far, at the renderer's output resolution: the
// part of the window the surface is shown on.
SDL_Surface* readFrame(SDL_Renderer* r) {
  SDL_Rect viewport;
  SDL_RenderGetViewport(r, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  int w = static_cast<int>(std::lround(static_cast<float>(viewport.w) * sx));
  int h = static_cast<int>(std::lround(static_cast<float>(viewport.h) * sy));
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(r, &outW, &outH);
  w = std::clamp(w, 0, outW);
  h = std::clamp(h, 0, outH);
  if (w <= 0 || h <= 0) return nullptr;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return nullptr;
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    SDL_FreeSurface(shot);
    return nullptr;
  }
  return shot;
}

}  // namespace

SdlHost::SdlHost(SdlHostOptions options) : options_(std::move(options)) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = SDL_GetError();
    return;
  }
  videoInit_ = true;
  int ww = options_.windowWidth > 0 ? options_.windowWidth : options_.width;
  int wh = options_.windowHeight > 0 ? options_.windowHeight : options_.height;
  Uint32 flags = options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             ww, wh, flags);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  if (!options_.iconFile.empty()) {
    if (SDL_Surface* icon = IMG_Load(options_.iconFile.string().c_str())) {
      SDL_SetWindowIcon(window_, icon);  // the window keeps its own copy
      SDL_FreeSurface(icon);
      hasIcon_ = true;
    }
  }
  if (!options_.softwareRenderer) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  }
  if (!renderer_) {
    // Left to itself SDL would show a software renderer's frames through an
    // OpenGL texture, which without a GPU means a second software renderer
    // (and its threads) on every present. A plain framebuffer is cheaper. The
    // environment still wins over this.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error_ = SDL_GetError();
    return;
  }
  // The offscreen and dummy video drivers cannot sleep until an event comes.
  const char* driver = SDL_GetCurrentVideoDriver();
  blockingWait_ =
      !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  // The game lays itself out once for its surface; a bigger or smaller window
  // shows that surface scaled, and mouse positions come back in its units.
  SDL_RenderSetLogicalSize(renderer_, options_.width, options_.height);

  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    sensorInit_ = true;
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    }
  }
}

SdlHost::~SdlHost() {
  for (const auto& context : contexts_) SdlPlatform::detach(context);
  if (sensor_) SDL_SensorClose(sensor_);
  if (sensorInit_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<SdlPlatform> SdlHost::makePlatform(SdlPlatform::Options options) {
  auto platform = std::make_unique<SdlPlatform>(renderer_, std::move(options));
  std::erase_if(contexts_, [](const auto& c) { return c.expired(); });
  contexts_.push_back(platform->renderContext());
  return platform;
}

void SdlHost::touch(int phase, float x, float y) {
  if (!Engine::exists()) return;
  Director& director = Engine::get().director();
  Point view{x, y};
  if (phase == kBegan) {
    director.touchBegan(view);
  } else if (phase == kMoved) {
    director.touchMoved(view);
  } else {
    director.touchEnded(view);
  }
}

void SdlHost::setPaused(bool paused, const SdlHostCallbacks& callbacks) {
  if (paused == paused_ || !Engine::exists()) return;
  paused_ = paused;
  Engine& engine = Engine::get();
  if (paused) {
    if (callbacks.onPause) {
      callbacks.onPause();
    } else if (auto* app = engine.application()) {
      app->applicationDidEnterBackground();
    } else {
      engine.director().pause();
    }
  } else {
    if (callbacks.onResume) {
      callbacks.onResume();
    } else if (auto* app = engine.application()) {
      app->applicationWillEnterForeground();
    } else {
      engine.director().resume();
    }
    Engine::markDirty();
  }
}

bool SdlHost::handleEvent(const SDL_Event& e, const SdlHostCallbacks& callbacks) {
  if (callbacks.onEvent && callbacks.onEvent(e)) return false;
  // Paused, the first press (a click, a touch, a key) only goes on: it was
  // meant for the pause, not for whatever lies under it on the screen. Its
  // release and moves are dropped with it, as no press is down.
  const bool press = (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) ||
                     e.type == SDL_FINGERDOWN || (e.type == SDL_KEYDOWN && !e.key.repeat);
  if (paused_ && press) {
    setPaused(false, callbacks);
    return false;
  }
  switch (e.type) {
    case SDL_QUIT:
      return true;
    // Touches arrive as finger events too; the mouse copies SDL makes of
    // them are dropped so each touch counts once.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_)
        break;
      mouseDown_ = true;
      touch(kBegan, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      touch(kMoved, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
        break;
      mouseDown_ = false;
      touch(kEnded, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The engine follows one touch at a time: the first finger down.
      bool down = e.type == SDL_FINGERDOWN;
      if (down && (fingerDown_ || mouseDown_)) break;
      if (!down && (!fingerDown_ || e.tfinger.fingerId != finger_)) break;
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      float x = 0, y = 0;
      SDL_RenderWindowToLogical(
          renderer_, static_cast<int>(std::lround(e.tfinger.x * static_cast<float>(ww))),
          static_cast<int>(std::lround(e.tfinger.y * static_cast<float>(wh))), &x, &y);
      if (down) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        touch(kBegan, x, y);
      } else if (e.type == SDL_FINGERMOTION) {
        touch(kMoved, x, y);
      } else {
        fingerDown_ = false;
        touch(kEnded, x, y);
      }
      break;
    }
    case SDL_KEYDOWN: {
      if (!Engine::exists()) break;
      SDL_Keycode key = e.key.keysym.sym;
      const auto event = sdlKeyEvent(key, e.key.keysym.mod);
      // A held key: only the focus moves go on with its repeats (back, the
      // shake and the presses act once per press).
      if (e.key.repeat && !(event && keyActsOnRepeat(*event))) break;
      Director& director = Engine::get().director();
      if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
        director.backKey();
      } else if (key == options_.shakeKey) {
        // A calm phone, a hard jolt sideways, calm again: what a shake looks
        // like to the accelerometer, in g.
        director.acceleration(0, 0, -1);
        director.acceleration(2.5, 0, -1);
        director.acceleration(0, 0, -1);
      } else if (event) {
        director.keyDown(*event);
      }
      break;
    }
    case SDL_SENSORUPDATE:
      if (sensor_ && Engine::exists() && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
        // SDL counts gravity as a push away from the earth (+1 g on z for a
        // phone lying face up); the game counts it as a pull (-1 g).
        Engine::get().director().acceleration(-e.sensor.data[0] / SDL_STANDARD_GRAVITY,
                                              -e.sensor.data[1] / SDL_STANDARD_GRAVITY,
                                              -e.sensor.data[2] / SDL_STANDARD_GRAVITY);
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != SDL_GetWindowID(window_)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          setPaused(true, callbacks);
          break;
        // Back in sight the window stays paused, its pause sign showing,
        // until the player presses something.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Engine::markDirty();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Engine::markDirty();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      if (Engine::exists()) {
        if (auto* p = dynamic_cast<SdlPlatform*>(&Engine::get().platform())) p->dropScaledCopies();
        Engine::markDirty();
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (callbacks.onSurfaceRestored) {
        callbacks.onSurfaceRestored();
      } else if (Engine::exists()) {
        Engine::get().director().restoreDrawingState();
      }
      break;
    default:
      break;
  }
  return false;
}

SdlRunStats SdlHost::run(const SdlHostCallbacks& callbacks) {
  SdlRunStats stats;
  if (!ok() || !Engine::exists()) return stats;
  Engine& engine = Engine::get();
  Director& director = engine.director();
  quit_ = false;
  const Uint64 start = SDL_GetPerformanceCounter();
  Uint64 last = start;
  // Whether nothing was running when the clock last moved: time spent asleep
  // then must not reach an animation that input has just started.
  bool wasIdle = true;
  auto moving = [&] {
    return engine.isDirty() || (engine.actions().running() > 0 && !director.isPaused());
  };
  auto pump = [&](int waitMs) {
    SDL_Event e;
    if (waitMs > 0 && blockingWait_) {
      if (SDL_WaitEventTimeout(&e, waitMs) && handleEvent(e, callbacks)) quit_ = true;
    } else if (waitMs > 0) {
      // SDL would poll every millisecond here; ten is plenty for a driver
      // that has no input of its own.
      for (int waited = 0; waited < waitMs; waited += 10) {
        if (SDL_PollEvent(&e)) {
          if (handleEvent(e, callbacks)) quit_ = true;
          break;
        }
        SDL_Delay(static_cast<Uint32>(std::min(10, waitMs - waited)));
      }
    }
    while (!quit_ && SDL_PollEvent(&e)) {
      if (handleEvent(e, callbacks)) quit_ = true;
    }
  };

  while (!quit_ && !director.hasEnded()) {
    const Uint64 turnStart = SDL_GetPerformanceCounter();
    // Nothing to show: sleep until input comes or the wait runs out.
    pump(moving() ? 0 : toMilliseconds(options_.idleWaitSeconds));
    if (quit_ || director.hasEnded()) break;

    const Uint64 now = SDL_GetPerformanceCounter();
    double dt = wasIdle ? 0.0 : secondsBetween(last, now);
    if (wasIdle) director.passIdle(secondsBetween(last, now));
    last = now;
    // A stall (a dragged window, a debugger) should not fling pieces across
    // the board in one frame.
    dt = std::min(dt, 0.25);
    const std::uint64_t drawn = director.framesDrawn();
    director.tick(dt);
    ++stats.loops;
    if (director.framesDrawn() != drawn) ++stats.framesDrawn;
    wasIdle = engine.actions().running() == 0 || director.isPaused();

    double elapsed = secondsBetween(start, SDL_GetPerformanceCounter());
    if (options_.maxFrames && stats.loops >= options_.maxFrames) break;
    if (options_.maxSeconds > 0 && elapsed >= options_.maxSeconds) break;

    // While animating, keep to the frame interval. With vsync the present
    // has already waited for most of it; input that arrives meanwhile is
    // handled at once without starting an extra frame.
    if (moving()) {
      const double interval = director.getAnimationInterval();
      double left = interval - secondsBetween(turnStart, SDL_GetPerformanceCounter());
      while (!quit_ && left > 0.001) {
        pump(toMilliseconds(left));
        left = interval - secondsBetween(turnStart, SDL_GetPerformanceCounter());
      }
    }
  }
  stats.seconds = secondsBetween(start, SDL_GetPerformanceCounter());
  return stats;
}

bool SdlHost::saveScreenshot(const std::filesystem::path& file) {
  if (!ok() || !Engine::exists()) return false;
  auto* platform = dynamic_cast<SdlPlatform*>(&Engine::get().platform());
  if (!platform || platform->renderer() != renderer_) return false;
  SDL_Surface* shot = nullptr;
  auto previous = platform->beforePresent();
  platform->setBeforePresent([&](SDL_Renderer* r) {
    if (previous) previous(r);
    shot = readFrame(r);
  });
  Engine::get().director().drawFrame(true);
  platform->setBeforePresent(previous);
  if (!shot) return false;
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  int rc = ext == ".bmp" ? SDL_SaveBMP(shot, file.string().c_str())
                         : IMG_SavePNG(shot, file.string().c_str());
  SDL_FreeSurface(shot);
  return rc == 0;
}

}  // namespace eng
