#include "app/game_app.h"

#include <memory>
#include <string>

#include "app/screen_assets.h"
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

// A scene whose set-up failed comes back empty; the running scene stays.
template <class SceneT>
void show(const std::shared_ptr<SceneT>& scene) {
  if (scene) director().replaceScene(scene);
}

// Every change of scene: the screen is made once the platform has its files,
// so it never shows with pictures missing. Until then the shown screen stays,
// and a press on it starts no second change.
template <class Make>
void showWhenReady(bool& waiting, Screen screen, int board, Make make) {
  if (waiting) return;
  waiting = true;
  platform().whenAssetsPresent(groupsFor(screen, board), [&waiting, make] {
    waiting = false;
    show(make());
  });
}
}  // namespace

GameApp* GameApp::sharedApp() {
  if (!eng::Engine::exists()) return nullptr;
  return dynamic_cast<GameApp*>(eng::Engine::get().application());
}

bool GameApp::applicationDidFinishLaunching() {
  eng::Director& d = director();
  d.setAnimationInterval(1.0 / 60.0);

  eng::Size win = d.getWinSize();
  WindowSize size{win.width, win.height};
  // Defaults first; each file read then overwrites what it holds, and a
  // missing or refused file leaves the defaults.
  store_ = startupStore(size);
  readGameSettings();
  resetToEmptyMatch(store_.ai, size);
  store_.ai.numPlayers = 0;
  readPlayWithAI();
  resetToEmptyMatch(store_.multiAuto, size);
  store_.multiAuto.numPlayers = 0;
  readMultiAuto();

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

void GameApp::applicationWillEnterForeground() {
  director().resume();
  if (store_.settings.pianoMusic) platform().resumeMusic();
}

// --- sound and vibration -----------------------------------------------------

void GameApp::playDiceRollSound() {
  if (store_.settings.diceRollSound) platform().playEffect(kDiceSound);
  // The vibration has its own switch, independent of the sound's.
  if (store_.settings.vibrateOption)
    platform().vibrate(static_cast<std::int64_t>(store_.vibrateDuration));
}

void GameApp::playTokenMoveSound() {
  if (store_.settings.tokenMoveSound) platform().playEffect(kStepSound);
}

void GameApp::playTokenCutSound() {
  if (store_.settings.tokenCutSound) platform().playEffect(kCutSound);
}

void GameApp::setPianoMusic(bool on) {
  store_.settings.pianoMusic = on;
  if (on) {
    platform().playMusic(kMusic, true);
  } else {
    platform().stopMusic();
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
      setPianoMusic(on);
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

void GameApp::play(Sound sound) {
  switch (sound) {
    case Sound::DiceRoll:
      playDiceRollSound();
      break;
    case Sound::TokenMove:
      playTokenMoveSound();
      break;
    case Sound::TokenCut:
      playTokenCutSound();
      break;
  }
}

// --- matches and files -------------------------------------------------------

bool GameApp::setNumPlayersAI(int n) {
  store_.ai.numPlayers = n;
  return savePlayWithAI();
}

bool GameApp::setNumPlayersMultiAuto(int n) {
  store_.multiAuto.numPlayers = n;
  return saveMultiAuto();
}

bool GameApp::saveMatch(Mode mode) {
  return mode == Mode::Computer ? savePlayWithAI() : saveMultiAuto();
}

const std::filesystem::path& GameApp::dataDir() const {
  return eng::Engine::get().dataDir();
}

bool GameApp::readGameSettings() {
  return readSettings(dataDir(), store_);
}
bool GameApp::saveGameSettings() {
  bool ok = crossrace::saveSettings(dataDir(), store_);
  if (ok) platform().filesSaved();
  return ok;
}
bool GameApp::readPlayWithAI() {
  return crossrace::readPlayWithAI(dataDir(), store_);
}
bool GameApp::savePlayWithAI() {
  bool ok = crossrace::savePlayWithAI(dataDir(), store_);
  if (ok) platform().filesSaved();
  return ok;
}
bool GameApp::readMultiAuto() {
  return crossrace::readMultiAuto(dataDir(), store_);
}
bool GameApp::saveMultiAuto() {
  bool ok = crossrace::saveMultiAuto(dataDir(), store_);
  if (ok) platform().filesSaved();
  return ok;
}

// --- navigation --------------------------------------------------------------

namespace {
// The store's note of the match a front-end screen belongs to.
constexpr int32_t optionOf(Mode mode) {
  return mode == Mode::Computer ? 1 : 2;
}
}  // namespace

std::optional<Mode> GameApp::choosingPlayersFor() const {
  if (store_.fromPlayOption == optionOf(Mode::Computer)) return Mode::Computer;
  if (store_.fromPlayOption == optionOf(Mode::PassAndPlay)) return Mode::PassAndPlay;
  return std::nullopt;
}

void GameApp::navigate(const Navigation& request) {
  using To = Navigation::To;
  // A press made while a change of scene waits belongs to the screen that is
  // leaving.
  if (sceneWaiting_) return;
  switch (request.to) {
    case To::Title:
      showMainMenu();
      return;
    case To::Play:
      // A mode with a match goes straight to it; one without asks for the
      // number of players, and that screen's back key returns here.
      if (match(request.mode).numPlayers != 0) {
        startMatch(request.mode);
        return;
      }
      store_.fromMain = true;
      store_.fromPlayOption = optionOf(request.mode);
      startNumPlayersScene();
      return;
    case To::Settings:
      startSettings();
      return;
    case To::NewGame:
      store_.fromPlayOption = optionOf(request.mode);
      startNumPlayersScene();
      return;
    case To::NewBoard:
      store_.fromPlayOption = optionOf(request.mode);
      startChangeBoardScene();
      return;
    case To::PlayersChosen:
      store_.fromMain = false;
      // Each setter stores the number and writes its mode's file at once.
      if (const std::optional<Mode> mode = choosingPlayersFor()) {
        if (*mode == Mode::Computer) {
          setNumPlayersAI(request.value);
        } else {
          setNumPlayersMultiAuto(request.value);
        }
      }
      exitNumPlayersScene(false);
      return;
    case To::PlayersBack:
      exitNumPlayersScene(true);
      return;
    case To::BoardChosen:
      exitChangeBoardScene(request.value);
      return;
    case To::BoardBack:
      exitChangeBoard();
      return;
  }
}

void GameApp::startMatch(Mode mode) {
  if (mode == Mode::Computer) {
    startPlayWithAI();
  } else {
    startMultiAuto();
  }
}

void GameApp::showMainMenu() {
  showWhenReady(sceneWaiting_, Screen::Title, board(), [] { return MainMenu::scene(); });
}
void GameApp::startNumPlayersScene() {
  showWhenReady(sceneWaiting_, Screen::Players, board(), [] { return NumPlayersScene::create(); });
}
void GameApp::startSettings() {
  showWhenReady(sceneWaiting_, Screen::Settings, board(), [] { return SettingsScene::create(); });
}
void GameApp::startChangeBoardScene() {
  showWhenReady(sceneWaiting_, Screen::BoardChoice, board(),
                [] { return ChangeBoardScene::create(); });
}
void GameApp::startPlayWithAI() {
  showWhenReady(sceneWaiting_, Screen::ComputerMatch, board(),
                [] { return ComputerMatchScene::create(); });
}
void GameApp::startMultiAuto() {
  showWhenReady(sceneWaiting_, Screen::PassAndPlayMatch, board(),
                [] { return PassAndPlayScene::create(); });
}
void GameApp::exitSettings() {
  showMainMenu();
}
void GameApp::exitPlayWithAI() {
  showMainMenu();
}
void GameApp::exitMultiAuto() {
  showMainMenu();
}

void GameApp::exitNumPlayersScene(bool back) {
  // Opened from the title screen: every way out leads back there, whatever
  // `back` says.
  if (store_.fromMain) {
    store_.fromMain = false;
    store_.fromPlayOption = 0;
    showMainMenu();
    return;
  }
  const std::optional<Mode> mode = choosingPlayersFor();
  if (!mode) return;
  store_.fromPlayOption = 0;
  if (back) {
    startMatch(*mode);
    return;
  }
  // A number was chosen (and already stored and saved): a new match begins.
  resetToEmptyMatch(match(*mode), store_.winSize);
  saveMatch(*mode);
  startMatch(*mode);
}

void GameApp::exitChangeBoardScene(int board) {
  store_.settings.currentBoard = board;
  saveGameSettings();
  exitChangeBoard();
}

void GameApp::exitChangeBoard() {
  // The board is chosen from a match's menu; with no note of which, the
  // pass-and-play match is the one shown.
  const Mode mode = choosingPlayersFor().value_or(Mode::PassAndPlay);
  store_.fromPlayOption = 0;
  startMatch(mode);
}

}  // namespace crossrace
