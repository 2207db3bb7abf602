/*
 * Finds the spoken names of buttons and settings switches in fixed tables. Both functions answer
 * an unknown key with an empty string, never null, so the result can be used as text without a
 * check.
 */
#include "menus/button_labels.h"

#include <array>
#include <utility>

namespace crossrace::menus {

const char* buttonLabel(std::string_view picture) {
  // Keep the size equal to the number of entries: a larger one compiles but leaves pairs with a
  // null label at the end.
  static constexpr std::array<std::pair<std::string_view, const char*>, 18> kLabels = {{
      {"playAI.jpg", "Play vs Computer"},
      {"multiAuto.jpg", "Pass and Play"},
      {"freeZel.jpg", "More Games, free companion game"},
      {"settings.jpg", "Settings"},
      {"exitApp.jpg", "Exit"},
      {"oneAI.png", "One computer opponent"},
      {"twoAI.png", "Two computer opponents"},
      {"threeAI.png", "Three computer opponents"},
      {"twoMulti.png", "Two players"},
      {"threeMulti.png", "Three players"},
      {"fourMulti.png", "Four players"},
      {"menu.png", "Menu"},
      {"Board1s.jpg", "Board 1"},
      {"Board2s.jpg", "Board 2"},
      {"Board3s.jpg", "Board 3"},
      {"Board4s.jpg", "Board 4"},
      {"Board5s.jpg", "Board 5"},
      {"Board6s.jpg", "Board 6"},
  }};
  for (const auto& [file, label] : kLabels)
    if (file == picture) return label;
  return "";
}

const char* settingsSwitchLabel(int row) {
  static constexpr std::array<const char*, 5> kRows = {"Vibration", "Music", "Dice sound",
                                                       "Step sound", "Cut sound"};
  // Rows count from 1, so row 1 reads entry 0; the test comes before the cast, which would turn a
  // negative index into a huge one.
  if (row < 1 || row > static_cast<int>(kRows.size())) return "";
  return kRows[static_cast<std::size_t>(row - 1)];
}

}  // namespace crossrace::menus
