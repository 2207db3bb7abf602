#pragma once

// The body shared by the two match targets: "DataA" (with the game-over line)
// and "DataB" (without it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/game_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace crossrace::fuzz {

// The window of the store the fuzzed files are read into and written from.
inline constexpr WindowSize kWindow{480.0f, 800.0f};

struct MatchFormat {
  const char* fileName;
  bool withGameOver;
  std::optional<MatchState> (*parse)(std::string_view);
  std::string (*format)(const MatchState&, WindowSize);
  bool (*read)(const std::filesystem::path&, GameStore&);
  MatchState GameStore::*slot;
};

// A match the reader takes holds the invariants a running match is checked
// against from its first moment, and the game's save of it is taken back as
// the same match: an accepted file never leads to a refused one.
inline void checkTakenMatch(const MatchFormat& f, const MatchState& m, Mode mode) {
  FUZZ_CHECK(plays(m.numPlayers, m.currentPlayer));
  int done = 0;
  for (int player = Blue; player <= Red; ++player) {
    const ColourState& c = m.colour(player);
    if (!plays(m.numPlayers, player)) FUZZ_CHECK(!c.done && allInYard(c.progress));
    FUZZ_CHECK(c.done == allHome(c.progress));
    done += c.done ? 1 : 0;
  }
  FUZZ_CHECK(m.finished == done);
  if (mode == Mode::Computer) FUZZ_CHECK(m.isGameOver == m.colour(Blue).done);
  FUZZ_CHECK(findContradiction(m, mode) == MatchContradiction::None);
  FUZZ_CHECK(settleReadMatch(m, mode) == m);
  const std::string saved = f.format(m, kWindow);
  std::optional<MatchState> again = f.parse(saved);
  FUZZ_CHECK(again.has_value());
  if (!f.withGameOver) again->isGameOver = m.isGameOver;
  const std::optional<MatchState> retaken = settleReadMatch(*again, mode);
  FUZZ_CHECK(retaken.has_value());
  FUZZ_CHECK(*retaken == m);
  FUZZ_CHECK(f.format(*retaken, kWindow) == saved);
}

inline void fuzzMatch(const MatchFormat& f, const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<MatchState> parsed = f.parse(input);

  // The file path gives the same answer, and a refused file changes nothing.
  // The pass-and-play reader keeps the store's game-over flag, so the store
  // starts with one the text cannot have given.
  const std::filesystem::path& dir = scratchFolder();
  writeInput(dir / f.fileName, input);
  GameStore before = startupStore(kWindow);
  before.settings.currentBoard = 3;
  (before.*f.slot).numPlayers = 3;
  (before.*f.slot).isGameOver = size % 2 == 1;
  GameStore store = before;
  const bool read = f.read(dir, store);
  // The file reader takes what the parser reads once its values agree.
  const Mode mode = f.withGameOver ? Mode::Computer : Mode::PassAndPlay;
  std::optional<MatchState> taken;
  if (parsed) {
    MatchState match = *parsed;
    if (!f.withGameOver) match.isGameOver = (before.*f.slot).isGameOver;
    taken = settleReadMatch(match, mode);
  }
  FUZZ_CHECK(read == taken.has_value());
  GameStore expected = before;
  if (taken) expected.*f.slot = *taken;
  FUZZ_CHECK(store == expected);
  if (taken) checkTakenMatch(f, *taken, mode);

  if (!parsed) return;
  checkMatchRanges(*parsed);
  if (!f.withGameOver) FUZZ_CHECK(!parsed->isGameOver);

  // format(parse(x)) is a fixed point: it parses back to the same values
  // and formats to the very same text.
  const std::string text = f.format(*parsed, kWindow);
  FUZZ_CHECK(!text.empty() && text.back() == '\n');
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  FUZZ_CHECK(lines == (f.withGameOver ? 56u : 55u));
  const std::optional<MatchState> again = f.parse(text);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *parsed);
  FUZZ_CHECK(f.format(*again, kWindow) == text);

  // A text with a value missing is refused; one that ends inside its last
  // value is read (a file need not end in a line feed), and without only the
  // final line feed it reads the same values.
  // A last value cut right after its minus sign is no number at all.
  const std::size_t last = lastValueStart(text);
  const std::size_t firstDigit = last + (text[last] == '-' ? 1 : 0);
  for (std::size_t which = 0; which < 4; ++which) {
    const std::size_t cut = cutPoint(input, which, text.size());
    FUZZ_CHECK(f.parse(std::string_view(text).substr(0, cut)).has_value() == (cut > firstDigit));
  }
  FUZZ_CHECK(f.parse(std::string_view(text).substr(0, text.size() - 1)) == again);

  // Whatever follows the last value is ignored, and any whitespace may stand
  // between values.
  FUZZ_CHECK(f.parse(text + std::string(input)) == again);
  static constexpr char kSpaces[] = {' ', '\t', '\r', '\v', '\f'};
  std::string spaced;
  for (char c : text) {
    if (c == '\n' && size % 6 == 5) {
      spaced += "\r\n";
    } else {
      spaced += c == '\n' ? kSpaces[size % 6 % 5] : c;
    }
  }
  FUZZ_CHECK(f.parse(spaced) == again);
}

}  // namespace crossrace::fuzz
