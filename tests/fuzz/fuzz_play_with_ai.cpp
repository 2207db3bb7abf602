// The match against the computer ("DataA"), from arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace crossrace;
  static const fuzz::MatchFormat kFormat{kPlayWithAIFileName, true,           parsePlayWithAI,
                                         formatPlayWithAI,    readPlayWithAI, &GameStore::ai};
  fuzz::fuzzMatch(kFormat, data, size);

  // The two match files differ only by the game-over line, the fourth.
  if (const auto match =
          parsePlayWithAI(std::string_view(reinterpret_cast<const char*>(data), size))) {
    std::string text = formatPlayWithAI(*match, fuzz::kWindow);
    std::size_t start = 0;
    for (int line = 0; line < 3; ++line) start = text.find('\n', start) + 1;
    text.erase(start, text.find('\n', start) + 1 - start);
    FUZZ_CHECK(text == formatMultiAuto(*match, fuzz::kWindow));
  }
  return 0;
}
