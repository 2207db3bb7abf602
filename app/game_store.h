#pragma once

// The game store: settings, navigation flags and one saved match per mode,
// plus the small text files that keep them across runs.
//
// Saved files (all in the data directory handed to the file functions):
//   "DataS"  6 lines: board, vibrate, music, dice sound, step sound, cut sound.
//   one file per choice setting (shell/choice_settings.h, "DataSpeed" for
//            the match speed): 1 line, the word of the choice. A file that
//            holds anything else is refused like a damaged "DataS", and the
//            store keeps the setting's default.
//   "DataA" 56 lines: players, current player, finished count, game over,
//                     then per colour (Blue, Yellow, Green, Red) four scores
//                     and the done flag, then per colour four points x, y:
//                     where the match screen of the store's window size
//                     draws each token at rest, the point of its progress.
//                     A reader checks that the points are there and are
//                     numbers, and lets them go: a restore places every
//                     token by its progress.
//   "DataB" 55 lines: the same as "DataA" without the game-over line.
// Whole numbers are written "%d\n", points as two "%f\n" lines (x first),
// booleans as 0 or 1.
//
// Reading rule. The files are read value by value: any whitespace between
// values is accepted. Every value must be a whole
// token that is entirely a number: an int32 in decimal with an optional sign,
// or a finite float (no nan, no inf, nothing out of float range). The last
// value may end the file without a line feed after it (editors often save
// so); a file with a value missing is refused. Anything after the last value
// is ignored. Only the first mebibyte of a file is read, and a value that
// runs past it counts as missing. Anything that is not a regular file (a
// directory, a FIFO, a device) in place of a file counts as missing.
// A file is also refused when it holds a value the game cannot use: a player
// count other than 0, 2, 3 or 4, a current player outside 1..4, a finished
// count outside 0..3 or a score outside 0..57. The board number is taken as it
// stands, and a boolean is true for 1 and false for any other number. A
// refused file is treated exactly like a missing one: the reader returns
// false, the store keeps what it had and the file is left on disk. Parsing
// goes into a scratch record that is committed only once the whole file has
// passed.
//
// Agreement rule. The file readers also refuse a match whose values, each in
// its range, contradict each other (see settleReadMatch): a game that took
// one would play into a state no rule allows and could write a file it then
// refuses, losing the match. The text parsers alone do not apply this rule,
// so the format can be tested field by field.
//
// Writing rule. A file is written to a temporary file next to it, synced and
// renamed over the old one, so a failed or interrupted save leaves the old
// file whole. The data directory is created (mode 0700) on the first save.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rules/match_state.h"
#include "shell/choice_settings.h"

namespace crossrace {

// File names inside the data directory.
inline constexpr const char* kSettingsFileName = "DataS";
inline constexpr const char* kPlayWithAIFileName = "DataA";
inline constexpr const char* kMultiAutoFileName = "DataB";

// Everything "DataS" holds; the initialisers are the start-up defaults.
struct Settings {
  int32_t currentBoard = 6;
  bool vibrateOption = true;
  bool pianoMusic = false;
  bool diceRollSound = true;
  bool tokenMoveSound = true;
  bool tokenCutSound = true;
  friend bool operator==(const Settings&, const Settings&) = default;
};

struct WindowSize {
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct GameStore {
  Settings settings;
  // By Choice: the index of each choice setting's word; 0, the first word,
  // is its default.
  std::array<int, kChoiceCount> choices{};
  int32_t vibrateDuration = 750;  // milliseconds
  bool fromMain = true;
  // The match the number-of-players or board screen was opened for; none
  // outside them. Kept for this run only: no file holds it.
  std::optional<Mode> fromPlayOption;
  WindowSize winSize;  // the window the game is laid out for: the saved points are drawn in it
  // The two saved matches: what a save keeps of the match model (numPlayers
  // 0 while a mode has no match yet), the turn under way always cleared.
  MatchState ai;         // match against the computer ("DataA")
  MatchState multiAuto;  // pass-and-play match ("DataB")
  friend bool operator==(const GameStore&, const GameStore&) = default;
};

// Turns a match into the empty match: current player 1, nobody finished, not
// over, every progress 0 (every token in its yard) and every done flag false.
// The number of players is left as it is.
void resetToEmptyMatch(MatchState& match);

// The store as the game starts it before any file is read: the default
// settings and flags, and both matches empty with 0 players.
GameStore startupStore(WindowSize size);

// Exact file text. The match texts hold the points of the tokens for a
// window of `size` (see "DataA" above).
std::string formatSettings(const Settings& settings);
std::string formatPlayWithAI(const MatchState& match, WindowSize size);  // "DataA", with game over
std::string formatMultiAuto(const MatchState& match, WindowSize size);   // "DataB", without it

// Parsing under the reading rule above; nullopt for a refused text. The
// pass-and-play text has no game-over line, so its result has isGameOver
// false (readMultiAuto keeps the store's own flag).
std::optional<Settings> parseSettings(std::string_view text);
// A choice setting's file: its word and a line feed; and back, the word
// with any whitespace around it, or nullopt for anything else.
std::string formatChoice(const ChoiceSetting& setting, int choice);
std::optional<int> parseChoice(const ChoiceSetting& setting, std::string_view text);
std::optional<MatchState> parsePlayWithAI(std::string_view text);
std::optional<MatchState> parseMultiAuto(std::string_view text);

// Values of a read match that must agree and do not.
enum class MatchContradiction {
  None,
  AbsentColourInPlay,  // a colour that does not take part has a token out or is done
  DoneShortOfHome,     // a colour marked done has a token short of home
  FinishedCount,       // the finished count is not the number of colours done
  TooManyFinished,     // every colour of the match done: it ends one colour earlier
  GameOverFlag,        // computer match: game over and Blue's done flag disagree
};

// The first contradiction in `match` read for `mode`, or None. The game-over
// flag is checked in the computer match only (the pass-and-play file has
// none). A player count of 0 (no match yet) counts every colour as taking
// part. Some disagreements are the game's own and allowed: the colour to move
// may be one that has just finished (a save in the pause after its place is
// shown); tokens of two colours may share a square (a save before the
// capture check).
MatchContradiction findContradiction(const MatchState& match, Mode mode);

// The match as the readers take it. Two disagreements are made consistent
// first:
//   - a colour that takes part with every token home but not done (a save
//     between the last step of its move and the finishing test) finishes as
//     the game was about to finish it: done, one more finished and, for the
//     human of the computer match, game over. A restore never runs that
//     test, so read as it stands the colour would never be placed, and two
//     such colours make a match that cannot end;
//   - a current player that does not take part (the game never writes one)
//     hands the turn to the next colour in turn order that takes part and has
//     not finished.
// Then any contradiction refuses the match (nullopt). Every other match the
// game itself saves comes back unchanged.
std::optional<MatchState> settleReadMatch(MatchState match, Mode mode);

// File operations on the data directory. Readers return false, and change
// nothing, when the file cannot be opened or is refused (the match readers
// also by the agreement rule). Writers return false
// when the file cannot be written; the store is never changed by a write.
bool readSettings(const std::filesystem::path& dir, GameStore& store);
bool saveSettings(const std::filesystem::path& dir, const GameStore& store);
bool readChoice(const std::filesystem::path& dir, Choice which, GameStore& store);
bool saveChoice(const std::filesystem::path& dir, Choice which, const GameStore& store);
bool readPlayWithAI(const std::filesystem::path& dir, GameStore& store);
bool savePlayWithAI(const std::filesystem::path& dir, const GameStore& store);
bool readMultiAuto(const std::filesystem::path& dir, GameStore& store);
bool saveMultiAuto(const std::filesystem::path& dir, const GameStore& store);

}  // namespace crossrace
