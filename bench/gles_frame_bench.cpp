// One frame of the busy match scene on the GLES backend (Mesa's software
// renderer through an EGL pbuffer) against the same scene on the SDL
// backend's software renderer, in one run: the median frame of each and
// their ratio. A GLES frame ends with glFinish, so it counts the drawing
// itself, not only the queueing of it.
//   crossrace_gles_frame_bench [frames] [width height]

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/bench_scene.h"
#include "engine/engine.h"
#include "engine/gles/desktop/sdl_codecs.h"
#include "engine/gles/egl_context.h"
#include "engine/gles/gles_platform.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median of `frames` frames (after a warm-up), in milliseconds.
double medianFrame(std::unique_ptr<eng::Platform> platform, int w, int h, int frames,
                   const std::function<void()>& finish) {
  eng::Engine::Options options;
  options.platform = std::move(platform);
  eng::Engine& engine = eng::Engine::create(std::move(options));
  engine.director().setFrameSize(static_cast<float>(w), static_cast<float>(h));
  crossrace::bench::runBusyScene(w, h);
  std::vector<double> ms;
  for (int i = -30; i < frames; ++i) {
    auto t0 = Clock::now();
    engine.director().advance(1.0 / 60.0);
    engine.director().drawFrame(true);
    finish();
    if (i >= 0) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  eng::Engine::destroy();
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  const int w = argc > 3 ? std::atoi(argv[2]) : 480;
  const int h = argc > 3 ? std::atoi(argv[3]) : 800;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  const auto pictures = crossrace::bench::pictureFolder(CROSSRACE_ASSET_DIR);

  double sdl = 0;
  {
    eng::SdlHostOptions o;
    o.width = w;
    o.height = h;
    o.hidden = true;
    o.softwareRenderer = true;
    o.vsync = false;
    eng::SdlHost host(o);
    if (!host.ok()) {
      std::fprintf(stderr, "no SDL window: %s\n", host.error().c_str());
      return 1;
    }
    eng::SdlPlatform::Options options;
    options.assetDir = pictures;
    options.audio = false;
    sdl = medianFrame(host.makePlatform(std::move(options)), w, h, frames, [] {});
  }

  std::string error;
  auto context = eng::gles::PbufferContext::make(w, h, &error);
  if (!context) {
    std::fprintf(stderr, "no GLES context: %s\n", error.c_str());
    return 1;
  }
  eng::gles::GlesPlatform::Options options;
  options.assets = std::make_shared<eng::gles::FolderAssetReader>(pictures);
  options.decoder = std::make_shared<eng::gles::SdlImageDecoder>();
  options.text = std::make_shared<eng::gles::SdlTextRasteriser>();
  const double gles = medianFrame(std::make_unique<eng::gles::GlesPlatform>(std::move(options)), w,
                                  h, frames, [] { glFinish(); });

  std::printf("busy scene %dx%d, median of %d frames\n", w, h, frames);
  std::printf("  SDL software renderer: %.3f ms\n", sdl);
  std::printf("  GLES 2 on %s: %.3f ms\n", context->renderer().c_str(), gles);
  std::printf("  GLES / SDL: %.2f\n", gles / sdl);
  return 0;
}
