#pragma once

// Which of the game's files each screen needs before it can be shown whole.
// The files are listed, each with its group, in assets/manifest.txt: the one
// list the desktop, the phone library and the page all read. A screen needs
// whole groups; the page fetches its files a group at a time and shows a
// screen once its groups have arrived (the desktop and the phone have every
// file from the start).

#include <istream>
#include <string>
#include <vector>

namespace crossrace {

enum class Screen { Title, Settings, Players, BoardChoice, ComputerMatch, PassAndPlayMatch };

// The group of the page's font, which the manifest does not list (the page
// brings its own face; the desktop and the phone draw with theirs). Every
// screen with a line of text needs it.
inline constexpr const char* kTextGroup = "text";

// The groups a screen draws from, in the order they are best fetched. A
// match shows the board of the settings (`board`, 1..6; any other number
// shows board 6, as the match itself does).
std::vector<std::string> groupsFor(Screen screen, int board);

// One line of assets/manifest.txt: a file below assets/, its pixel size (0 0
// for a sound) and its group.
struct ManifestEntry {
  std::string file;
  int width = 0;
  int height = 0;
  std::string group;
};

// The manifest's lines; a line that does not have the four fields, or whose
// sizes are not numbers, is an error (nullopt-free: it throws
// std::runtime_error naming the line), so a damaged list is never half read.
std::vector<ManifestEntry> readManifest(std::istream& in);

// The files of the manifest a screen needs: those of its groups, in the
// manifest's order.
std::vector<std::string> filesFor(Screen screen, int board,
                                  const std::vector<ManifestEntry>& manifest);

}  // namespace crossrace
