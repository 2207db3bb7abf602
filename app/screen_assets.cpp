/*
 * Maps a screen to the picture and sound files it needs, through group names. readManifest turns
 * the list into entries, and filesFor keeps those whose group is among the ones groupsFor names
 * for that screen. No state is kept between calls, so the caller holds the entries and passes them
 * in.
 */
#include "app/screen_assets.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace crossrace {

std::vector<std::string> groupsFor(Screen screen, int board) {
  switch (screen) {
    case Screen::Title:
      return {"title"};
    case Screen::Settings:
      // The switches' texts are pictures; the choice rows' are lines of text.
      return {"title", "settings", kTextGroup};
    case Screen::Players:
      return {"title", "players", kTextGroup};
    case Screen::BoardChoice:
      // The players' screen's background too.
      return {"title", "players", "boards", kTextGroup};
    case Screen::ComputerMatch:
    case Screen::PassAndPlayMatch: {
      const int shown = board >= 1 && board <= 6 ? board : 6;
      // The die's faces come with the title, whose die shows them too.
      return {"title", "match", "board" + std::to_string(shown), kTextGroup};
    }
  }
  // Reached only by a value outside the enumerators, since every case returns.
  return {};
}

std::vector<ManifestEntry> readManifest(std::istream& in) {
  std::vector<ManifestEntry> out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Skipped after counting, so the number in an error still matches the file. A line of only
    // spaces is not empty and throws.
    if (line.empty()) continue;
    std::istringstream fields(line);
    ManifestEntry e;
    std::string rest;
    // Reading a fifth word must fail: "a.png 10 20 title x" is refused, while trailing spaces
    // pass.
    if (!(fields >> e.file >> e.width >> e.height >> e.group) || (fields >> rest) || e.width < 0 ||
        e.height < 0) {
      throw std::runtime_error("manifest line " + std::to_string(number) + " is not " +
                               "\"file width height group\": " + line);
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::string> filesFor(Screen screen, int board,
                                  const std::vector<ManifestEntry>& manifest) {
  const std::vector<std::string> groups = groupsFor(screen, board);
  std::vector<std::string> files;
  for (const ManifestEntry& e : manifest) {
    // A group named here but absent from the manifest, such as kTextGroup, adds no file.
    if (std::find(groups.begin(), groups.end(), e.group) != groups.end()) files.push_back(e.file);
  }
  return files;
}

}  // namespace crossrace
