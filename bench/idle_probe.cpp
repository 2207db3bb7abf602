// A window showing one still scene for a while, so a script can measure what
// an idle window costs in processor time.
//
//   crossrace_idle_probe [seconds] [--pid-file FILE] [--software]

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_scene.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"

int main(int argc, char** argv) {
  double seconds = 12;
  std::string pidFile;
  bool software = false;
  // The options and the time may come in any order. An argument that matches neither option is
  // read as the run time and replaces an earlier one, so "30 --software" runs 30 seconds in
  // software.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--pid-file") && i + 1 < argc) {
      pidFile = argv[++i];
    } else if (!std::strcmp(argv[i], "--software")) {
      software = true;
    } else {
      seconds = std::atof(argv[i]);
    }
  }

  eng::SdlHostOptions options;
  options.title = "Crossrace idle probe";
  options.softwareRenderer = software;
  options.maxSeconds = seconds;
  int rc = 0;
  {
    // The enclosing block ends the host's life before SDL_Quit, so its destructor does not run
    // after SDL has been shut down.
    eng::SdlHost host(options);
    if (!host.ok()) {
      std::fprintf(stderr, "no window: %s\n", host.error().c_str());
      return 1;
    }
    eng::SdlPlatform::Options platformOptions;
    platformOptions.assetDir = crossrace::bench::pictureFolder(CROSSRACE_ASSET_DIR);
    platformOptions.audio = false;
    eng::Engine::Options engineOptions;
    engineOptions.platform = host.makePlatform(std::move(platformOptions));
    eng::Engine& engine = eng::Engine::create(std::move(engineOptions));
    engine.director().setFrameSize(static_cast<float>(host.surfaceWidth()),
                                   static_cast<float>(host.surfaceHeight()));
    auto scene = std::make_shared<eng::Scene>();
    auto background = eng::Sprite::create("BlackA.jpg");
    background->setPosition({240, 400});
    scene->addChild(background);
    auto board = eng::Sprite::create("Board6.jpg");
    board->setPosition({240, 440});
    scene->addChild(board);
    auto label = eng::Label::create("Player 1 Turn", "Arial", 22);
    label->setPosition({240, 190});
    scene->addChild(label);
    engine.director().runWithScene(scene);

    // Written once the scene is in place, so a script that waits for the file starts measuring
    // after the set-up. The temporary stream is flushed and closed at the end of this statement,
    // before run() takes over.
    if (!pidFile.empty()) std::ofstream(pidFile) << ::getpid() << "\n";
    auto stats = host.run();
    std::printf("idle probe: %.2f s, %llu loop turns, %llu frames drawn, renderer %s%s\n",
                stats.seconds, static_cast<unsigned long long>(stats.loops),
                static_cast<unsigned long long>(stats.framesDrawn),
                host.software() ? "software" : "accelerated", host.vsync() ? " with vsync" : "");
    // A run that drew nothing has measured no scene; 2 keeps it apart from the 1 for a missing
    // window.
    if (stats.framesDrawn == 0) rc = 2;
    // The engine was given a platform made by the host, so it goes while the host still exists.
    eng::Engine::destroy();
  }
  SDL_Quit();
  return rc;
}
