#pragma once

// The application object: the one GameApp of a run. It starts the engine's
// first scene, answers the host's pause and resume, owns the game store with
// its three files, gates the sounds and the vibration by the settings, and
// makes every change of scene (screens never call each other).

#include <cstdint>
#include <filesystem>

#include "app/game_store.h"
#include "engine/application.h"
#include "engine/point.h"

namespace crossrace {

class GameApp : public eng::Application {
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
  int getCurrentPlayerAI() const { return store_.ai.currentPlayer; }
  void setCurrentPlayerAI(int p) { store_.ai.currentPlayer = p; }
  int getCurrentPlayerMultiAuto() const { return store_.multiAuto.currentPlayer; }
  void setCurrentPlayerMultiAuto(int p) { store_.multiAuto.currentPlayer = p; }
  int getWinnerAI() const { return store_.ai.winner; }
  void setWinnerAI(int w) { store_.ai.winner = w; }
  int getWinnerMultiAuto() const { return store_.multiAuto.winner; }
  void setWinnerMultiAuto(int w) { store_.multiAuto.winner = w; }
  bool getIsGameOverAI() const { return store_.ai.isGameOver; }
  void setIsGameOverAI(bool over) { store_.ai.isGameOver = over; }

  // Per colour and mode: the score (progress) and location of token n, where
  // n = 1, 2, 3 select tokens 1..3 and any other n token 4, and the done flag.
#define CROSSRACE_COLOUR_ACCESSORS(Colour, Mode, record, player) \
  int get##Colour##Mode##PlayerScore(int n) const {              \
    return colourOf(record, player).score[slot(n)];              \
  }                                                              \
  void set##Colour##Mode##PlayerScore(int n, int value) {        \
    colourOf(record, player).score[slot(n)] = value;             \
  }                                                              \
  bool get##Colour##Mode##PlayerMeDone() const {                 \
    return colourOf(record, player).done;                        \
  }                                                              \
  void set##Colour##Mode##PlayerMeDone(bool done) {              \
    colourOf(record, player).done = done;                        \
  }                                                              \
  eng::Point get##Colour##Mode##PlayerLocation(int n) const {    \
    return colourOf(record, player).location[slot(n)];           \
  }                                                              \
  void set##Colour##Mode##PlayerLocation(int n, eng::Point p) {  \
    colourOf(record, player).location[slot(n)] = p;              \
  }
  CROSSRACE_COLOUR_ACCESSORS(Blue, AI, store_.ai, 1)
  CROSSRACE_COLOUR_ACCESSORS(Yellow, AI, store_.ai, 2)
  CROSSRACE_COLOUR_ACCESSORS(Green, AI, store_.ai, 3)
  CROSSRACE_COLOUR_ACCESSORS(Red, AI, store_.ai, 4)
  CROSSRACE_COLOUR_ACCESSORS(Blue, MultiAuto, store_.multiAuto, 1)
  CROSSRACE_COLOUR_ACCESSORS(Yellow, MultiAuto, store_.multiAuto, 2)
  CROSSRACE_COLOUR_ACCESSORS(Green, MultiAuto, store_.multiAuto, 3)
  CROSSRACE_COLOUR_ACCESSORS(Red, MultiAuto, store_.multiAuto, 4)
#undef CROSSRACE_COLOUR_ACCESSORS

  // The same fields by player number (1 Blue .. 4 Red), for code that walks
  // the colours with a table instead of naming each one.
  MatchRecord& matchAI() {
    return store_.ai;
  }
  MatchRecord& matchMultiAuto() {
    return store_.multiAuto;
  }
  const GameStore& store() const {
    return store_;
  }
  GameStore& store() {
    return store_;
  }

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

 private:
  static int slot(int n) {
    return (n >= 1 && n <= 3) ? n - 1 : 3;
  }
  static ColourRecord& colourOf(MatchRecord& m, int player) {
    return m.colours[player - 1];
  }
  static const ColourRecord& colourOf(const MatchRecord& m, int player) {
    return m.colours[player - 1];
  }

  GameStore store_;
};

}  // namespace crossrace
