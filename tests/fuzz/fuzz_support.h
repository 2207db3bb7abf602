#pragma once

// Shared pieces of the store's fuzz targets: a check that aborts (so libFuzzer
// records the input), a scratch data folder that lives for the whole run, and
// the record checks every reader must pass.

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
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

inline bool onSixDecimalGrid(float a, float b) {
  // "%f" keeps six decimals: a coordinate read back from its own text is off
  // by at most half a millionth plus one rounding to float. From 16 on a
  // float's spacing is wider than a millionth, and the text is exact.
  if (std::fabs(a) >= 16.0f) return a == b;
  return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= 1e-6;
}

inline void checkMatchRanges(const MatchState& m) {
  FUZZ_CHECK(m.numPlayers == 0 || (m.numPlayers >= 2 && m.numPlayers <= 4));
  FUZZ_CHECK(m.currentPlayer >= 1 && m.currentPlayer <= 4);
  FUZZ_CHECK(m.finished >= 0 && m.finished <= 3);
  for (const ColourState& c : m.colours) {
    for (int32_t s : c.progress) FUZZ_CHECK(s >= 0 && s <= 57);
    for (const BoardPoint& p : c.location) {
      FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    }
  }
}

// What format(parse(x)) may change: only coordinates, and only below the
// sixth decimal.
inline void checkMatchNear(const MatchState& a, const MatchState& b) {
  FUZZ_CHECK(a.numPlayers == b.numPlayers && a.currentPlayer == b.currentPlayer &&
             a.finished == b.finished && a.isGameOver == b.isGameOver);
  for (std::size_t c = 0; c < a.colours.size(); ++c) {
    FUZZ_CHECK(a.colours[c].progress == b.colours[c].progress);
    FUZZ_CHECK(a.colours[c].done == b.colours[c].done);
    for (std::size_t t = 0; t < a.colours[c].location.size(); ++t) {
      FUZZ_CHECK(onSixDecimalGrid(a.colours[c].location[t].x, b.colours[c].location[t].x));
      FUZZ_CHECK(onSixDecimalGrid(a.colours[c].location[t].y, b.colours[c].location[t].y));
    }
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
