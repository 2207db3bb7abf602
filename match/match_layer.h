#pragma once

// The body shared by both match layers: restoring a match from the game
// store, the screen layout (the spots of each colour's die, roll button and
// name picture are match_layout.h's), and the view of the chain of a turn.
// The chain itself (rules/turn_chain.h) decides; this layer feeds it what
// happened (the start of play, a roll asked for, a touch, a stage that came
// due), shows and plays the effects it returns, and schedules the one timed
// stage they end with on the engine. It holds the match and, next to it,
// what a human is asked for (TurnInput), which the chain opens and closes.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/focus.h"
#include "engine/node.h"
#include "engine/point.h"
#include "match/announcements.h"
#include "match/match_event.h"
#include "match/room_link.h"
#include "match/standings.h"
#include "match/token_marks.h"
#include "rules/board_geometry.h"
#include "rules/dice.h"
#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/point.h"
#include "rules/turn_chain.h"
#include "rules/turn_input.h"
#include "shell/app_services.h"

namespace crossrace {

// Told just before each draw the match makes from the engine's random
// source, so a transcript can label every value it records.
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

// Where a MoveToken effect sends its token on this board.
BoardPoint tokenTarget(const BoardGeometry& geo, const Effect& move);

class MatchLayer : public eng::Layer {
 public:
  explicit MatchLayer(Mode mode);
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
  // What a human is asked for now: the roll's gates and whose touch.
  TurnInput& input() { return input_; }
  const TurnInput& input() const { return input_; }
  Mode mode() const { return mode_; }
  // How fast its waits and animations run, read from the settings as the
  // scene is built.
  Speed speed() const { return speed_; }
  // The board's scales, cells and touch radius for this window.
  const BoardGeometry& geometry() const { return geo_; }
  int fontSize() const { return kFontSize; }
  eng::Size winSize() const { return winSize_; }
  eng::Sprite* tokenSprite(int player, int token) const;
  eng::Sprite* backgroundSprite() const { return backgroundSprite_.get(); }
  eng::Sprite* boardSprite() const { return boardSprite_.get(); }
  // The die while it tumbles, and the rolled face while it shows; nullptr
  // otherwise (the screen keeps one sprite of each and hides it).
  eng::Sprite* rollingDie() const { return shown(rollingDie_); }
  eng::Sprite* dieFace() const { return shown(dieFace_); }
  eng::Label* statusLabel() const { return statusLabel_.get(); }
  std::string statusText() const;
  // The roll button of a colour and its menu (nullptr where the mode has none).
  eng::MenuItem* diceItem(int player) const;
  eng::Menu* diceMenu(int player) const;
  eng::Menu* menuRow() const { return menuRow_.get(); }
  // The hint button under the status line.
  eng::MenuItem* hintItem() const { return hintItem_.get(); }
  // The point a token of the colour stands on at this progress.
  eng::Point progressPoint(int player, int token, int progress) const {
    return toEngine(geo_.progressPoint(player, token, progress));
  }
  void setListener(MatchListener listener) { listener_ = std::move(listener); }
  void setRandomPurposeListener(RandomPurposeListener listener) {
    purposeListener_ = std::move(listener);
  }
  // Copies the running match into the store, as every menu button does
  // first.
  void copyMatchToStore();

  // ---- a match played in an online room (match/room_link.h) ---------------
  // From now on the room decides every input: the roll and the choice of
  // `ownColour` go to `link`, the other colours take none from this screen,
  // and every input is played from roomStep() when the match here asks for
  // it. Another colour's prompt is shown as this device waiting for it
  // (waitingText). A past step, and every step before it, is shown at once:
  // what the screen is showing ends where it would end, and the stages it
  // leads to run with no animation, sound, wait or reader's words, up to
  // the next input asked; the reader then hears the status line. The room
  // hears when the player leaves the screen, which saves nothing and starts
  // no other match; the board button shows the board's next look in place. The link outlives the
  // layer. Called before init(), the match starts in the room.
  void joinRoom(RoomLink* link, int ownColour);
  void roomStep(RoomStep step);
  int ownColour() const { return ownColour_; }
  // The room's steps that came but that the match here has not yet asked for.
  std::size_t stepsWaiting() const { return roomSteps_.size(); }

  // ---- in-game menu --------------------------------------------------------
  void newBoardMenu(eng::Node*);
  void saveGameMenu(eng::Node*);
  void newGameMenu(eng::Node*);
  void goBackMenu(eng::Node*);

  // ---- input ---------------------------------------------------------------
  void onTouchBegan(eng::Point p) override;
  void onAcceleration(double x, double y, double z) override;
  void onBackKey() override;
  // Space or R rolls while a roll is asked; while a token must be chosen the
  // arrows and 1-4 move a highlight over the tokens that may move and Enter
  // moves the highlighted one. W has the reader say where every token
  // stands and what each move would do. The arrows never move the buttons' focus in a
  // match, whatever is asked, and Enter or Space never show it; Tab does.
  bool onKey(const eng::KeyEvent& key) override;
  // The hint (H, or the hint button): while a human colour must choose a
  // token, the highlight goes to the token Strong would move and the reader
  // says which; the token moves only when the player moves it. The token
  // hinted last (0: none since the choice began).
  void showHint();
  int hintedToken() const { return hinted_; }
  // The arrow over the hinted token while the choice lasts (nullptr while
  // it is hidden): the hint for a player who plays by touch or mouse, whom
  // the keyboard's highlight does not show.
  const eng::Sprite* hintMark() const {
    return hintMark_ && hintMark_->isVisible() ? hintMark_.get() : nullptr;
  }
  // The token the keyboard's highlight is on (0: none), and its ring.
  int keyHighlight() const { return highlight_; }
  // The tokens that may move, while a human is to choose one, as a reader's
  // group of choices: each named with its colour, number and where it
  // stands, placed over its token; pressing one moves it as a touch on it
  // would, focusing one moves the highlight there (match_keys.cpp).
  eng::ScreenChoices screenChoices() override;
  void pressChoice(std::size_t index) override;
  void focusChoice(std::size_t index) override;
  const eng::FocusRing* highlightRing() const { return highlightRing_.get(); }
  // The rings on the tokens that may move and the cross on a refused one.
  const TokenMarks& marks() const { return marks_; }
  // The standings, shown once the match has ended.
  const StandingsPanel& standings() const { return standings_; }

 protected:
  static constexpr int kFontSize = 22;

  // Name pictures (computer match) or roll buttons (pass-and-play) of the
  // colours other than Blue.
  virtual void buildModeElements() {}
  void addRollButton(int player);

  AppServices& app() const { return *app_; }
  // The match the scene starts from: the store's match of the mode.
  virtual const MatchState& startingMatch() const { return app_->match(mode_); }
  // Whether the match is the store's, kept in it as the player leaves.
  virtual bool keepsMatch() const { return true; }
  // What the match's turns and time are counted into: the application's
  // tally of the mode.
  virtual MatchTally& matchTally() { return app_->tally(mode_); }

  const Mode mode_;
  Speed speed_ = Speed::Normal;
  AppServices* app_ = nullptr;
  eng::Size winSize_{};
  BoardGeometry geo_{480.0f, 800.0f};
  MatchState state_;
  TurnInput input_;

 private:
  // Set-up, in the order the scene is built.
  void restoreState(const MatchState& saved);
  void buildBackgroundAndBoard();
  void buildHintButton();
  void buildMenuRow();
  void buildTokens();
  void buildDie();
  void buildInput();
  void startOfPlay();
  // Adds the time since it was last noted to the tally, while the match
  // goes on.
  void noteTime();
  // Once the match has ended (after its last place has been shown, or as a
  // restore finds it): the standings, told to the reader too.
  void showStandingsWhenOver();

  // The engine's random source, telling the purpose listener of each draw.
  class EngineRandom : public ChainRandom {
   public:
    explicit EngineRandom(const MatchLayer& layer) : layer_(layer) {}
    std::uint32_t draw(RandomPurpose purpose) override;

   private:
    const MatchLayer& layer_;
  };

  // Shows, plays and schedules what the chain answered, in its order.
  void perform(const Reaction& reaction);
  void perform(const Effect& effect);
  void throwDie(const Effect& effect);
  void showFace(const Effect& effect);
  eng::TextureHandle faceHandle(const char* file);
  void moveToken(const Effect& effect);
  void hideDie(const std::shared_ptr<eng::Sprite>& die);
  // Puts a kept sprite back on the layer (a caller may have taken it off).
  void keepOnLayer(const std::shared_ptr<eng::Sprite>& sprite, int z);
  eng::Sprite* shown(const std::shared_ptr<eng::Sprite>& sprite) const;
  void emit(MatchEvent event) const;
  // `first`, then the stage that comes due when it ends.
  eng::ActionPtr then(eng::ActionPtr first, Stage stage, int player);
  void showRollButton(int player, bool shown);
  void raiseToken(int player, int token);
  void leaveMatch(Navigation::To to);
  // The board's next look, shown at once and kept as the board chosen.
  void showNextBoard();
  // Plays the room's steps the match here asks for now, in their order.
  void playRoomSteps();
  // The timed effect under way ends now as it would have ended, and no timer
  // of it is left to fire.
  void endNow(const Effect& timed);
  // The effect as this device shows it: in a room, another colour's prompt
  // becomes the words of this device waiting for it.
  Effect shownOnDevice(const Effect& effect) const;
  // Whether this screen's input for `player` goes to the room instead:
  // true when the room decides, after sending the input when it is this
  // device's own colour's.
  bool offeredToRoom(int player, bool roll, int token);
  // The keyboard's and the reader's part (match_keys.cpp).
  // Whose token choice is awaited (0: nobody's), as for a touch.
  int touchAwaitedBy() const;
  // The roll button a touch could press now, or nullptr when no roll is asked.
  eng::MenuItem* askedRollButton() const;
  bool highlightKey(const eng::KeyEvent& key, int player);
  // Keeps the highlight on a token that may move, or drops it, after the
  // match moved on.
  void refreshKeyHighlight();
  // Whether a screen reader may hear the match's words.
  static bool readerListens();
  // Tells the screen reader what the effect shows (see Narrator).
  void tellReader(const Effect& effect);
  // Tells the screen reader where every token stands and what each move
  // of the colour choosing would do.
  void tellBoard();
  void labelButtons();
  // Rings on the legal-move list of the colour whose choice is awaited;
  // none while nobody chooses.
  void refreshMarks();
  // The status line: the rules' text, or while the keyboard is in use a
  // human's prompt told as keys.
  void refreshStatus();

  std::shared_ptr<eng::Sprite> backgroundSprite_;
  std::shared_ptr<eng::Label> statusLabel_;
  std::shared_ptr<eng::Sprite> boardSprite_;
  std::array<std::array<std::shared_ptr<eng::Sprite>, kTokens>, kColours> tokens_{};
  std::shared_ptr<eng::Sprite> rollingDie_;
  std::shared_ptr<eng::Sprite> dieFace_;
  std::shared_ptr<eng::Menu> menuRow_;
  std::array<std::shared_ptr<eng::MenuItem>, kColours> diceItems_{};
  std::array<std::shared_ptr<eng::Menu>, kColours> diceMenus_{};
  std::array<std::vector<eng::TextureHandle>, 3> tumbleFrames_{};  // by frame order 1..3
  std::vector<std::pair<const char*, eng::TextureHandle>> faces_;  // by the rules' names
  MatchListener listener_;
  // The online room this match is played in, if any (match/room_link.h).
  RoomLink* room_ = nullptr;
  int ownColour_ = 0;
  std::deque<RoomStep> roomSteps_;
  std::deque<std::uint32_t> roomValues_;
  bool offered_ = false;  // this device's input went to the room; its step is awaited
  bool playingRoomSteps_ = false;
  bool hurrying_ = false;  // the room's step under way is past: shown at once
  // In a room, the timed effect whose stage runs next; none while the match
  // waits for an input.
  std::optional<Effect> due_;
  RandomPurposeListener purposeListener_;
  EngineRandom random_{*this};
  // The status line's text from the rules' own tables, before the keyboard's
  // form of a prompt replaces it.
  std::string_view statusRules_;
  TokenMarks marks_;
  StandingsPanel standings_;
  MatchTally* tally_ = nullptr;  // the application's, for this mode
  bool counting_ = false;        // the match goes on: its time counts
  double timeNoted_ = 0.0;       // the director's running time last added
  std::shared_ptr<eng::FocusRing> highlightRing_;
  int highlight_ = 0;
  int hinted_ = 0;
  std::shared_ptr<eng::MenuItem> hintItem_;
  std::shared_ptr<eng::Menu> hintMenu_;
  std::shared_ptr<eng::Sprite> hintMark_;
  Narrator narrator_{mode_};
  std::vector<std::string> readerLines_;  // the lines of one effect, reused
};

}  // namespace crossrace
