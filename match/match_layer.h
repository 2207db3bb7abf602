#pragma once

// The body shared by both match layers: restoring a match from the game
// store, the screen layout, and the animated chain of a turn (roll, second
// roll, evaluation, moves, capture, finishing, next turn). Every stage is one
// operation with the colour as a parameter; each stage's last timed action
// calls the next stage by its name in the Stage enumeration.
//
// Decisions are taken by the plain functions of rules/; this layer only runs
// the timed actions and the sprites.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "engine/node.h"
#include "engine/point.h"
#include "rules/board_geometry.h"
#include "rules/dice.h"
#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/point.h"

namespace crossrace {

// What differs between the two modes in the store and the menu row.
struct MatchModeTable {
  Mode mode;
  bool computerPlaysOthers;  // Yellow, Green and Red are computer players
  MatchRecord& (GameApp::*record)();
  bool (GameApp::*save)();
  void (GameApp::*exit)();
  int fromPlayOption;  // tells the next front-end screen which match to return to
};

// Something that happened in the match, for observers such as transcripts.
struct MatchEvent {
  enum class Kind {
    TurnStart,   // player: whose turn begins
    FirstRoll,   // player, value
    SecondRoll,  // player, value
    Choice,      // player, token; value: 0 leaves the yard, else squares to move
    Refused,     // player, token: a touched token may not move
    Message,     // text: the status line was replaced
    Cut,         // player: the mover; value: the victim colour; token: the victim token
    Finish,      // player, value: the place
  };
  Kind kind;
  int player = 0;
  int value = 0;
  int token = 0;
  std::string text;
};
using MatchListener = std::function<void(const MatchEvent&)>;

// What the next value of the engine's random source is drawn for; told to an
// observer just before each draw the match makes, so a transcript can label
// every value it records.
enum class RandomPurpose {
  Tumble,             // which frame order the tumbling die shows (mod 3)
  FirstRollYardRule,  // first roll with every token in the yard: the six rule (mod 10)
  FirstRollFace,      // first roll: the face (mod 6)
  SecondRoll,         // second roll after a six (mod 3)
};
using RandomPurposeListener = std::function<void(RandomPurpose)>;

// Board positions are drawn where the rules put them.
inline eng::Point toEngine(BoardPoint p) {
  return {p.x, p.y};
}
inline BoardPoint toBoard(eng::Point p) {
  return {p.x, p.y};
}
// A drawn point stands on a board point when it is drawn exactly there.
inline bool operator==(eng::Point drawn, BoardPoint board) {
  return drawn.x == board.x && drawn.y == board.y;
}

class MatchLayer : public eng::Layer {
 public:
  // The stages of the chain of a turn. Each runs for one colour; a stage's
  // timed actions end by running the next.
  enum class Stage {
    LandFirst,       // the die has landed: draw the first roll, return the face
    EvaluateFirst,   // the face is back: a six, no move, or a choice
    LandSecond,      // the second roll after a six
    EvaluateSecond,  // whether the six and the second value can be used
    ArriveFromYard,  // a token reached its entry square
    SixStep,         // next square of a six-square move, or its end
    SixSlide,        // slide onto that square
    Step,            // next square of a move by the value, or its end
    Slide,           // slide onto that square
    CaptureCheck,    // cut one opponent token, or hand the turn on
    CutDone,         // a cut token is back in its yard
    NextTurn,        // the turn passes to the next colour
    AfterFinish,     // the place was shown: go on or end the match
  };

  explicit MatchLayer(const MatchModeTable& table);
  ~MatchLayer() override;

  // Set-up: builds the scene from the store and starts the turn that is due.
  // False only when there is no application to read from.
  bool init();

  // Runs one stage of the chain for `player` now.
  void run(Stage stage, int player);
  // A human's roll: the button, a shake, or the computer rolling at once.
  void rollDicePressed();

  // ---- observers and what tests look at -----------------------------------
  MatchState& state() { return state_; }
  const MatchState& state() const { return state_; }
  Mode mode() const { return table_.mode; }
  const BoardGeometry& geometry() const { return geo_; }
  double scaleX() const { return geo_.scaleX; }
  double scaleY() const { return geo_.scaleY; }
  double boardScaleY() const { return geo_.boardScaleY; }
  double cellWidth() const { return geo_.cellWidth; }
  double cellHeight() const { return geo_.cellHeight; }
  double boardCentreY() const { return geo_.boardCentreY; }
  double touchRadius() const { return geo_.touchRadius; }
  int fontSize() const { return kFontSize; }
  eng::Size winSize() const { return winSize_; }
  eng::Sprite* tokenSprite(int player, int token) const;
  eng::Sprite* backgroundSprite() const { return backgroundSprite_.get(); }
  eng::Sprite* boardSprite() const { return boardSprite_.get(); }
  eng::Sprite* rollingDie() const { return rollingDie_.get(); }
  eng::Sprite* dieFace() const { return dieFace_.get(); }
  eng::Label* statusLabel() const { return statusLabel_.get(); }
  std::string statusText() const;
  // The roll button of a colour and its menu (nullptr where the mode has none).
  eng::MenuItem* diceItem(int player) const;
  eng::Menu* diceMenu(int player) const;
  eng::Menu* menuRow() const { return menuRow_.get(); }
  // The point a token of the colour stands on at this progress.
  eng::Point progressPoint(int player, int token, int progress) const {
    return toEngine(geo_.progressPoint(player, token, progress));
  }
  void setListener(MatchListener listener) { listener_ = std::move(listener); }
  void setRandomPurposeListener(RandomPurposeListener listener) {
    purposeListener_ = std::move(listener);
  }
  // Copies the running match into the store, as every menu button does
  // first; fromPlayOption is also set when `tellFrontEnd` is true.
  void copyMatchToStore(bool tellFrontEnd);

  // ---- in-game menu --------------------------------------------------------
  void newBoardMenu(eng::Node*);
  void saveGameMenu(eng::Node*);
  void newGameMenu(eng::Node*);
  void goBackMenu(eng::Node*);

  // ---- input ---------------------------------------------------------------
  void onTouchBegan(eng::Point p) override;
  void onAcceleration(double x, double y, double z) override;
  void onBackKey() override;

 protected:
  static constexpr int kFontSize = 22;

  bool isComputer(int player) const { return table_.computerPlaysOthers && player != Blue; }
  // Name pictures (computer match) or roll buttons (pass-and-play) of the
  // colours other than Blue.
  virtual void buildModeElements() {}
  void addRollButton(int player, const char* file, double fx, double fy);

  GameApp& app() const { return *app_; }
  // Replaces the status line.
  void showMessage(const char* text);

  const MatchModeTable& table_;
  GameApp* app_ = nullptr;
  eng::Size winSize_{};
  BoardGeometry geo_{480.0f, 800.0f};
  MatchState state_;

 private:
  // Set-up, in the order the scene is built.
  void restoreState(const MatchRecord& record);
  void buildBackgroundAndBoard();
  void buildMenuRow();
  void buildTokens();
  void buildInput();
  void startOfPlay();

  // The chain's stages.
  void promptTurn(int player);
  void landRoll(int player, bool second);
  void evaluateFirstRoll(int player);
  void evaluateSecondRoll(int player);
  void chooseOrPlay(int player);
  void computerMove(int player);
  void touch(int player, eng::Point p);
  void startMove(int player, Move move);
  void arriveFromYard(int player);
  void step(int player, bool six);
  void slide(int player, bool six);
  void captureCheck(int player);
  void finish(int player);
  void nextTurn();
  void afterFinish();

  // Draws from the engine's random source: the first draw is for `first`,
  // any further one for `then`.
  RandomDraw randomFor(RandomPurpose first, RandomPurpose then);
  void throwDie(int player, Stage landing);
  void showFace(int player, Stage next);
  void removeRollingDie();
  void removeDieFace();
  void emit(MatchEvent event) const;
  eng::ActionPtr then(Stage stage, int player);
  void later(double seconds, Stage stage, int player);
  void raiseToken(int player, int token);
  void leaveMatch(void (GameApp::*next)(), bool tellFrontEnd);

  std::shared_ptr<eng::Sprite> backgroundSprite_;
  std::shared_ptr<eng::Label> statusLabel_;
  std::shared_ptr<eng::Sprite> boardSprite_;
  std::array<std::array<std::shared_ptr<eng::Sprite>, kTokens>, kColours> tokens_{};
  std::shared_ptr<eng::Sprite> rollingDie_;
  std::shared_ptr<eng::Sprite> dieFace_;
  std::shared_ptr<eng::Menu> menuRow_;
  std::array<std::shared_ptr<eng::MenuItem>, kColours> diceItems_{};
  std::array<std::shared_ptr<eng::Menu>, kColours> diceMenus_{};
  MatchListener listener_;
  RandomPurposeListener purposeListener_;
};

}  // namespace crossrace
