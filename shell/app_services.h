#pragma once

// What a screen may ask of the application, and nothing more: change the
// screen, play a sound, read and change a setting, and reach the saved match
// of a mode. The title, settings, number-of-players and board screens and
// both match scenes see the application only through this interface; the
// application object (app/game_app.h) implements it and decides what each
// request leads to, so screens never build one another.

#include <optional>

#include "engine/engine.h"
#include "rules/match_state.h"
#include "rules/match_tally.h"
#include "rules/turn_chain.h"
#include "shell/choice_settings.h"

namespace crossrace {

// Where a screen asks to go, as the screen saw it happen. The application
// remembers which screen opened which, and so where each request leads.
struct Navigation {
  enum class To {
    Title,          // a new title screen: a match's back, the settings' back
    Play,           // the title's play button of `mode`: its match, or the
                    // number of players first when it has none yet
    Settings,       // the title's settings button
    NewGame,        // a match's new-game button: the number of players for `mode`
    NewBoard,       // a match's new-board button: the board choice, then `mode`'s match
    PlayersChosen,  // the number-of-players screen: `value` players chosen
    PlayersBack,    // the number-of-players screen's back key
    BoardChosen,    // the board choice: board `value` chosen
    BoardBack,      // the board choice's back key
    PlayAgain,      // a match's standings: a new match of `mode`, the same players
  };
  To to = To::Title;
  Mode mode = Mode::Computer;
  int value = 0;
  friend bool operator==(const Navigation&, const Navigation&) = default;
};

// The switches of the settings screen, top to bottom.
enum class Setting { Vibrate, Music, DiceSound, StepSound, CutSound };

class AppServices {
 public:
  // Changes the screen as the request says; a screen whose set-up fails
  // leaves the running one.
  virtual void navigate(const Navigation& request) = 0;
  // Plays a sound as the settings allow (the die's also vibrates).
  virtual void play(Sound sound) = 0;

  virtual bool setting(Setting which) const = 0;
  // Stores the setting (the music starts or stops at once); nothing is
  // written until saveSettings.
  virtual void setSetting(Setting which, bool on) = 0;
  virtual bool saveSettings() = 0;
  // The choice of a choice setting (shell/choice_settings.h): an index into
  // its words. setChoice stores it and saveChoice writes its file, as for
  // the switches.
  virtual int choice(Choice which) const = 0;
  virtual void setChoice(Choice which, int value) = 0;
  virtual bool saveChoice(Choice which) = 0;
  // The board picture chosen, 1..6 (another number from a damaged file).
  virtual int board() const = 0;
  // Stores the board picture chosen, for a screen that shows it in place;
  // nothing is written until saveSettings.
  virtual void setBoard(int board) = 0;

  // The saved match of a mode, which a match scene restores from and copies
  // itself back into; saveMatch writes it to the mode's file.
  virtual MatchState& match(Mode mode) = 0;
  virtual bool saveMatch(Mode mode) = 0;
  // The match the number-of-players screen is choosing for; nothing when it
  // was opened for neither.
  virtual std::optional<Mode> choosingPlayersFor() const = 0;
  // What the match of a mode has counted for its standings; a new match
  // starts it again.
  virtual MatchTally& tally(Mode mode) = 0;

 protected:
  ~AppServices() = default;
};

// How fast the matches run, as the settings say.
inline Speed matchSpeed(const AppServices& app) {
  return speedOfChoice(app.choice(Choice::Speed));
}

// Who plays the computer colours, as the settings say.
inline Strength matchStrength(const AppServices& app) {
  return strengthOfChoice(app.choice(Choice::Computer));
}

// The running application's services; nullptr before the host has made it.
inline AppServices* appServices() {
  if (!eng::Engine::exists()) return nullptr;
  return dynamic_cast<AppServices*>(eng::Engine::get().application());
}

}  // namespace crossrace
