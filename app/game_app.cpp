#include "app/game_app.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/change_board_scene.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "menus/settings_scene.h"

namespace crossrace {

namespace {
// Made once: the platform takes a name as a string, and a sound is played at
// every step of every token.
const std::string kDiceSound = "dice.mp3";
const std::string kStepSound = "tokenMove.mp3";
const std::string kCutSound = "tokenCut.mp3";
const std::string kMusic = "piano.mp3";

eng::Director& director() {
  return eng::Engine::get().director();
}
eng::Platform& platform() {
  return eng::Engine::get().platform();
}
const std::filesystem::path& dataDir() {
  return eng::Engine::get().dataDir();
}

// The scene of a screen; empty when its set-up failed.
std::shared_ptr<eng::Scene> makeScene(Screen screen) {
  switch (screen) {
    case Screen::Title:
      return MainMenu::scene();
    case Screen::Settings:
      return SettingsScene::create();
    case Screen::Players:
      return NumPlayersScene::create();
    case Screen::BoardChoice:
      return ChangeBoardScene::create();
    case Screen::ComputerMatch:
      return ComputerMatchScene::create();
    case Screen::PassAndPlayMatch:
      return PassAndPlayScene::create();
  }
  return nullptr;
}
}  // namespace

// Every change of scene: the screen is made once the platform has its files,
// so it never shows with pictures missing. Until then the shown screen stays;
// a later change replaces this one (the platform runs only the last wait). A
// scene whose set-up failed comes back empty, and the running scene stays.
void GameApp::show(Screen screen) {
  sceneWaiting_ = true;
  platform().whenAssetsPresent(groupsFor(screen, board()), [this, screen] {
    sceneWaiting_ = false;
    if (auto scene = makeScene(screen)) director().replaceScene(scene);
  });
}

GameApp* GameApp::sharedApp() {
  if (!eng::Engine::exists()) return nullptr;
  return dynamic_cast<GameApp*>(eng::Engine::get().application());
}

bool GameApp::applicationDidFinishLaunching() {
  eng::Director& d = director();
  d.setAnimationInterval(1.0 / 60.0);

  eng::Size win = d.getWinSize();
  WindowSize size{win.width, win.height};
  // Defaults first (both matches empty, with no players); each file read
  // then overwrites what it holds, and a missing or refused file leaves the
  // defaults.
  store_ = startupStore(size);
  readSettings(dataDir(), store_);
  for (const ChoiceSetting& setting : kChoiceSettings) readChoice(dataDir(), setting.which, store_);
  readMatch(Mode::Computer);
  readMatch(Mode::PassAndPlay);

  if (store_.settings.pianoMusic) platform().playMusic(kMusic, true);
  platform().preloadEffect(kDiceSound);
  platform().preloadEffect(kStepSound);
  platform().preloadEffect(kCutSound);

  auto title = MainMenu::scene();
  if (title) d.runWithScene(title);
  return true;
}

void GameApp::applicationDidEnterBackground() {
  director().pause();
  if (store_.settings.pianoMusic) platform().pauseMusic();
}

bool GameApp::backKeyTaken() {
  if (!sceneWaiting_) return false;
  // Nothing is being chosen any more: the title starts afresh.
  store_.fromPlayOption.reset();
  show(Screen::Title);
  return true;
}

void GameApp::applicationWillEnterForeground() {
  director().resume();
  if (store_.settings.pianoMusic) platform().resumeMusic();
}

// --- sound, vibration and settings -------------------------------------------

void GameApp::play(Sound sound) {
  const Settings& s = store_.settings;
  switch (sound) {
    case Sound::DiceRoll:
      if (s.diceRollSound) platform().playEffect(kDiceSound);
      // The vibration has its own switch, independent of the sound's.
      if (s.vibrateOption) platform().vibrate(static_cast<std::int64_t>(store_.vibrateDuration));
      break;
    case Sound::TokenMove:
      if (s.tokenMoveSound) platform().playEffect(kStepSound);
      break;
    case Sound::TokenCut:
      if (s.tokenCutSound) platform().playEffect(kCutSound);
      break;
  }
}

bool GameApp::setting(Setting which) const {
  const Settings& s = store_.settings;
  switch (which) {
    case Setting::Vibrate:
      return s.vibrateOption;
    case Setting::Music:
      return s.pianoMusic;
    case Setting::DiceSound:
      return s.diceRollSound;
    case Setting::StepSound:
      return s.tokenMoveSound;
    case Setting::CutSound:
      return s.tokenCutSound;
  }
  return false;
}

void GameApp::setSetting(Setting which, bool on) {
  Settings& s = store_.settings;
  switch (which) {
    case Setting::Vibrate:
      s.vibrateOption = on;
      break;
    case Setting::Music:
      s.pianoMusic = on;
      if (on) {
        platform().playMusic(kMusic, true);
      } else {
        platform().stopMusic();
      }
      break;
    case Setting::DiceSound:
      s.diceRollSound = on;
      break;
    case Setting::StepSound:
      s.tokenMoveSound = on;
      break;
    case Setting::CutSound:
      s.tokenCutSound = on;
      break;
  }
}

// --- files -------------------------------------------------------------------

bool GameApp::saveSettings() {
  const bool ok = crossrace::saveSettings(dataDir(), store_);
  if (ok) platform().filesSaved();
  return ok;
}

void GameApp::setChoice(Choice which, int value) {
  const ChoiceSetting& setting = choiceSetting(which);
  if (value < 0 || static_cast<std::size_t>(value) >= setting.words.size()) return;
  store_.choices[static_cast<std::size_t>(which)] = value;
}

bool GameApp::saveChoice(Choice which) {
  const bool ok = crossrace::saveChoice(dataDir(), which, store_);
  if (ok) platform().filesSaved();
  return ok;
}

bool GameApp::saveMatch(Mode mode) {
  const bool ok =
      mode == Mode::Computer ? savePlayWithAI(dataDir(), store_) : saveMultiAuto(dataDir(), store_);
  if (ok) platform().filesSaved();
  return ok;
}

bool GameApp::readMatch(Mode mode) {
  const bool ok =
      mode == Mode::Computer ? readPlayWithAI(dataDir(), store_) : readMultiAuto(dataDir(), store_);
  // What the file holds was counted by nobody in this run.
  if (ok) tally(mode) = tallyFor(match(mode));
  return ok;
}

// --- navigation --------------------------------------------------------------

void GameApp::navigate(const Navigation& request) {
  using To = Navigation::To;
  // While a change of scene waits, a press that names a screen by itself
  // replaces it; a choice made on the screen that is leaving (a number of
  // players, a board, its back button) was taken by the change already.
  const bool choice = request.to == To::PlayersChosen || request.to == To::PlayersBack ||
                      request.to == To::BoardChosen || request.to == To::BoardBack;
  if (sceneWaiting_ && choice) return;
  switch (request.to) {
    case To::Title:
      show(Screen::Title);
      return;
    case To::Play:
      // A mode with a match goes straight to it; one without asks for the
      // number of players, and that screen's back key returns here.
      if (match(request.mode).numPlayers != 0) {
        startMatch(request.mode);
        return;
      }
      store_.fromMain = true;
      store_.fromPlayOption = request.mode;
      show(Screen::Players);
      return;
    case To::Settings:
      show(Screen::Settings);
      return;
    case To::NewGame:
      store_.fromPlayOption = request.mode;
      show(Screen::Players);
      return;
    case To::NewBoard:
      store_.fromPlayOption = request.mode;
      show(Screen::BoardChoice);
      return;
    case To::PlayersChosen:
      store_.fromMain = false;
      // A screen that belongs to no match, or to another match than the one
      // it asks for, starts nothing.
      if (choosingPlayersFor() != request.mode) return;
      // The number is stored and its mode's file written at once.
      match(request.mode).numPlayers = request.value;
      saveMatch(request.mode);
      exitNumPlayersScene(false);
      return;
    case To::PlayersBack:
      exitNumPlayersScene(true);
      return;
    case To::BoardChosen:
      store_.settings.currentBoard = request.value;
      saveSettings();
      exitChangeBoard();
      return;
    case To::BoardBack:
      exitChangeBoard();
      return;
    case To::PlayAgain:
      // Only a match that has its players can be played again.
      if (match(request.mode).numPlayers == 0) return;
      beginMatch(request.mode);
      return;
  }
}

void GameApp::beginMatch(Mode mode) {
  resetToEmptyMatch(match(mode));
  tally(mode) = MatchTally{};
  saveMatch(mode);
  startMatch(mode);
}

void GameApp::startMatch(Mode mode) {
  show(mode == Mode::Computer ? Screen::ComputerMatch : Screen::PassAndPlayMatch);
}

void GameApp::exitNumPlayersScene(bool back) {
  // Opened from the title screen: every way out leads back there, whatever
  // `back` says.
  if (store_.fromMain) {
    store_.fromMain = false;
    store_.fromPlayOption.reset();
    show(Screen::Title);
    return;
  }
  const std::optional<Mode> mode = choosingPlayersFor();
  if (!mode) return;
  store_.fromPlayOption.reset();
  if (back) {
    startMatch(*mode);
    return;
  }
  // A number was chosen (and already stored and saved): a new match begins.
  beginMatch(*mode);
}

void GameApp::exitChangeBoard() {
  // The board is chosen from a match's menu; with no note of which, the
  // pass-and-play match is the one shown.
  const Mode mode = choosingPlayersFor().value_or(Mode::PassAndPlay);
  store_.fromPlayOption.reset();
  startMatch(mode);
}

}  // namespace crossrace
