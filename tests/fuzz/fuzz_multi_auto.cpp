// The pass-and-play match ("DataB"), from arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_match.h"

// Hands each input to the shared match check together with the name, parser, formatter, reader and
// store field of one match file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace crossrace;
  static const fuzz::MatchFormat kFormat{kMultiAutoFileName, false,         parseMultiAuto,
                                         formatMultiAuto,    readMultiAuto, &GameStore::multiAuto};
  fuzz::fuzzMatch(kFormat, data, size);
  return 0;
}
