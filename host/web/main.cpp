// The page: the game in a browser, on the web backend.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/web/web_host.h"
#include "engine/web/web_platform.h"
#include "host/desktop_options.h"
#include "host/host_entry.h"

namespace {

// The surface the game lays itself out for; the page shows it scaled to the
// browser's window, as the desktop window does.
constexpr int kSurfaceWidth = 480;
constexpr int kSurfaceHeight = 800;

// "--seed N" from the page (its ?seed=N, for reproducible tests): digits
// only, at most 19 of them so any value fits 64 bits.
std::optional<std::uint64_t> seedArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--seed") continue;
    std::string_view digits(argv[i + 1]);
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
  }
  return std::nullopt;
}

// The game's only link is its companion's store page, written for the
// phone's store app; the desktop's web form of it is the only address the
// page ever opens.
bool openStoreLink(const std::string& url) {
  static constexpr std::string_view kStoreScheme = "market://details?id=";
  if (url.rfind(kStoreScheme, 0) != 0) return false;
  std::string link = crossrace::host::desktopStoreLink(url);
  return !link.empty() && eng::web::openLink(link);
}

std::optional<std::uint64_t> g_seed;

void start() {
  eng::WebPlatform::Options platformOptions;
  platformOptions.assetDir = "/assets";
  platformOptions.openUrl = openStoreLink;

  eng::Engine::Options engineOptions;
  engineOptions.platform = std::make_unique<eng::WebPlatform>(std::move(platformOptions));
  // Without a seed the engine seeds itself from the browser's random source.
  if (g_seed) engineOptions.random = std::make_unique<eng::SeededRandom>(*g_seed);
  engineOptions.dataDir = "/data";
  eng::Engine::create(std::move(engineOptions));

  eng::web::PageCallbacks callbacks;
  callbacks.onPause = [] { crossrace::host::pause(); };
  callbacks.onResume = [] { crossrace::host::resume(); };
  // The canvas size is known before the first frame; the game itself is laid
  // out for its fixed surface.
  eng::web::runPage(std::move(callbacks));
  crossrace::host::surfaceCreated(kSurfaceWidth, kSurfaceHeight);
}

}  // namespace

int main(int argc, char** argv) {
  g_seed = seedArgument(argc, argv);
  eng::web::PageOptions options;
  options.dataDir = "/data";
  options.assetDir = "/assets";
  options.fontFile = "/fonts/page-font.ttf";
  // The game starts once the page has its saved files and font; main returns
  // at once and the page keeps the program alive.
  eng::web::preparePage(options, start);
  return 0;
}
