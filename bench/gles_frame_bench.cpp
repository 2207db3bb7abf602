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

void buildScene(int w, int h) {
  const auto& design = crossrace::bench::busyScene();
  const double sx = w / 480.0, sy = h / 800.0;
  auto place = [&](const std::shared_ptr<eng::Node>& node, const crossrace::bench::Placed& p) {
    node->setPosition({static_cast<float>(p.x * sx), static_cast<float>(p.y * sy)});
    node->setScaleX(sx);
    node->setScaleY(sy);
  };
  auto scene = std::make_shared<eng::Scene>();
  auto layer = std::make_shared<eng::Layer>();
  scene->addChild(layer);
  for (const auto& p : design.background) {
    auto s = eng::Sprite::create(p.file);
    place(s, p);
    layer->addChild(s);
  }
  std::vector<std::shared_ptr<eng::MenuItem>> items;
  for (std::size_t i = 0; i < design.buttons.size(); ++i) {
    auto item = eng::MenuItem::create(design.buttons[i].file, design.pressed[i], {});
    place(item, design.buttons[i]);
    items.push_back(item);
  }
  layer->addChild(eng::Menu::create(items), 3);
  for (std::size_t i = 0; i < design.tokens.size(); ++i) {
    auto t = eng::Sprite::create(design.tokens[i].file);
    place(t, design.tokens[i]);
    layer->addChild(t, 1);
    if (i == 0) {
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      crossrace::bench::movingToken(0, &x0, &y0);
      crossrace::bench::movingToken(4, &x1, &y1);
      std::vector<eng::ActionPtr> steps;
      for (int k = 0; k < 200; ++k) {
        steps.push_back(
            eng::moveTo(4.0, {static_cast<float>(x1 * sx), static_cast<float>(y1 * sy)}));
        steps.push_back(
            eng::moveTo(4.0, {static_cast<float>(x0 * sx), static_cast<float>(y0 * sy)}));
      }
      t->runAction(eng::sequence(std::move(steps)));
    }
  }
  auto die = eng::Sprite::create(design.die.file);
  place(die, design.die);
  layer->addChild(die, 2);
  std::vector<std::string> frames;
  for (int k = 0; k < 3000; ++k) frames.push_back(design.dieFrames[k % design.dieFrames.size()]);
  die->runAction(eng::animate(frames, crossrace::bench::kDieFrameSeconds));
  for (const auto& p : design.labels) {
    auto label = eng::Label::create(p.text, "Arial", design.labelPoints);
    place(label, p);
    layer->addChild(label, 4);
  }
  eng::Engine::get().director().runWithScene(scene);
}

// The median of `frames` frames (after a warm-up), in milliseconds.
double medianFrame(std::unique_ptr<eng::Platform> platform, int w, int h, int frames,
                   const std::function<void()>& finish) {
  eng::Engine::Options options;
  options.platform = std::move(platform);
  eng::Engine& engine = eng::Engine::create(std::move(options));
  engine.director().setFrameSize(static_cast<float>(w), static_cast<float>(h));
  buildScene(w, h);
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
