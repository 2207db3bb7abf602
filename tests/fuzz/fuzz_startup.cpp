// A whole start-up from three arbitrary files, then both matches opened and
// played for a few seconds of game time. The input is the three file texts
// separated by NUL bytes ("DataS\0DataA\0DataB"); a missing part leaves that
// file out. Nothing may crash, leak or touch freed memory, whatever the files
// hold.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_app.h"
#include "app/game_store.h"
#include "engine/engine.h"
#include "engine/headless/headless_platform.h"
#include "host/host_entry.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void writeFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Plays a little: a tap on the roll button's place, a shake, taps on every
// yard slot and on the entry squares, and time passing between them.
void playFor(double seconds) {
  eng::Director& director = eng::Engine::get().director();
  const eng::Point taps[] = {{85, 605}, {71, 555}, {120, 555}, {71, 506}, {120, 506}, {176, 612}};
  for (double t = 0; t < seconds; t += 0.5) {
    for (const auto& p : taps) {
      director.touchBegan(p);
      director.touchEnded(p);
    }
    director.acceleration(0, 0, -1);
    director.acceleration(2.5, 0, -1);
    director.advance(0.5);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = crossrace::fuzz::scratchFolder();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* names[] = {"DataS", "DataA", "DataB"};
  for (const char* name : names) std::filesystem::remove(dir / name);
  for (const char* name : names) {
    if (input.empty()) break;
    auto cut = input.find('\0');
    writeFile(dir / name, input.substr(0, cut));
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  }

  eng::Engine::Options options;
  options.platform = std::make_unique<eng::HeadlessPlatform>(CROSSRACE_ASSET_DIR);
  options.random = std::make_unique<eng::SeededRandom>(size);
  options.dataDir = dir;
  eng::Engine::create(std::move(options));
  crossrace::host::surfaceCreated(480, 800);
  using crossrace::Mode;
  crossrace::GameApp& app = *crossrace::GameApp::sharedApp();
  // Whatever the start-up took agrees with itself.
  FUZZ_CHECK(crossrace::findContradiction(app.match(Mode::Computer), Mode::Computer) ==
             crossrace::MatchContradiction::None);
  FUZZ_CHECK(crossrace::findContradiction(app.match(Mode::PassAndPlay), Mode::PassAndPlay) ==
             crossrace::MatchContradiction::None);

  // Open each match as the title screen would: a stored match resumes, no
  // match asks for a number, which starts a fresh one.
  if (app.match(Mode::Computer).numPlayers == 0) {
    app.match(Mode::Computer).numPlayers = 4;
    app.saveMatch(Mode::Computer);
  }
  app.startMatch(Mode::Computer);
  playFor(4.0);
  app.navigate({crossrace::Navigation::To::Title});
  if (app.match(Mode::PassAndPlay).numPlayers == 0) {
    app.match(Mode::PassAndPlay).numPlayers = 3;
    app.saveMatch(Mode::PassAndPlay);
  }
  app.startMatch(Mode::PassAndPlay);
  playFor(4.0);
  app.navigate({crossrace::Navigation::To::Title});
  eng::Engine::destroy();
  return 0;
}
