// What one frame of a real match costs: the game itself, started through the
// host's surface entry on SDL's software renderer, playing a four-colour
// match against the computer through the simulator's match loop, Blue played
// by the simulator's human of the computer rule through the ordinary input
// path: a touch on its roll button when the roll waits, a touch on the
// token the rule moves when a choice waits (bench/match_driver.h). Each
// iteration is one frame, advance 1/60 s and draw, as in the busy-scene
// cases it is linked with; the median and 99th percentile come as counters
// (ms). Blue's touches and the start of a new match after one ends are made
// between frames and are not timed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_app.h"
#include "app/game_store.h"
#include "bench/match_driver.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"
#include "host/host_entry.h"
#include "match/match_layer.h"
#include "rules/turns.h"

namespace {

using Clock = std::chrono::steady_clock;
using crossrace::MatchLayer;

constexpr int kWarmUpFrames = 30;

using crossrace::bench::kFrame;
using crossrace::bench::newMatch;

// The benchmark's frames: the warm-up's first, untimed, then one timed
// frame per iteration of the benchmark's loop.
class TimedFrames final : public crossrace::bench::Frames {
 public:
  TimedFrames(benchmark::State& state, eng::Director& director)
      : state_(state), director_(director) {}
  void frame(long long) override {
    if (warmUp_ < kWarmUpFrames) {
      ++warmUp_;
      director_.advance(kFrame);
      director_.drawFrame(true);
      return;
    }
    if (over_ || !state_.KeepRunning()) {
      over_ = true;
      return;
    }
    const auto t0 = Clock::now();
    director_.advance(kFrame);
    director_.drawFrame(true);
    ms_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  bool enough() const override { return over_; }
  std::vector<double>& ms() { return ms_; }

 private:
  benchmark::State& state_;
  eng::Director& director_;
  int warmUp_ = 0;
  bool over_ = false;
  std::vector<double> ms_;
};

void BM_Match(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  eng::SdlHostOptions hostOptions;
  hostOptions.width = w;
  hostOptions.height = h;
  hostOptions.hidden = true;
  hostOptions.softwareRenderer = true;
  hostOptions.vsync = false;
  eng::SdlHost host(hostOptions);
  if (!host.ok()) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  std::error_code ec;
  const auto data = std::filesystem::temp_directory_path() /
                    ("crossrace-match-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data, ec);

  eng::SdlPlatform::Options platformOptions;
  platformOptions.assetDir = CROSSRACE_ASSET_DIR;
  platformOptions.audio = false;
  eng::Engine::Options engineOptions;
  engineOptions.platform = host.makePlatform(std::move(platformOptions));
  engineOptions.random = std::make_unique<eng::SeededRandom>(1);
  engineOptions.dataDir = data;
  eng::Engine::create(std::move(engineOptions));
  crossrace::host::surfaceCreated(w, h);
  eng::Director& director = eng::Engine::get().director();
  const auto height = static_cast<float>(h);

  MatchLayer* layer = newMatch();
  std::string error = layer ? "" : "the match scene did not start";
  long long matches = 1, blueActions = 0, turns = 0;
  // Whole matches one after another until the benchmark has its frames.
  TimedFrames frames(state, director);
  while (error.empty() && !frames.enough()) {
    const crossrace::bench::Played played = crossrace::bench::playToEnd(*layer, height, frames);
    error = played.error;
    turns += played.turns;
    blueActions += played.blueActions;
    if (!error.empty() || !played.ended) break;
    layer = newMatch();
    ++matches;
    if (!layer) error = "the next match did not start";
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  std::vector<double>& ms = frames.ms();
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size()))) - 1;
    return ms[std::min(i, ms.size() - 1)];
  };
  if (!ms.empty()) {
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["turns"] = static_cast<double>(turns);
  state.counters["blue_actions"] = static_cast<double>(blueActions);
  if (const char* shot = std::getenv("CROSSRACE_BENCH_SHOT"); shot && *shot) {
    host.saveScreenshot(std::string(shot) + "-" + std::to_string(w) + ".png");
  }
  eng::Engine::destroy();
  std::filesystem::remove_all(data, ec);
}

BENCHMARK(BM_Match)
    ->Args({480, 800})
    ->Args({1080, 1920})
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
