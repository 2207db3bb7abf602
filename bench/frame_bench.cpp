// What one frame of a busy match costs on SDL's software renderer, drawn by
// the engine and by a bare SDL loop that draws the same pictures at the same
// places and sizes from copies stretched once beforehand (the best a plain
// program could do). Each iteration is one frame: advance 1/60 s and draw.
// Besides the mean, every case reports the median and the 99th percentile
// frame time as counters (milliseconds).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/bench_scene.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"

namespace {

using crossrace::bench::busyScene;
using crossrace::bench::Placed;
using Clock = std::chrono::steady_clock;

// Scene time per frame, not wall time: however long a frame takes to draw, both loops move the
// scene by the same step.
constexpr double kFrame = 1.0 / 60.0;
// Half a second of scene time drawn before timing starts, so one-off costs of the first frames
// stay out of the samples.
constexpr int kWarmUpFrames = 30;

std::filesystem::path pictures() {
  return crossrace::bench::pictureFolder(CROSSRACE_ASSET_DIR);
}

// Shared by the engine and the bare loop, so both draw on the same kind of hidden software
// surface. Waiting for vsync would hide the cost of the drawing.
eng::SdlHostOptions hostOptions(int w, int h) {
  eng::SdlHostOptions o;
  o.width = w;
  o.height = h;
  o.hidden = true;
  o.softwareRenderer = true;
  o.vsync = false;
  return o;
}

// Sorts the caller's samples in place, so their order in time is lost.
void report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    // Nearest rank as an index: 1500 samples give 749 for the median and 1484 for the 99th
    // percentile. The early return above keeps the subtraction from wrapping below zero.
    auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size()))) - 1;
    return ms[std::min(i, ms.size() - 1)];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
}

// --- the engine -----------------------------------------------------------------

void engineFrames(benchmark::State& state, bool stretchedCopies) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  eng::SdlHost host(hostOptions(w, h));
  if (!host.ok()) {
    // The skip must be followed by a return before the timing loop is entered.
    state.SkipWithError(host.error().c_str());
    return;
  }
  eng::SdlPlatform::Options options;
  options.assetDir = pictures();
  options.audio = false;
  // A budget of zero leaves no room for stretched copies; otherwise the platform's default stands.
  if (!stretchedCopies) options.scaledCopyBytes = 0;
  eng::Engine::Options engineOptions;
  engineOptions.platform = host.makePlatform(std::move(options));
  eng::Engine& engine = eng::Engine::create(std::move(engineOptions));
  eng::Director& director = engine.director();
  director.setFrameSize(static_cast<float>(w), static_cast<float>(h));

  crossrace::bench::runBusyScene(w, h);

  for (int i = 0; i < kWarmUpFrames; ++i) {
    director.advance(kFrame);
    director.drawFrame(true);
  }
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = Clock::now();
    director.advance(kFrame);
    director.drawFrame(true);
    // The clock is read before push_back stores the value, so growing the vector is not in this
    // sample, though it does count towards the library's own mean.
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  report(state, ms);
  // Must come before the function ends, while the host that made the platform is still alive. The
  // next case creates an engine of its own.
  eng::Engine::destroy();
}

void BM_Engine(benchmark::State& state) {
  engineFrames(state, true);
}
// The same without the stretched copies: what they save.
void BM_EngineStretchingEveryFrame(benchmark::State& state) {
  engineFrames(state, false);
}

// --- the bare loop --------------------------------------------------------------

// A picture stretched to its final size once, made into a texture the way
// the engine makes its own (opaque pictures copy without blending).
struct Ready {
  // Null when the picture could not be loaded, and then the frame skips it. Copies of a Ready
  // share the texture; BM_Bare destroys it at the end.
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
};

// The caller keeps ownership of source and frees it. The two surfaces made here are gone on
// return, and only the texture lives on.
Ready prepare(SDL_Renderer* r, SDL_Surface* source, int w, int h) {
  Ready out{nullptr, w, h};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // Copies alpha as it is; blending into the empty target would alter translucent pixels.
  SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
  if (w == argb->w && h == argb->h) {
    SDL_BlitSurface(argb, nullptr, sized, nullptr);
  } else {
    SDL_SoftStretchLinear(argb, nullptr, sized, nullptr);
  }
  bool opaque = true;
  // Looks for one pixel whose top byte, the alpha, is not 0xFF, and stops after the row that has
  // it. Rows are found through pitch, which may be larger than w * 4.
  for (int y = 0; y < h && opaque; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(sized->pixels) + y * sized->pitch);
    for (int x = 0; x < w; ++x) opaque = opaque && (row[x] >> 24) == 0xFF;
  }
  // RGB888 also takes 32 bits per pixel and ignores the top byte, so the same pixels can be
  // uploaded in either case.
  out.texture = SDL_CreateTexture(r, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(out.texture, nullptr, sized->pixels, sized->pitch);
  SDL_SetTextureBlendMode(out.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(sized);
  SDL_FreeSurface(argb);
  return out;
}

Ready preparePicture(SDL_Renderer* r, const std::string& file, double sx, double sy) {
  SDL_Surface* s = IMG_Load((pictures() / file).string().c_str());
  if (!s) return {};
  // Rounded to whole pixels: a token of 28 x 28 becomes 63 x 67 on 1080 x 1920, where 28 * 2.4 is
  // 67.2.
  Ready out = prepare(r, s, static_cast<int>(std::lround(s->w * sx)),
                      static_cast<int>(std::lround(s->h * sy)));
  SDL_FreeSurface(s);
  return out;
}

void BM_Bare(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  eng::SdlHost host(hostOptions(w, h));
  if (!host.ok() || TTF_Init() != 0) {
    state.SkipWithError("no window or no text");
    return;
  }
  SDL_Renderer* r = host.renderer();
  const auto& design = busyScene();
  const double sx = w / 480.0, sy = h / 800.0;

  struct Item {
    Ready ready;
    float x, y;  // centre, surface units
  };
  std::vector<Item> items;  // in drawing order
  auto add = [&](const Ready& ready, const Placed& p) {
    items.push_back({ready, static_cast<float>(p.x * sx), static_cast<float>(p.y * sy)});
  };
  for (const auto& p : design.background) add(preparePicture(r, p.file, sx, sy), p);
  for (std::size_t i = 0; i < design.tokens.size(); ++i)
    add(preparePicture(r, design.tokens[i].file, sx, sy), design.tokens[i]);
  // Tokens follow the background directly, so this is tokens[0], index 2. It holds even if a
  // picture fails to load, because add() still stores an empty entry.
  const std::size_t movingIndex = design.background.size();
  std::vector<Ready> dieFrames;
  for (const auto& f : design.dieFrames) dieFrames.push_back(preparePicture(r, f, sx, sy));
  add(dieFrames[0], design.die);
  // Taken straight after the die is added: 2 backgrounds and 16 tokens come before it, so it is
  // 18.
  const std::size_t dieIndex = items.size() - 1;
  for (const auto& p : design.buttons) add(preparePicture(r, p.file, sx, sy), p);
  TTF_Font* font =
      TTF_OpenFont(eng::SdlPlatform::defaultFonts().at("Arial").front().string().c_str(),
                   static_cast<int>(design.labelPoints));
  for (const auto& p : design.labels) {
    SDL_Surface* text =
        font ? TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255})
             : nullptr;
    // Without a font or a rendered line the label is left out. Labels come last, so the indexes
    // saved above do not shift.
    if (!text) continue;
    add(prepare(r, text, static_cast<int>(std::lround(text->w * sx)),
                static_cast<int>(std::lround(text->h * sy))),
        p);
    SDL_FreeSurface(text);
  }

  double clock = 0;
  // One complete frame, used for warm-up and timing alike: step the clock, move the token, choose
  // the die picture, draw everything, present.
  auto frame = [&] {
    clock += kFrame;
    float tx = 0, ty = 0;
    crossrace::bench::movingToken(clock, &tx, &ty);
    items[movingIndex].x = static_cast<float>(tx * sx);
    items[movingIndex].y = static_cast<float>(ty * sy);
    // Whole die pictures elapsed: 0.25 s is 7.5 periods, so k is 7 and the remainder by 6 picks
    // 2.jpg.
    auto k = static_cast<std::size_t>(clock / crossrace::bench::kDieFrameSeconds);
    items[dieIndex].ready = dieFrames[k % dieFrames.size()];
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& it : items) {
      if (!it.ready.texture) continue;
      // Turns a centre measured from the bottom left into SDL's top left corner. At 480 x 800 the
      // die at (240, 140), 40 pixels square, goes to x 220 and y 800 - 140 - 20 = 640.
      SDL_Rect dst{static_cast<int>(std::lround(it.x - it.ready.w * 0.5)),
                   static_cast<int>(std::lround(static_cast<double>(h) - it.y - it.ready.h * 0.5)),
                   it.ready.w, it.ready.h};
      SDL_RenderCopy(r, it.ready.texture, nullptr, &dst);
    }
    SDL_RenderPresent(r);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = Clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  report(state, ms);
  // The die's item borrows one of these textures, so the loop below passes over dieIndex to avoid
  // destroying it twice.
  for (auto& f : dieFrames) SDL_DestroyTexture(f.texture);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != dieIndex && items[i].ready.texture) SDL_DestroyTexture(items[i].ready.texture);
  }
  // Fonts have to be closed before TTF_Quit() shuts the library down.
  if (font) TTF_CloseFont(font);
  TTF_Quit();
}

// A fixed count makes every case cover the same stretch of the scene: 1500 timed frames are 25 s,
// a little over three round trips of the token.
void sizes(benchmark::internal::Benchmark* b) {
  b->Args({480, 800})->Args({1080, 1920})->Iterations(1500)->Unit(benchmark::kMillisecond);
  b->UseRealTime();
}

BENCHMARK(BM_Engine)->Apply(sizes);
BENCHMARK(BM_Bare)->Apply(sizes);
// Only the large surface: at 480 x 800 both scales are 1, so there is nothing to stretch. Its 300
// frames cover 5 s of the scene.
BENCHMARK(BM_EngineStretchingEveryFrame)
    ->Args({1080, 1920})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Offscreen and silent unless the caller chose otherwise.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The final 0 keeps a value already in the environment. Both variables must be set before a
  // benchmark case starts SDL.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  // Initialize() has taken out the options it knows, so whatever is left is a mistake and ends the
  // run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
