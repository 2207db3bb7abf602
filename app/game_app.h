#pragma once

// The application object: the one GameApp of a run. It starts the engine's
// first scene, answers the host's pause and resume, owns the game store with
// its files, gates the sounds and the vibration by the settings, and
// makes every change of scene (screens never call each other).
//
// Its face is small on purpose. A host makes it and then only calls the
// engine's callbacks; the screens ask through AppServices; tools and tests
// read the store, reach a mode's saved match through match(), read a mode's
// file again and show a mode's match. Everything else is its own business.

#include <array>
#include <optional>

#include "app/game_store.h"
#include "app/screen_assets.h"
#include "engine/application.h"
#include "shell/app_services.h"

namespace crossrace {

class GameApp : public eng::Application, public AppServices {
 public:
  GameApp() = default;
  ~GameApp() override = default;

  // The one application object; nullptr before the host has made it.
  static GameApp* sharedApp();

  // --- the host's (engine/application.h) --------------------------------------
  // Reads the files of the engine's data folder over the defaults and shows
  // the title screen.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  // While a change of scene waits for its screen's files, the back key calls
  // it off and leads to the title (whose files are always there), instead of
  // acting on the screen shown meanwhile.
  bool backKeyTaken() override;

  // --- what the screens ask (shell/app_services.h) ----------------------------
  void navigate(const Navigation& request) override;
  void play(Sound sound) override;
  bool setting(Setting which) const override;
  void setSetting(Setting which, bool on) override;
  bool saveSettings() override;
  int choice(Choice which) const override {
    return store_.choices[static_cast<std::size_t>(which)];
  }
  void setChoice(Choice which, int value) override;
  bool saveChoice(Choice which) override;
  int board() const override { return store_.settings.currentBoard; }
  void setBoard(int board) override { store_.settings.currentBoard = board; }
  MatchState& match(Mode mode) override {
    return mode == Mode::Computer ? store_.ai : store_.multiAuto;
  }
  bool saveMatch(Mode mode) override;
  std::optional<Mode> choosingPlayersFor() const override { return store_.fromPlayOption; }
  MatchTally& tally(Mode mode) override { return tallies_[mode == Mode::Computer ? 0 : 1]; }

  // --- what tools ask ----------------------------------------------------------
  const GameStore& store() const { return store_; }
  // Reads the mode's file again into its match; false, with the match as it
  // was, when the file is missing or refused.
  bool readMatch(Mode mode);
  // Shows the mode's match as the store holds it.
  void startMatch(Mode mode);

 private:
  void show(Screen screen);
  void exitNumPlayersScene(bool back);
  // A new match of the mode with its number of players: emptied, its tally
  // started again, written and shown.
  void beginMatch(Mode mode);
  void exitChangeBoard();

  GameStore store_;
  // By mode, the computer match first: counted while the program runs.
  std::array<MatchTally, 2> tallies_{};
  // A change of scene is waiting for its screen's files (on the page they
  // may still be on their way, or not coming): the screen shown stays until
  // it is made, or another change replaces it.
  bool sceneWaiting_ = false;
};

}  // namespace crossrace
