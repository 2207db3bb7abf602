// The desktop program: the game in a window, on the SDL backend.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl/open_url.h"
#include "engine/sdl/sdl_window.h"
#include "host/desktop_options.h"
#include "host/host_entry.h"

namespace {

// Pictures and sounds: $CROSSRACE_ASSETS, else the installed copy beside the
// program (../share/crossrace/assets), else the source tree it was built from.
std::filesystem::path assetDir(const char* argv0) {
  if (const char* env = std::getenv("CROSSRACE_ASSETS"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  auto installed = exe.parent_path().parent_path() / "share" / "crossrace" / "assets";
  if (std::filesystem::exists(installed / "manifest.txt", ec)) return installed;
  return CROSSRACE_ASSET_DIR;
}

// The window's icon: one of the sizes made for the desktop's menus, kept with
// the pictures so that the source tree and an installed copy both have it.
std::filesystem::path windowIcon(const std::filesystem::path& assets) {
  return assets / "icons" / "hicolor" / "64x64" / "apps" / "crossrace.png";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = crossrace::host::parseDesktopOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "crossrace: %s\n%s", parsed.error.c_str(),
                 crossrace::host::desktopUsage().c_str());
    return 2;
  }
  const auto& options = parsed.options;
  if (options.help) {
    std::fputs(crossrace::host::desktopUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("crossrace %s\n", CROSSRACE_VERSION);
    return 0;
  }

  const std::filesystem::path assets = assetDir(argv[0]);
  eng::SdlHostOptions hostOptions;
  hostOptions.iconFile = windowIcon(assets);
  hostOptions.width = options.width;
  hostOptions.height = options.height;
#ifdef CROSSRACE_DESKTOP_PROBES
  // Only in crossrace_desktop_probes, this program built for the start-up
  // figures and the install test: the loop ends after CROSSRACE_MAX_FRAMES
  // frames.
  if (const char* frames = std::getenv("CROSSRACE_MAX_FRAMES")) {
    hostOptions.maxFrames = std::strtoull(frames, nullptr, 10);
  }
#endif
  eng::SdlHost window(hostOptions);
  if (!window.ok()) {
    std::fprintf(stderr, "crossrace: cannot open a window: %s\n", window.error().c_str());
    return 1;
  }

  eng::SdlPlatform::Options platformOptions;
  platformOptions.assetDir = assets;
  platformOptions.openUrl = [](const std::string& url) {
    return eng::sdlOpenUrl(crossrace::host::desktopStoreLink(url));
  };

  eng::Engine::Options engineOptions;
  engineOptions.platform = window.makePlatform(platformOptions);
  if (options.seed) engineOptions.random = std::make_unique<eng::SeededRandom>(*options.seed);
  engineOptions.dataDir =
      crossrace::host::resolveDataDir(options.dataDir, std::getenv("CROSSRACE_DATA_DIR"),
                                      std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  eng::Engine::create(std::move(engineOptions));

  crossrace::host::surfaceCreated(window.surfaceWidth(), window.surfaceHeight());

  eng::SdlHostCallbacks callbacks;
  // The window stays in sight when it loses the focus: it says it is paused.
  callbacks.onPause = [] { crossrace::host::pauseInSight(); };
  callbacks.onResume = [] { crossrace::host::resume(); };
  callbacks.onSurfaceRestored = [&window] {
    crossrace::host::surfaceCreated(window.surfaceWidth(), window.surfaceHeight());
  };
  window.run(callbacks);
#ifdef CROSSRACE_DESKTOP_PROBES
  // The monotonic clock as the loop ends when CROSSRACE_PRINT_LOOP_END is
  // set: with CROSSRACE_MAX_FRAMES=1, just after the first frame was shown.
  // CROSSRACE_SCREENSHOT names a file for the last frame.
  if (std::getenv("CROSSRACE_PRINT_LOOP_END")) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("loop end: monotonic %lld ns\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
  }
  if (const char* shot = std::getenv("CROSSRACE_SCREENSHOT"); shot && *shot) {
    window.saveScreenshot(shot);
  }
#endif
  eng::Engine::destroy();
  return 0;
}
