#pragma once

// Shared pieces of the store's fuzz targets: a check that aborts (so libFuzzer
// records the input), a scratch data folder that lives for the whole run, and
// the record checks every reader must pass.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/game_store.h"

namespace crossrace::fuzz {

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

// One folder per process, made on first use and removed at exit; a file in it
// is overwritten by every input.
inline const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "crossrace-fuzz-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(templ.data()) != nullptr);
    static const std::filesystem::path made = templ;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return made;
  }();
  return dir;
}

inline void writeInput(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  FUZZ_CHECK(out.good());
}

inline void checkMatchRanges(const MatchState& m) {
  FUZZ_CHECK(m.numPlayers == 0 || (m.numPlayers >= 2 && m.numPlayers <= 4));
  FUZZ_CHECK(m.currentPlayer >= 1 && m.currentPlayer <= 4);
  FUZZ_CHECK(m.finished >= 0 && m.finished <= 3);
  for (const ColourState& c : m.colours) {
    for (int32_t s : c.progress) FUZZ_CHECK(s >= 0 && s <= 57);
  }
}

// Cut points into a text of n bytes taken from the input, so the fuzzer can
// steer them; the last byte is always among them.
inline std::size_t cutPoint(std::string_view input, std::size_t which, std::size_t n) {
  if (which == 0 || input.empty()) return n - 1;
  const auto b = static_cast<unsigned char>(input[(which * 7919) % input.size()]);
  return (static_cast<std::size_t>(b) * 131 + which * 17) % n;
}

// Where the last value of a formatted text (one value per line) begins. A
// prefix that stops at or before it lacks a value; a longer one holds every
// value, the last perhaps shortened.
inline std::size_t lastValueStart(std::string_view text) {
  if (text.size() < 2) return 0;
  const std::size_t feed = text.rfind('\n', text.size() - 2);
  return feed == std::string_view::npos ? 0 : feed + 1;
}

}  // namespace crossrace::fuzz
