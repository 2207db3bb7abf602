// Writes the seed corpus of the store's fuzz targets: real saves made by the
// formatters, a few valid texts written the way other writers might (CRLF,
// spaces, signs, trailing bytes) and a few damaged ones. The output is
// committed; rerun after a format change:
//   make_seed_corpus <corpus folder>   (the folder holding settings/, ...)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_store.h"

namespace {

using namespace crossrace;
namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Replaces the n-th line (from 0) of a text.
std::string replaceLine(const std::string& text, int n, const std::string& line) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + line + text.substr(text.find('\n', start));
}

MatchState emptyMatch(int players) {
  MatchState m;
  m.numPlayers = players;
  resetToEmptyMatch(m);
  return m;
}

// Part way through: some tokens out on the track, one colour home.
MatchState midMatch(int players) {
  MatchState m = emptyMatch(players);
  m.currentPlayer = 3;
  m.finished = 1;
  m.colours[0].progress = {57, 57, 57, 57};
  m.colours[0].done = true;
  m.colours[1].progress = {12, 0, 33, 51};
  m.colours[2].progress = {1, 6, 0, 0};
  return m;
}

// The text of a save of `m`, but with every token out of its yard drawn
// somewhere else than on its square, as a save in the middle of a move may
// once have found it: the reader lets such points go.
std::string withStrayPoints(std::string text, const MatchState& m, WindowSize size,
                            bool withGameOver) {
  const int first = withGameOver ? 24 : 23;
  for (std::size_t c = 0; c < m.colours.size(); ++c) {
    for (std::size_t t = 0; t < kTokens; ++t) {
      const int p = m.colours[c].progress[t];
      if (p == 0) continue;
      const float x = size.width * 0.0625f * static_cast<float>(1 + p % 15);
      const float y = size.height * 0.05f * static_cast<float>(3 + p % 11);
      char line[2][64];
      std::snprintf(line[0], sizeof line[0], "%f", static_cast<double>(x));
      std::snprintf(line[1], sizeof line[1], "%f", static_cast<double>(y));
      const int at = first + static_cast<int>(8 * c + 2 * t);
      text = replaceLine(replaceLine(text, at, line[0]), at + 1, line[1]);
    }
  }
  return text;
}

Files matchFiles(bool withGameOver) {
  const auto format = [withGameOver](const MatchState& m, WindowSize size) {
    const std::string text = withGameOver ? formatPlayWithAI(m, size) : formatMultiAuto(m, size);
    return withStrayPoints(text, m, size, withGameOver);
  };
  const WindowSize design{480.0f, 800.0f};
  const WindowSize large{720.0f, 1280.0f};
  MatchState twoPlayer = midMatch(2);
  twoPlayer.currentPlayer = 2;
  MatchState over = midMatch(4);
  over.finished = 3;
  over.isGameOver = withGameOver;
  const std::string mid = format(midMatch(4), design);
  const std::size_t gameOverLine = 3;
  const std::size_t firstLocation = withGameOver ? 24 : 23;
  return {
      {"empty_480x800", format(emptyMatch(4), design)},
      {"none_chosen_480x800", format(emptyMatch(0), design)},
      {"mid_4p_480x800", mid},
      {"mid_2p_480x800", format(twoPlayer, design)},
      {"mid_3p_720x1280", format(midMatch(3), large)},
      {"over_720x1280", format(over, large)},
      // Valid, written differently.
      {"crlf", replaceAll(mid, "\n", "\r\n")},
      {"one_line", replaceAll(mid, "\n", " ")},
      {"signs_and_exponents",
       replaceLine(replaceLine(mid, 0, "+4"), static_cast<int>(firstLocation), "7.1e1")},
      {"trailing_bytes", mid + "garbage 12 \x01\xff"},
      // Damaged.
      {"cut_mid_value", mid.substr(0, mid.size() - 5)},
      {"no_final_newline", mid.substr(0, mid.size() - 1)},
      {"cut_half", mid.substr(0, mid.size() / 2)},
      {"nan_location", replaceLine(mid, static_cast<int>(firstLocation), "nan")},
      {"inf_location", replaceLine(mid, static_cast<int>(firstLocation) + 1, "-inf")},
      {"float_out_of_range", replaceLine(mid, static_cast<int>(firstLocation), "1e39")},
      {"score_58", replaceLine(mid, static_cast<int>(gameOverLine) + (withGameOver ? 1 : 0), "58")},
      {"one_player", replaceLine(mid, 0, "1")},
      {"player_5", replaceLine(mid, 1, "5")},
      {"int_overflow", replaceLine(mid, 2, "2147483648")},
      {"hex_value", replaceLine(mid, 1, "0x2")},
      {"double_sign", replaceLine(mid, 1, "+-2")},
      {"nul_in_value", replaceLine(mid, 2, std::string("1\0", 2))},
      {"empty", ""},
  };
}

Files settingsFiles() {
  Settings defaults;
  Settings quiet;
  quiet.currentBoard = 1;
  quiet.vibrateOption = false;
  quiet.diceRollSound = false;
  quiet.tokenMoveSound = false;
  quiet.tokenCutSound = false;
  Settings music;
  music.currentBoard = 4;
  music.pianoMusic = true;
  const std::string text = formatSettings(defaults);
  return {
      {"defaults", text},
      {"quiet_board_1", formatSettings(quiet)},
      {"music_board_4", formatSettings(music)},
      {"crlf", replaceAll(text, "\n", "\r\n")},
      {"flags_as_numbers", "6\n2\n-1\n1\n+1\n0\n"},
      {"board_out_of_use", "-2147483648\n1\n1\n1\n1\n1\n"},
      {"trailing_bytes", text + std::string("7\n\0\xfe", 4)},
      {"no_final_newline", text.substr(0, text.size() - 1)},
      {"five_lines", "6\n1\n0\n1\n1\n"},
      {"float_value", "6.0\n1\n0\n1\n1\n1\n"},
      {"int_overflow", "2147483648\n1\n0\n1\n1\n1\n"},
      {"letters", "six\n1\n0\n1\n1\n1\n"},
      {"empty", ""},
  };
}

bool writeAll(const fs::path& dir, const Files& files) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const auto& [name, text] : files) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const bool ok = writeAll(root / "fuzz_settings", settingsFiles()) &&
                  writeAll(root / "fuzz_play_with_ai", matchFiles(true)) &&
                  writeAll(root / "fuzz_multi_auto", matchFiles(false));
  return ok ? 0 : 1;
}
