// The game side of the like-for-like match figures: the game itself, started
// through the host's surface entry on the SDL backend, plays whole
// four-colour matches against the computer through the simulator's match
// loop, with Blue played by the simulator's human of the computer rule by
// touches on its roll button and tokens (bench/match_driver.h, as
// bench/match_frame_bench.cpp does). Each frame is
// advance 1/60 s and draw. The backend's recorder writes the exact draw list
// of the recorded frames, with the game's time for each, to a file that
// crossrace_bare_replay replays with plain SDL calls.
//
// A whole match is about a hundred thousand frames, so not every frame is
// recorded: every Kth frame of the match (--every), and every frame of the
// turns A to B (--turns), counting a turn each time the colour to play
// changes. Frames that are not recorded are advanced but not drawn (the
// engine draws nothing in advance()), unless --draw-all. Blue's touches are
// made between frames and are not timed.
//
//   crossrace_match_record --out FILE [--size W H] [--every K] [--turns A B]
//                          [--matches N] [--seed S] [--window] [--draw-all]
//   crossrace_match_record --out FILE --title [--icon FILE]
//   --shot FILE keeps the last recorded frame as a PNG.
//
// By default the surface is a hidden window on SDL's software renderer and
// sound is off (the frame-time case). --window opens a shown 480 x 800 window
// with the game's own renderer choice and sound, as the desktop program does
// (the memory case). --title records the loads and the first frame of the
// game's start, as the desktop program draws it, and ends.
//
// Prints one JSON line: frames, recorded frames, the game's median and p99
// frame time over the recorded frames, matches, turns, VmHWM.

#include <SDL.h>
#include <SDL_image.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_app.h"
#include "app/game_store.h"
#include "bench/draw_list.h"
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

using crossrace::bench::kFrame;
using crossrace::bench::newMatch;

struct Args {
  std::string out;
  int width = 480, height = 800;
  long long every = 16;
  long long turnFrom = 8, turnTo = 11;
  int matches = 1;
  unsigned seed = 1;
  bool window = false, drawAll = false, title = false;
  std::string icon, shot;
};

bool parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    auto is = [&](const char* name, int values) {
      return !std::strcmp(argv[i], name) && i + values < argc;
    };
    if (is("--out", 1)) {
      a.out = argv[++i];
    } else if (is("--size", 2)) {
      a.width = std::atoi(argv[++i]);
      a.height = std::atoi(argv[++i]);
    } else if (is("--every", 1)) {
      a.every = std::atoll(argv[++i]);
    } else if (is("--turns", 2)) {
      a.turnFrom = std::atoll(argv[++i]);
      a.turnTo = std::atoll(argv[++i]);
    } else if (is("--matches", 1)) {
      a.matches = std::atoi(argv[++i]);
    } else if (is("--seed", 1)) {
      a.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (is("--shot", 1)) {
      a.shot = argv[++i];
    } else if (is("--icon", 1)) {
      a.icon = argv[++i];
    } else if (is("--window", 0)) {
      a.window = true;
    } else if (is("--draw-all", 0)) {
      a.drawAll = true;
    } else if (is("--title", 0)) {
      a.title = true;
    } else {
      return false;
    }
  }
  return !a.out.empty() && a.width > 0 && a.height > 0 && a.every > 0 && a.matches > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: %s --out FILE [--size W H] [--every K] [--turns A B] [--matches N]\n"
                 "       [--seed S] [--window] [--draw-all] | --out FILE --title [--icon FILE]\n",
                 argv[0]);
    return 2;
  }
  const bool shown = args.window || args.title;
  eng::SdlHostOptions hostOptions;
  hostOptions.width = args.width;
  hostOptions.height = args.height;
  if (shown) {
    hostOptions.iconFile = args.icon;
  } else {
    hostOptions.hidden = true;
    hostOptions.softwareRenderer = true;
    hostOptions.vsync = false;
  }
  eng::SdlHost host(hostOptions);
  if (!host.ok()) {
    std::fprintf(stderr, "no window: %s\n", host.error().c_str());
    return 1;
  }
  crossrace::bench::DrawListWriter writer(args.out);
  if (!writer.ok()) {
    std::fprintf(stderr, "cannot write %s\n", args.out.c_str());
    return 1;
  }
  std::error_code ec;
  const auto data = std::filesystem::temp_directory_path() /
                    ("crossrace-match-record-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data, ec);

  eng::SdlPlatform::Options platformOptions;
  platformOptions.assetDir = CROSSRACE_ASSET_DIR;
  platformOptions.audio = shown;
  auto platform = host.makePlatform(std::move(platformOptions));
  platform->setDrawRecorder(&writer);
  // The last recorded frame as a PNG, read back just before it is shown.
  bool inRecordedFrame = false;
  if (!args.shot.empty()) {
    platform->setBeforePresent([&](SDL_Renderer* r) {
      if (!inRecordedFrame) return;
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(r, &w, &h);
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!s) return;
      if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
        IMG_SavePNG(s, args.shot.c_str());
      SDL_FreeSurface(s);
    });
  }
  eng::Engine::Options engineOptions;
  engineOptions.platform = std::move(platform);
  engineOptions.random = std::make_unique<eng::SeededRandom>(args.seed);
  engineOptions.dataDir = data;
  eng::Engine::create(std::move(engineOptions));
  crossrace::host::surfaceCreated(args.width, args.height);
  eng::Director& director = eng::Engine::get().director();
  const auto height = static_cast<float>(args.height);

  int status = 0;
  long long frames = 0, turns = 0, blueActions = 0;
  int matchesPlayed = 0;
  std::vector<double> ms;
  if (args.title) {
    // The desktop loop's first turn: no time has passed, one frame drawn.
    writer.beginFrame();
    inRecordedFrame = true;
    director.tick(0.0);
    writer.endFrame(0, 0.0);
  } else {
    std::string error;
    for (int m = 0; m < args.matches && error.empty(); ++m) {
      MatchLayer* layer = newMatch();
      if (!layer) {
        error = "the match scene did not start";
        break;
      }
      ++matchesPlayed;
      // Every Kth frame of the match and every frame of turns A to B are
      // drawn, timed and recorded; the others are advanced only.
      struct RecordedFrames final : crossrace::bench::Frames {
        const Args& args;
        eng::Director& director;
        crossrace::bench::DrawListWriter& writer;
        bool& inRecordedFrame;
        std::vector<double>& ms;
        long long& frames;
        long long ofMatch = 0;  // frames of this match
        RecordedFrames(const Args& a, eng::Director& d, crossrace::bench::DrawListWriter& w,
                       bool& in, std::vector<double>& m, long long& f)
            : args(a), director(d), writer(w), inRecordedFrame(in), ms(m), frames(f) {}
        void frame(long long turn) override {
          const bool record =
              ofMatch % args.every == 0 || (turn >= args.turnFrom && turn <= args.turnTo);
          if (record) {
            writer.beginFrame();
            inRecordedFrame = true;
            const auto t0 = Clock::now();
            director.advance(kFrame);
            director.drawFrame(true);
            const double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            inRecordedFrame = false;
            writer.endFrame(static_cast<std::uint64_t>(frames), t);
            ms.push_back(t);
          } else {
            director.advance(kFrame);
            if (args.drawAll) director.drawFrame(true);
          }
          ++ofMatch;
          ++frames;
        }
      } recorded(args, director, writer, inRecordedFrame, ms, frames);
      const crossrace::bench::Played played = crossrace::bench::playToEnd(*layer, height, recorded);
      turns += played.turns;
      blueActions += played.blueActions;
      error = played.error;
      if (error.empty() && !played.ended) error = "the match does not end";
    }
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      status = 1;
    }
  }
  const long hwm = crossrace::bench::peakResidentKiB();
  const std::uint64_t recorded = writer.framesWritten();
  const std::size_t pictures = writer.pictures();
  auto q = crossrace::bench::quantiles(ms);
  std::printf(
      "{\"width\": %d, \"height\": %d, \"frames\": %lld, \"recorded\": %llu, \"pictures\": %zu, "
      "\"matches\": %d, \"turns\": %lld, \"blue_actions\": %lld, \"median_ms\": %.4f, "
      "\"p99_ms\": %.4f, \"max_ms\": %.4f, \"vmhwm_kib\": %ld}\n",
      args.width, args.height, frames, static_cast<unsigned long long>(recorded), pictures,
      matchesPlayed, turns, blueActions, q.median, q.p99, q.max, hwm);
  std::fflush(stdout);
  eng::Engine::destroy();
  std::filesystem::remove_all(data, ec);
  return status;
}
