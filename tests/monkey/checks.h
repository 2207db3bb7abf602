#pragma once

// What the monkey checks after every event, as plain functions of the running
// game, the store and the data folder. Each returns the first broken rule (a
// short name and the details) or nothing when the game is sound.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/game_store.h"
#include "engine/node.h"
#include "match/match_layer.h"
#include "tests/support/game_driver.h"

namespace crossrace::monkey {

enum class Screen {
  Title,
  PlayersComputer,
  PlayersPassAndPlay,
  Settings,
  BoardChoice,
  MatchComputer,
  MatchPassAndPlay,
};
inline constexpr int kScreens = 7;
const char* screenName(Screen screen);
// The screen shown, or nothing when no scene runs or the scene is not one of
// the game's screens.
std::optional<Screen> screenOf(testing::GameDriver& game);
// The running match layer of either mode, or nullptr.
MatchLayer* matchLayer(testing::GameDriver& game);

struct Failure {
  std::string check;
  std::string detail;
};
using Verdict = std::optional<Failure>;

const char* colourName(int player);
// The current colour is a human whose roll button is shown and enabled while
// the layer accepts a roll.
bool rollAvailable(const MatchLayer& layer);
// Tokens of the colour that a touch on their centre would move, through the
// same choice the layer makes (every token within the touch radius counts,
// the lowest number decides).
std::vector<int> legalTokens(const MatchLayer& layer, int player);
// The current colour is a human asked to touch a token, and one may move.
bool touchAvailable(const MatchLayer& layer);
// The match is over by the end-of-match rule of its mode.
bool matchEnded(const MatchLayer& layer);
// Menu items a touch could press now: shown, enabled, in a shown and enabled
// menu.
std::vector<eng::MenuItem*> usableButtons(eng::Node* root);

// Progress range, idle tokens on the point of their progress, the finished
// count and the status line.
Verdict checkMatch(const MatchLayer& layer);

// With no timed action pending, the game must be waiting for an input a
// person can give.
Verdict checkLiveness(testing::GameDriver& game);

// The last content seen of each file, to tell which files an event wrote.
struct FileShadow {
  std::array<std::optional<std::string>, 3> text;
};
inline constexpr std::array<const char*, 3> kFileNames = {kSettingsFileName, kPlayWithAIFileName,
                                                          kMultiAutoFileName};

// Every file present parses; nothing else lies in the folder (a temporary
// file left behind would shadow nothing but shows an interrupted save); the
// settings in memory are the settings on disk (every change is saved at
// once); a match file written during the event holds the store's match; no
// file that existed has gone.
Verdict checkFiles(const std::filesystem::path& dir, const GameStore& store, FileShadow& shadow);

// Right after a start-up: the store holds what the files say.
Verdict checkReadBack(const std::filesystem::path& dir, const GameStore& store);

// Right after the in-game Save button: the mode's file holds the running
// match.
Verdict checkSaved(const MatchLayer& layer, const GameStore& store,
                   const std::filesystem::path& dir);

// Everything that holds after any event: the scene, the pictures, the match,
// liveness and the files.
Verdict checkAll(testing::GameDriver& game, FileShadow& shadow);

std::optional<std::string> readText(const std::filesystem::path& path);

}  // namespace crossrace::monkey
