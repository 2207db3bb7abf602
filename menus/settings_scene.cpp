/*
 * Shows the settings as switches and choice buttons, and applies and saves each change as it is
 * made. Set-up copies the application's values into settings_ and choices_, and the buttons are
 * built from these copies. A press changes the copy, passes the value to the application, saves
 * it, and then rebuilds the buttons so that they show the new state. Leaving by the button or the
 * back key takes the same path, which saves the switches' settings and goes to the title.
 */
#include "menus/settings_scene.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "menus/button_labels.h"
#include "menus/menu_layout.h"
#include "menus/menu_nodes.h"
#include "shell/app_services.h"

namespace crossrace {

namespace {

constexpr int kBackgroundZ = 0;
constexpr int kRowPictureZ = 0;
constexpr int kMenuZ = 1;

// The setting of each row, top to bottom.
constexpr std::array<Setting, SettingsLayer::kRows> kRowSetting = {
    Setting::Vibrate, Setting::Music, Setting::DiceSound, Setting::StepSound, Setting::CutSound};

}  // namespace

SettingsLayer::~SettingsLayer() {
  stopAllActions();
}

bool SettingsLayer::init() {
  AppServices* app = appServices();
  if (!app) return false;
  win_ = eng::Engine::get().director().getWinSize();
  setScreenName(menus::kSettingsScreenName);

  background_ = menus::makeSprite(menus::background("backgroundSettings.jpg", win_));
  addChild(background_, kBackgroundZ);

  for (int row = 1; row <= kRows; ++row) settings_[row - 1] = app->setting(kRowSetting[row - 1]);
  for (const ChoiceSetting& setting : kChoiceSettings) {
    // The slot comes from the setting's identity, not from its place in the loop, so all the
    // choice arrays and nextChoice agree on it.
    const std::size_t i = index(setting.which);
    // A choice the setting does not have shows, and goes on from, the first.
    const int choice = app->choice(setting.which);
    // The test for a negative value must come first, since the cast would turn it into a huge
    // index. With three words, a stored 7 becomes 0, and the next press goes on to 1.
    choices_[i] =
        choice >= 0 && static_cast<std::size_t>(choice) < setting.words.size() ? choice : 0;
    choicePanels_[i] = menus::makeSprite(menus::settingsChoicePanel(static_cast<int>(i), win_));
    addChild(choicePanels_[i], kRowPictureZ);
    // Lettered as the switches' rows' pictures are.
    choiceNames_[i] =
        menus::makeLabel(menus::settingsChoiceName(static_cast<int>(i), setting.name, win_),
                         menus::kSettingsChoiceNameSize, menus::kBoldFont);
    addChild(choiceNames_[i], kRowPictureZ);
  }

  const auto rows = menus::settingsRowPictures(win_);
  for (int row = 1; row <= kRows; ++row) {
    rowPictures_[row - 1] = menus::makeSprite(rows[row - 1]);
    addChild(rowPictures_[row - 1], kRowPictureZ);
  }

  // This comes after the loops above because the buttons read settings_ and choices_ to pick their
  // pictures and words.
  startInitButtons();
  return true;
}

void SettingsLayer::startInitButtons() {
  backButton_ =
      menus::makeButton(menus::settingsBackButton(win_), [this](eng::Node*) { goBackMenu(); });
  std::vector<std::shared_ptr<eng::MenuItem>> items{backButton_};
  for (int row = 1; row <= kRows; ++row) {
    switches_[row - 1] = menus::makeButton(menus::settingsSwitch(row, settings_[row - 1], win_),
                                           [this, row](eng::Node*) { flip(row); });
    // makeButton has already set a label from the on or off picture; this one is chosen by the row
    // instead, and the state is passed separately.
    switches_[row - 1]->setLabel(menus::settingsSwitchLabel(row));
    switches_[row - 1]->setSwitchState(settings_[row - 1]);
    items.push_back(switches_[row - 1]);
  }
  for (const ChoiceSetting& setting : kChoiceSettings) {
    const std::size_t i = index(setting.which);
    // The handler runs long after this loop, so it captures a copy of the identity.
    const Choice which = setting.which;
    auto& item = choiceItems_[i];
    item = menus::makeButton(menus::settingsChoiceButton(static_cast<int>(i), win_),
                             [this, which](eng::Node*) { nextChoice(which); });
    const char* word = setting.words[static_cast<std::size_t>(choices_[i])];
    // The word sits on the button, drawn at the button's scale.
    choiceWords_[i] = eng::Label::create(word, menus::kBoldFont, menus::kSettingsChoiceWordSize);
    item->addChild(choiceWords_[i], 1);
    item->setLabel(std::string(setting.name) + ": " + word);
    items.push_back(item);
  }
  menu_ = menus::makeMenu(std::move(items));
  addChild(menu_, kMenuZ);

  setKeypadEnabled(true);
}

void SettingsLayer::startDeleteButtons() {
  for (auto& item : switches_) {
    if (item) item->setVisible(false);
    item.reset();
  }
  for (auto& item : choiceItems_) {
    if (item) item->setVisible(false);
    item.reset();
  }
  for (auto& word : choiceWords_) word.reset();
  if (menu_) menu_->setVisible(false);
  menu_.reset();
}

void SettingsLayer::flip(int row) {
  AppServices* app = appServices();
  if (!app) return;
  // The reference makes the toggle change settings_ itself, which startInitButtons reads when it
  // builds the new switch.
  bool& value = settings_[row - 1];
  value = !value;
  app->setSetting(kRowSetting[row - 1], value);
  app->saveSettings();
  // A new menu with the new switch pictures replaces the old one.
  startDeleteButtons();
  startInitButtons();
}

void SettingsLayer::nextChoice(Choice which) {
  AppServices* app = appServices();
  if (!app) return;
  int& value = choices_[index(which)];
  // The remainder wraps the last choice to the first: with three words, 2 goes to (2 + 1) % 3 = 0.
  // At least one word is needed, or this would divide by zero.
  value = (value + 1) % static_cast<int>(choiceSetting(which).words.size());
  // The new value is handed over before the save, because saveChoice is told only which setting to
  // save, not its value.
  app->setChoice(which, value);
  app->saveChoice(which);
  startDeleteButtons();
  startInitButtons();
}

void SettingsLayer::goBackMenu() {
  AppServices* app = appServices();
  if (!app) return;
  app->saveSettings();
  app->navigate({Navigation::To::Title});
}

void SettingsLayer::onBackKey() {
  goBackMenu();
}

}  // namespace crossrace
