#pragma once

// The application object: the one GameApp of a run. It starts the engine's
// first scene, answers the host's pause and resume, owns the game store with
// its three files, gates the sounds and the vibration by the settings, and
// makes every change of scene (screens never call each other).

#include <cstdint>
#include <filesystem>

#include "app/game_store.h"
#include "engine/application.h"
#include "shell/app_services.h"

namespace crossrace {

class GameApp : public eng::Application, public AppServices {
 public:
  GameApp() = default;
  ~GameApp() override = default;

  // The one application object, reached from every scene; nullptr before the
  // host has made it.
  static GameApp* sharedApp();

  // Engine callbacks.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // --- what the screens ask (shell/app_services.h) ---------------------------
  void navigate(const Navigation& request) override;
  void play(Sound sound) override;
  bool setting(Setting which) const override;
  void setSetting(Setting which, bool on) override;
  bool saveSettings() override { return saveGameSettings(); }
  int board() const override { return store_.settings.currentBoard; }
  bool saveMatch(Mode mode) override;
  std::optional<Mode> choosingPlayersFor() const override;

  // --- sound and vibration -------------------------------------------------
  void playDiceRollSound();
  void playTokenMoveSound();
  void playTokenCutSound();
  void setPianoMusic(bool on);

  // --- settings ------------------------------------------------------------
  bool getVibrateOption() const { return store_.settings.vibrateOption; }
  void setVibrateOption(bool on) { store_.settings.vibrateOption = on; }
  bool getPianoMusic() const { return store_.settings.pianoMusic; }
  bool getDiceRollSound() const { return store_.settings.diceRollSound; }
  void setDiceRollSound(bool on) { store_.settings.diceRollSound = on; }
  bool getTokenMoveSound() const { return store_.settings.tokenMoveSound; }
  void setTokenMoveSound(bool on) { store_.settings.tokenMoveSound = on; }
  bool getTokenCutSound() const { return store_.settings.tokenCutSound; }
  void setTokenCutSound(bool on) { store_.settings.tokenCutSound = on; }
  int getCurrentBoard() const { return store_.settings.currentBoard; }
  int getVibrateDuration() const { return store_.vibrateDuration; }

  // --- navigation flags ----------------------------------------------------
  bool getFromMain() const { return store_.fromMain; }
  void setFromMain(bool on) { store_.fromMain = on; }
  int getFromPlayOption() const { return store_.fromPlayOption; }
  void setFromPlayOption(int option) { store_.fromPlayOption = option; }

  // --- the two saved matches -----------------------------------------------
  int getNumPlayersAI() const { return store_.ai.numPlayers; }
  int getNumPlayersMultiAuto() const { return store_.multiAuto.numPlayers; }
  // These two store the number and write the mode's file at once.
  bool setNumPlayersAI(int n);
  bool setNumPlayersMultiAuto(int n);

  // The saved match of a mode, the model itself: a match scene restores
  // from it and copies itself back into it (match/match_layer.h).
  MatchState& match(Mode mode) override {
    return mode == Mode::Computer ? store_.ai : store_.multiAuto;
  }
  const MatchState& match(Mode mode) const {
    return mode == Mode::Computer ? store_.ai : store_.multiAuto;
  }
  MatchState& matchAI() { return store_.ai; }
  MatchState& matchMultiAuto() { return store_.multiAuto; }
  const GameStore& store() const { return store_; }
  GameStore& store() { return store_; }

  // --- files ---------------------------------------------------------------
  bool readGameSettings();
  bool saveGameSettings();
  bool readPlayWithAI();
  bool savePlayWithAI();
  bool readMultiAuto();
  bool saveMultiAuto();
  const std::filesystem::path& dataDir() const;

  // --- scene navigation ----------------------------------------------------
  void startNumPlayersScene();
  void startSettings();
  void startChangeBoardScene();
  void startPlayWithAI();
  void startMultiAuto();
  void exitSettings();
  void exitPlayWithAI();
  void exitMultiAuto();
  void exitNumPlayersScene(bool back);
  void exitChangeBoardScene(int board);
  void exitChangeBoard();
  // Shows a new title screen.
  void showMainMenu();
  void startMatch(Mode mode);

 private:
  GameStore store_;
  // A change of scene is waiting for its screen's files (on the page they
  // may still be on their way): the screen shown stays, and no other change
  // starts until it is made.
  bool sceneWaiting_ = false;
};

}  // namespace crossrace
