#include "app/game_store.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "app/atomic_file.h"
#include "app/decimal_text.h"
#include "rules/board_geometry.h"
#include "rules/turns.h"

namespace crossrace {
namespace {

namespace fs = std::filesystem;

// A valid file is a few kilobytes; reading stops here so a stray huge file
// cannot exhaust memory. Every value must lie inside this prefix.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

constexpr int32_t kMaxFinished = 3;

// --- writing ---------------------------------------------------------------

void appendInt(std::string& out, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
  out.push_back('\n');
}

void appendBool(std::string& out, bool value) {
  appendInt(out, value ? 1 : 0);
}

// Same text as printf("%f\n"), but independent of the process locale.
void appendFloat(std::string& out, float value) {
  appendFixed(out, value, 6);
  out.push_back('\n');
}

// The points are where the match screen of this window size draws each
// token at rest: the point of its progress. A reader never takes them back
// (a restore places tokens by progress), but the lines stay, in the order
// they always had.
std::string formatMatch(const MatchState& match, bool withGameOver, WindowSize size) {
  std::string out;
  out.reserve(1024);
  appendInt(out, match.numPlayers);
  appendInt(out, match.currentPlayer);
  appendInt(out, match.finished);
  if (withGameOver) appendBool(out, match.isGameOver);
  for (const ColourState& colour : match.colours) {
    for (int progress : colour.progress) appendInt(out, progress);
    appendBool(out, colour.done);
  }
  const BoardGeometry geo(size.width, size.height);
  for (int player = Blue; player <= Red; ++player) {
    for (const BoardPoint& p : geo.tokenPoints(player, match.colour(player).progress)) {
      appendFloat(out, p.x);
      appendFloat(out, p.y);
    }
  }
  return out;
}

// --- reading ---------------------------------------------------------------

// The whitespace that scanf skips in the C locale.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Hands out whitespace-separated values one at a time. Each read refuses a
// token that is not entirely a number. The last value may end the text: an
// editor often drops the final line feed, and our own saves are atomic, so a
// text that ends in a value is whole.
class ValueReader {
 public:
  explicit ValueReader(std::string_view text) : text_(text) {}

  bool integer(int32_t& out, int32_t lo, int32_t hi) {
    std::string_view token;
    if (!nextToken(token) || !stripPlus(token)) return false;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc{} || end != token.data() + token.size()) return false;
    if (value < lo || value > hi) return false;
    out = value;
    return true;
  }

  bool integer(int32_t& out) {
    return integer(out, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  }

  // Booleans were always read as a number compared with 1.
  bool flag(bool& out) {
    int32_t value = 0;
    if (!integer(value)) return false;
    out = value == 1;
    return true;
  }

  bool real(float& out) {
    std::string_view token;
    if (!nextToken(token) || !stripPlus(token)) return false;
    return parseFiniteFloat(token, out);
  }

 private:
  bool nextToken(std::string_view& token) {
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_])) ++pos_;
    if (pos_ == start) return false;  // missing
    token = text_.substr(start, pos_ - start);
    return true;
  }

  // from_chars takes no leading '+', which "%d" and "%f" accept; a '+' must be
  // followed by the number itself, not by another sign.
  static bool stripPlus(std::string_view& token) {
    if (token.front() != '+') return true;
    token.remove_prefix(1);
    return !token.empty() && (isDigit(token.front()) || token.front() == '.');
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<MatchState> parseMatch(std::string_view text, bool withGameOver) {
  ValueReader in(text);
  MatchState match;
  if (!in.integer(match.numPlayers, 0, 4) || match.numPlayers == 1) return std::nullopt;
  if (!in.integer(match.currentPlayer, 1, 4)) return std::nullopt;
  if (!in.integer(match.finished, 0, kMaxFinished)) return std::nullopt;
  if (withGameOver && !in.flag(match.isGameOver)) return std::nullopt;
  for (ColourState& colour : match.colours) {
    for (int& progress : colour.progress) {
      if (!in.integer(progress, 0, kHomeProgress)) return std::nullopt;
    }
    if (!in.flag(colour.done)) return std::nullopt;
  }
  // The drawn points: each must be there and be a number, and is then let
  // go, since the progress says where a token stands.
  for (int point = 0; point < kColours * kTokens; ++point) {
    float x = 0.0f;
    float y = 0.0f;
    if (!in.real(x) || !in.real(y)) return std::nullopt;
  }
  return match;
}

// The text of a saved file, or nullopt when it cannot be read. Only the
// first kMaxFileBytes count. When the file goes on beyond them, one more byte
// tells whether the value at the end of the prefix is whole; a value that
// runs past the limit is dropped with everything after the last whitespace.
std::optional<std::string> readStoreText(const fs::path& path) {
  auto text = readFilePrefix(path, kMaxFileBytes + 1);
  if (!text || text->size() <= kMaxFileBytes) return text;
  std::size_t keep = text->size();
  while (keep > 0 && !isSpace((*text)[keep - 1])) --keep;
  text->resize(keep);
  return text;
}

int playingColours(int numPlayers) {
  int count = 0;
  for (int player = Blue; player <= Red; ++player)
    if (plays(numPlayers, player)) ++count;
  return count;
}

}  // namespace

MatchContradiction findContradiction(const MatchState& match, Mode mode) {
  int done = 0;
  for (int player = Blue; player <= Red; ++player) {
    const ColourState& c = match.colour(player);
    if (!plays(match.numPlayers, player)) {
      if (c.done || !allInYard(c.progress)) return MatchContradiction::AbsentColourInPlay;
      continue;
    }
    if (c.done && !allHome(c.progress)) return MatchContradiction::DoneShortOfHome;
    if (c.done) ++done;
  }
  // Each finish gives the next place and marks its colour done at once, so
  // a count that differs means a place given twice or one skipped.
  if (match.finished != done) return MatchContradiction::FinishedCount;
  // The match ends when one colour is left racing.
  if (match.finished > playingColours(match.numPlayers) - 1)
    return MatchContradiction::TooManyFinished;
  // Against the computer the human's finish, and only it, ends the match.
  if (mode == Mode::Computer && match.isGameOver != match.colour(Blue).done)
    return MatchContradiction::GameOverFlag;
  return MatchContradiction::None;
}

std::optional<MatchState> settleReadMatch(MatchState match, Mode mode) {
  for (int player = Blue; player <= Red; ++player) {
    ColourState& c = match.colour(player);
    if (!plays(match.numPlayers, player) || c.done || !allHome(c.progress)) continue;
    c.done = true;
    ++match.finished;
    if (mode == Mode::Computer && player == Blue) match.isGameOver = true;
  }
  // A current colour that does not take part hands the turn on as the turn
  // order does.
  if (validPlayer(match.currentPlayer) && !plays(match.numPlayers, match.currentPlayer))
    match.currentPlayer = nextPlayer(match.numPlayers, match.currentPlayer, match.doneFlags());
  if (findContradiction(match, mode) != MatchContradiction::None) return std::nullopt;
  return match;
}

void resetToEmptyMatch(MatchState& match) {
  clearTurn(match);
  match.currentPlayer = 1;
  match.finished = 0;
  match.isGameOver = false;
  for (int player = Blue; player <= Red; ++player) {
    ColourState& colour = match.colour(player);
    colour.progress.fill(0);
    colour.done = false;
  }
}

GameStore startupStore(WindowSize size) {
  GameStore store;
  store.winSize = size;
  store.ai.numPlayers = 0;
  store.multiAuto.numPlayers = 0;
  resetToEmptyMatch(store.ai);
  resetToEmptyMatch(store.multiAuto);
  return store;
}

std::string formatSettings(const Settings& settings) {
  std::string out;
  appendInt(out, settings.currentBoard);
  appendBool(out, settings.vibrateOption);
  appendBool(out, settings.pianoMusic);
  appendBool(out, settings.diceRollSound);
  appendBool(out, settings.tokenMoveSound);
  appendBool(out, settings.tokenCutSound);
  return out;
}

std::string formatPlayWithAI(const MatchState& match, WindowSize size) {
  return formatMatch(match, true, size);
}

std::string formatMultiAuto(const MatchState& match, WindowSize size) {
  return formatMatch(match, false, size);
}

std::optional<Settings> parseSettings(std::string_view text) {
  ValueReader in(text);
  Settings settings;
  if (!in.integer(settings.currentBoard) || !in.flag(settings.vibrateOption) ||
      !in.flag(settings.pianoMusic) || !in.flag(settings.diceRollSound) ||
      !in.flag(settings.tokenMoveSound) || !in.flag(settings.tokenCutSound)) {
    return std::nullopt;
  }
  return settings;
}

std::string formatChoice(const ChoiceSetting& setting, int choice) {
  const bool known = choice >= 0 && static_cast<std::size_t>(choice) < setting.words.size();
  std::string out = setting.words[known ? static_cast<std::size_t>(choice) : 0];
  out.push_back('\n');
  return out;
}

std::optional<int> parseChoice(const ChoiceSetting& setting, std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  const int choice = choiceIndex(setting, text);
  if (choice < 0) return std::nullopt;
  return choice;
}

std::optional<MatchState> parsePlayWithAI(std::string_view text) {
  return parseMatch(text, true);
}

std::optional<MatchState> parseMultiAuto(std::string_view text) {
  return parseMatch(text, false);
}

bool readSettings(const fs::path& dir, GameStore& store) {
  const auto text = readStoreText(dir / kSettingsFileName);
  if (!text) return false;
  const auto settings = parseSettings(*text);
  if (!settings) return false;
  store.settings = *settings;
  return true;
}

bool saveSettings(const fs::path& dir, const GameStore& store) {
  return writeFileAtomically(dir / kSettingsFileName, formatSettings(store.settings));
}

bool readChoice(const fs::path& dir, Choice which, GameStore& store) {
  const ChoiceSetting& setting = choiceSetting(which);
  const auto text = readStoreText(dir / setting.fileName);
  if (!text) return false;
  const auto choice = parseChoice(setting, *text);
  if (!choice) return false;
  store.choices[static_cast<std::size_t>(which)] = *choice;
  return true;
}

bool saveChoice(const fs::path& dir, Choice which, const GameStore& store) {
  const ChoiceSetting& setting = choiceSetting(which);
  return writeFileAtomically(dir / setting.fileName,
                             formatChoice(setting, store.choices[static_cast<std::size_t>(which)]));
}

bool readPlayWithAI(const fs::path& dir, GameStore& store) {
  const auto text = readStoreText(dir / kPlayWithAIFileName);
  if (!text) return false;
  const auto parsed = parsePlayWithAI(*text);
  if (!parsed) return false;
  const auto match = settleReadMatch(*parsed, Mode::Computer);
  if (!match) return false;
  store.ai = *match;
  return true;
}

bool savePlayWithAI(const fs::path& dir, const GameStore& store) {
  return writeFileAtomically(dir / kPlayWithAIFileName, formatPlayWithAI(store.ai, store.winSize));
}

bool readMultiAuto(const fs::path& dir, GameStore& store) {
  const auto text = readStoreText(dir / kMultiAutoFileName);
  if (!text) return false;
  auto parsed = parseMultiAuto(*text);
  if (!parsed) return false;
  parsed->isGameOver = store.multiAuto.isGameOver;  // not in this file
  const auto match = settleReadMatch(*parsed, Mode::PassAndPlay);
  if (!match) return false;
  store.multiAuto = *match;
  return true;
}

bool saveMultiAuto(const fs::path& dir, const GameStore& store) {
  return writeFileAtomically(dir / kMultiAutoFileName,
                             formatMultiAuto(store.multiAuto, store.winSize));
}

}  // namespace crossrace
