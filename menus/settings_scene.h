#pragma once

// The settings screen: one on/off switch per setting (vibration, background
// music, die sound, step sound, cut sound). A touch flips the setting in the
// store at once and saves the settings file; the back button and the back
// key save once more and return to the title screen. Below the switches,
// one row per choice setting (shell/choice_settings.h): its name, and a
// button showing its choice, whose touch goes on to the next choice (after
// the last, the first) and saves that setting's file at once.

#include <array>
#include <memory>

#include "engine/node.h"
#include "shell/choice_settings.h"

namespace crossrace {

class SettingsLayer : public eng::Layer {
 public:
  static constexpr int kRows = 5;

  SettingsLayer() = default;
  ~SettingsLayer() override;

  // Builds the screen from the store's settings; false when there is no
  // engine or no application.
  virtual bool init();
  // The same as the back button.
  void onBackKey() override;

  // Flips the setting of row 1 .. 5 and saves the settings.
  void flip(int row);
  // Goes on to the setting's next choice and saves its file.
  void nextChoice(Choice which);
  // Saves the settings and returns to the title screen.
  void goBackMenu();

  // Builds the back button and the switches (from the screen's copies of the
  // settings) in a new menu, and enables the back key.
  void startInitButtons();
  // Hides the switches and their menu and forgets them; the hidden menu stays
  // in the layer, where it can no longer be touched.
  void startDeleteButtons();

  // The screen's copy of the setting of row 1..5, and that row's switch.
  bool setting(int row) const { return settings_[row - 1]; }
  eng::MenuItem* switchItem(int row) const { return switches_[row - 1].get(); }
  eng::MenuItem* backButton() const { return backButton_.get(); }
  // The screen's copy of a choice setting, its button and the word shown on
  // it, and its name.
  int choice(Choice which) const { return choices_[index(which)]; }
  eng::MenuItem* choiceItem(Choice which) const { return choiceItems_[index(which)].get(); }
  eng::Label* choiceWord(Choice which) const { return choiceWords_[index(which)].get(); }
  eng::Label* choiceName(Choice which) const { return choiceNames_[index(which)].get(); }

 private:
  std::shared_ptr<eng::Sprite> background_;
  std::array<std::shared_ptr<eng::Sprite>, kRows> rowPictures_;
  std::shared_ptr<eng::MenuItem> backButton_;
  std::array<std::shared_ptr<eng::MenuItem>, kRows> switches_;
  std::shared_ptr<eng::Menu> menu_;
  eng::Size win_{};
  // Vibrate, music, die sound, step sound, cut sound.
  std::array<bool, kRows> settings_{};
  static std::size_t index(Choice which) { return static_cast<std::size_t>(which); }
  std::array<std::shared_ptr<eng::Sprite>, kChoiceCount> choicePanels_;
  std::array<std::shared_ptr<eng::Label>, kChoiceCount> choiceNames_;
  std::array<std::shared_ptr<eng::MenuItem>, kChoiceCount> choiceItems_;
  std::array<std::shared_ptr<eng::Label>, kChoiceCount> choiceWords_;
  std::array<int, kChoiceCount> choices_{};
};

class SettingsScene : public eng::LayerScene<SettingsLayer> {
 public:
  static std::shared_ptr<SettingsScene> create() { return eng::createScene<SettingsScene>(); }
};

}  // namespace crossrace
