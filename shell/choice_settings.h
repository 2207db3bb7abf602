#pragma once

// The settings that pick one of a few choices rather than switch on and
// off. Each is kept in a small file of its own beside "DataS" (whose lines
// stay as they are) and shown as one row of the settings screen, both made
// from this one table: a new setting of the kind is a new row here (and a
// value of Choice), with nothing else to copy.
//
// A file holds the word of its choice and a line feed. The first word of a
// row is the default: a missing file, or one that holds anything but one of
// the row's words (whitespace around it aside), reads as that.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "rules/match_state.h"
#include "rules/timings.h"

namespace crossrace {

enum class Choice : std::uint8_t { Speed, Computer };

struct ChoiceSetting {
  Choice which;
  const char* fileName;                // in the data folder
  const char* name;                    // the row's words on the settings screen
  std::span<const char* const> words;  // each choice as the file holds it and the row shows it
};

// The words of Speed, in the order of kSpeeds.
inline constexpr const char* kSpeedWords[] = {"normal", "2x", "4x"};
static_assert(std::size(kSpeedWords) == kSpeeds.size());

// The words of Computer, in the order of Strength.
inline constexpr const char* kComputerWords[] = {"Classic", "Strong"};

// In the order of Choice, top to bottom on the settings screen.
inline constexpr std::array<ChoiceSetting, 2> kChoiceSettings = {{
    {Choice::Speed, "DataSpeed", "Match speed", kSpeedWords},
    {Choice::Computer, "DataComputer", "Computer", kComputerWords},
}};
inline constexpr std::size_t kChoiceCount = kChoiceSettings.size();

constexpr const ChoiceSetting& choiceSetting(Choice which) {
  return kChoiceSettings[static_cast<std::size_t>(which)];
}

// The index of `word` among the setting's words, or -1.
constexpr int choiceIndex(const ChoiceSetting& setting, std::string_view word) {
  for (std::size_t i = 0; i < setting.words.size(); ++i)
    if (word == setting.words[i]) return static_cast<int>(i);
  return -1;
}

// The choice of the Speed row that is `speed`, and back; an index out of
// range is normal.
constexpr int choiceOfSpeed(Speed speed) {
  return static_cast<int>(speed);
}
constexpr Speed speedOfChoice(int choice) {
  return choice >= 0 && static_cast<std::size_t>(choice) < kSpeeds.size()
             ? kSpeeds[static_cast<std::size_t>(choice)]
             : Speed::Normal;
}

// The choice of the Computer row that is `strength`, and back; an index out
// of range is Classic.
constexpr int choiceOfStrength(Strength strength) {
  return static_cast<int>(strength);
}
constexpr Strength strengthOfChoice(int choice) {
  return choice == static_cast<int>(Strength::Strong) ? Strength::Strong : Strength::Classic;
}

}  // namespace crossrace
