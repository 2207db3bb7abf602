// The settings file ("DataS"), from arbitrary bytes.
//
// Besides the round trip, the parse is compared with a plain reference
// reader written from the reading rule with the C library's strtoll: six
// whitespace-separated tokens, each a whole decimal int32 with an optional
// sign, the last one perhaps ending the text; a flag is true only for 1.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/game_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace crossrace;

bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::optional<Settings> referenceParse(std::string_view text) {
  int32_t values[6] = {};
  std::size_t pos = 0;
  for (int32_t& value : values) {
    while (pos < text.size() && isCSpace(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !isCSpace(text[pos])) ++pos;
    if (pos == start) return std::nullopt;
    const std::string token(text.substr(start, pos - start));
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    if (errno != 0 || end != token.c_str() + token.size()) return std::nullopt;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    value = static_cast<int32_t>(v);
  }
  Settings s;
  s.currentBoard = values[0];
  s.vibrateOption = values[1] == 1;
  s.pianoMusic = values[2] == 1;
  s.diceRollSound = values[3] == 1;
  s.tokenMoveSound = values[4] == 1;
  s.tokenCutSound = values[5] == 1;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<Settings> parsed = parseSettings(input);
  FUZZ_CHECK(parsed == referenceParse(input));

  const std::filesystem::path& dir = fuzz::scratchFolder();
  fuzz::writeInput(dir / kSettingsFileName, input);
  GameStore before = startupStore({480.0f, 800.0f});
  before.settings.currentBoard = -77;
  before.settings.pianoMusic = true;
  before.ai.numPlayers = 2;
  GameStore store = before;
  FUZZ_CHECK(readSettings(dir, store) == parsed.has_value());
  GameStore expected = before;
  if (parsed) expected.settings = *parsed;
  FUZZ_CHECK(store == expected);

  if (!parsed) return 0;
  const std::string text = formatSettings(*parsed);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  FUZZ_CHECK(lines == 6 && text.back() == '\n');
  FUZZ_CHECK(parseSettings(text) == parsed);
  // The flags are written as 0 or 1 only.
  FUZZ_CHECK(text.substr(text.find('\n') + 1).find_first_not_of("01\n") == std::string::npos);
  const std::size_t last = fuzz::lastValueStart(text);
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    FUZZ_CHECK(parseSettings(std::string_view(text).substr(0, cut)).has_value() == (cut > last));
  }
  FUZZ_CHECK(parseSettings(std::string_view(text).substr(0, text.size() - 1)) == parsed);
  FUZZ_CHECK(parseSettings(text + std::string(input)) == parsed);
  return 0;
}
