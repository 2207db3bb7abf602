#pragma once

// The body shared by both match layers: restoring a match from the game
// store, the screen layout, and the animated chain of a turn (roll, second
// roll, evaluation, moves, capture, finishing, next turn). Every stage is
// written once, parametrised by the player number and by the mode table; the
// named per-colour and per-stage operations are one-line forwards to it, so
// the chain reads as a sequence of named call-backs.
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

namespace crossrace {

// What differs between the two modes in the store and the menu row.
struct MatchModeTable {
  Mode mode;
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

class MatchLayer : public eng::Layer {
 public:
  explicit MatchLayer(const MatchModeTable& table);
  ~MatchLayer() override;

  // Set-up: builds the scene from the store and starts the turn that is due.
  // False only when there is no application to read from.
  bool init();

  // ---- test hooks and observers -------------------------------------------
  MatchState& state() { return state_; }
  const MatchState& state() const { return state_; }
  Mode mode() const { return table_.mode; }
  const BoardGeometry& geometry() const { return geo_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double boardScaleY() const { return boardScaleY_; }
  double cellWidth() const { return cellWidth_; }
  double cellHeight() const { return cellHeight_; }
  double boardCentreY() const { return boardCentreY_; }
  double touchRadius() const { return touchRadius_; }
  double spotX() const { return spotX_; }
  double spotY() const { return spotY_; }
  int fontSize() const { return fontSize_; }
  eng::Size winSize() const { return winSize_; }
  eng::Point gridPoint() const { return gridPoint_; }
  const std::array<eng::Point, 4>& safePoints() const { return safePoints_; }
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
    return geo_.progressPoint(player, token, progress);
  }
  void setListener(MatchListener listener) { listener_ = std::move(listener); }
  void setRandomPurposeListener(RandomPurposeListener listener) {
    purposeListener_ = std::move(listener);
  }
  // Copies the running match into the store, as every menu button does
  // first; fromPlayOption is also set when `tellFrontEnd` is true.
  void copyMatchToStore(bool tellFrontEnd);

  // ---- board geometry ------------------------------------------------------
  void grid(int n);
  void movePlayerHomeA(int n) { movePlayerHome(Blue, n); }
  void movePlayerHomeB(int n) { movePlayerHome(Yellow, n); }
  void movePlayerHomeC(int n) { movePlayerHome(Green, n); }
  void movePlayerHomeD(int n) { movePlayerHome(Red, n); }
  float distanceBetweenTwoPoints(eng::Point a, eng::Point b) const;

  // ---- the roll ------------------------------------------------------------
  void rollDicePressed();
  void rollDicePressedBlue(eng::Node*) { rollDicePressed(); }
  void callMovePlayerTokenOneA() { landFirstRoll(Blue); }
  void callMovePlayerTokenTwoA() { landFirstRoll(Yellow); }
  void callMovePlayerTokenThreeA() { landFirstRoll(Green); }
  void callMovePlayerTokenFourA() { landFirstRoll(Red); }
  void rollSecondDice();
  void callMovePlayerTokenOneC() { landSecondRoll(Blue); }
  void callMovePlayerTokenTwoC() { landSecondRoll(Yellow); }
  void callMovePlayerTokenThreeC() { landSecondRoll(Green); }
  void callMovePlayerTokenFourC() { landSecondRoll(Red); }

  // ---- turn sequencing -----------------------------------------------------
  void rollDiceForBlue() { startHumanTurn(Blue); }
  void callMovePlayerTokenOneB() { evaluateFirstRoll(Blue); }
  void callMovePlayerTokenTwoB() { evaluateFirstRoll(Yellow); }
  void callMovePlayerTokenThreeB() { evaluateFirstRoll(Green); }
  void callMovePlayerTokenFourB() { evaluateFirstRoll(Red); }
  void callMovePlayerTokenOneD() { evaluateSecondRoll(Blue); }
  void callMovePlayerTokenTwoD() { evaluateSecondRoll(Yellow); }
  void callMovePlayerTokenThreeD() { evaluateSecondRoll(Green); }
  void callMovePlayerTokenFourD() { evaluateSecondRoll(Red); }
  void waitForNextRoll();

  // ---- token movement ------------------------------------------------------
  void moveFromHomeA() { arriveFromYard(Blue); }
  void moveFromHomeB() { arriveFromYard(Yellow); }
  void moveFromHomeC() { arriveFromYard(Green); }
  void moveFromHomeD() { arriveFromYard(Red); }
  void animateTokenMovementOneA() { sixStep(Blue); }
  void animateTokenMovementTwoA() { sixStep(Yellow); }
  void animateTokenMovementThreeA() { sixStep(Green); }
  void animateTokenMovementFourA() { sixStep(Red); }
  void animateTokenMovementOneAmoving() { slideStep(Blue, true); }
  void animateTokenMovementTwoAmoving() { slideStep(Yellow, true); }
  void animateTokenMovementThreeAmoving() { slideStep(Green, true); }
  void animateTokenMovementFourAmoving() { slideStep(Red, true); }
  void animateTokenMovementOneB() { ordinaryStep(Blue); }
  void animateTokenMovementTwoB() { ordinaryStep(Yellow); }
  void animateTokenMovementThreeB() { ordinaryStep(Green); }
  void animateTokenMovementFourB() { ordinaryStep(Red); }
  void animateTokenMovementOneBmoving() { slideStep(Blue, false); }
  void animateTokenMovementTwoBmoving() { slideStep(Yellow, false); }
  void animateTokenMovementThreeBmoving() { slideStep(Green, false); }
  void animateTokenMovementFourBmoving() { slideStep(Red, false); }

  // ---- capture -------------------------------------------------------------
  void playerACanCut() { captureCheck(Blue); }
  void playerBCanCut() { captureCheck(Yellow); }
  void playerCCanCut() { captureCheck(Green); }
  void playerDCanCut() { captureCheck(Red); }
  void cutDoneA() { cutDone(Blue); }
  void cutDoneB() { cutDone(Yellow); }
  void cutDoneC() { cutDone(Green); }
  void cutDoneD() { cutDone(Red); }

  // ---- finishing -----------------------------------------------------------
  int checkPlayerAWins() { return checkWins(Blue); }
  int checkPlayerBWins() { return checkWins(Yellow); }
  int checkPlayerCWins() { return checkWins(Green); }
  int checkPlayerDWins() { return checkWins(Red); }
  void showingAlertFake();

  // ---- choice by touch -----------------------------------------------------
  int beginTouchBlue(eng::Point p) { return beginTouch(Blue, p); }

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
  // What the two layers do differently.
  virtual bool isComputer(int /*player*/) const { return false; }
  // The computer player's entry for the colour (moveYellowAIToken ...).
  virtual void computerMove(int /*player*/) {}
  // The start of a human's turn for the colour (rollDiceForBlue ...).
  virtual void promptTurn(int colour);
  // The touch choice of the colour (beginTouchBlue ...).
  virtual int touchFor(int player, eng::Point p);
  // Roll buttons beyond Blue's and the name pictures.
  virtual void buildModeElements() {}

  // Shared bodies.
  void startHumanTurn(int player);
  int beginTouch(int player, eng::Point p);
  void movePlayerHome(int player, int n);

  // Start moves chosen by a chooser (touch or computer).
  void startLeaveYard(int player, int token);
  void startSixMove(int player, int token);
  void startMove(int player, int token);
  void raiseToken(int player, int token);

  void showMessage(const char* text);
  void emit(MatchEvent event) const;
  void addRollButton(int player, const char* file, double fx, double fy,
                     eng::MenuItem::Handler handler);
  // Runs `op` after `seconds` on the layer itself.
  void later(double seconds, void (MatchLayer::*op)());

  eng::Sprite* token(int player, int token) const;
  GameApp& app() const { return *app_; }

  // Fields of the match layer.
  const MatchModeTable& table_;
  GameApp* app_ = nullptr;
  std::shared_ptr<eng::Sprite> backgroundSprite_;
  std::shared_ptr<eng::Label> statusLabel_;
  std::shared_ptr<eng::Sprite> boardSprite_;
  std::array<std::array<std::shared_ptr<eng::Sprite>, kTokens>, kColours> tokens_{};
  std::shared_ptr<eng::Sprite> rollingDie_;
  std::shared_ptr<eng::Sprite> dieFace_;
  std::shared_ptr<eng::MenuItem> goBackItem_, newGameItem_, saveGameItem_, newBoardItem_;
  std::shared_ptr<eng::Menu> menuRow_;
  std::array<std::shared_ptr<eng::MenuItem>, kColours> diceItems_{};
  std::array<std::shared_ptr<eng::Menu>, kColours> diceMenus_{};
  eng::Size winSize_{};
  BoardGeometry geo_{480.0f, 800.0f};
  eng::Point gridPoint_{};
  std::array<eng::Point, 4> safePoints_{};
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  double boardScaleY_ = 1.0;
  double spotX_ = 0.0;
  double spotY_ = 0.0;
  double touchRadius_ = 24.0;
  int fontSize_ = 22;
  double cellWidth_ = 32.0;
  double cellHeight_ = 32.0;
  double boardCentreY_ = 412.0;
  MatchState state_;
  MatchListener listener_;
  RandomPurposeListener purposeListener_;

 private:
  void landFirstRoll(int player);
  void landSecondRoll(int player);
  void evaluateFirstRoll(int player);
  void evaluateSecondRoll(int player);
  void arriveFromYard(int player);
  void sixStep(int player);
  void ordinaryStep(int player);
  void slideStep(int player, bool six);
  void captureCheck(int player);
  void cutDone(int player);
  int checkWins(int player);

  // Draws from the engine's random source: the first draw is for `first`,
  // any further one for `then`.
  RandomDraw randomFor(RandomPurpose first, RandomPurpose then);
  void throwDie(int player, void (MatchLayer::*landing)());
  void showFace(int player, void (MatchLayer::*next)());
  void hideDiceMenu(int player);
  void removeDieFace();
  void leaveMatch(void (GameApp::*next)(), bool tellFrontEnd);
};

}  // namespace crossrace
