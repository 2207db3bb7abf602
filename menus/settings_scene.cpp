#include "menus/settings_scene.h"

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

  const auto rows = menus::settingsRowPictures(win_);
  for (int row = 1; row <= kRows; ++row) {
    rowPictures_[row - 1] = menus::makeSprite(rows[row - 1]);
    addChild(rowPictures_[row - 1], kRowPictureZ);
  }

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
    switches_[row - 1]->setLabel(menus::settingsSwitchLabel(row));
    switches_[row - 1]->setSwitchState(settings_[row - 1]);
    items.push_back(switches_[row - 1]);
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
  if (menu_) menu_->setVisible(false);
  menu_.reset();
}

void SettingsLayer::flip(int row) {
  AppServices* app = appServices();
  if (!app) return;
  bool& value = settings_[row - 1];
  value = !value;
  app->setSetting(kRowSetting[row - 1], value);
  app->saveSettings();
  // A new menu with the new switch pictures replaces the old one.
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
