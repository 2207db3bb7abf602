#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/focus.h"
#include "engine/node.h"
#include "engine/view_fit.h"

namespace eng {

class Menu;

// Runs every action of every node on the engine's one clock. The actions
// wait in a queue ordered by the time of their next event and then by the
// order they were scheduled in; advance() takes them from the front one
// event at a time, so call-backs run in time order and one long advance gives
// the same results in the same order as many short ones. Actions that change
// their node between events (moves, frame animations) are brought up to the
// new time once at the end of each advance.
class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void add(Node& node, ActionPtr action);
  void stopAll(const Node* node);
  void stopEverything();
  void advance(double seconds);
  std::size_t running() const { return running_; }
  // How many running actions belong to the node.
  std::size_t runningOn(const Node* node) const;
  // Time until the next event of any running action; a large number if none.
  double nextEvent() const;

 private:
  struct Entry {
    Node* node = nullptr;  // held by its heldByActions_ while it has entries
    ActionPtr action;
    std::uint64_t order = 0;  // when it was scheduled
    Ticks due = 0;            // its next event, on the clock
    bool live = false;        // the slot holds an action
    bool started = false;
    bool queued = false;   // in queue_ (else in starting_)
    bool moving = false;   // in moving_
    bool counted = false;  // counted in running_
    bool busy = false;     // being advanced right now
  };
  struct Due {
    Ticks at;
    std::uint64_t order;
    std::uint32_t slot;
  };
  // The queue's front is the smallest (at, order).
  struct Later {
    bool operator()(const Due& a, const Due& b) const {
      return a.at != b.at ? a.at > b.at : a.order > b.order;
    }
  };
  std::uint32_t newSlot();
  void push(std::uint32_t slot);
  void startWaiting();
  void process(std::uint32_t slot);
  void release(std::uint32_t slot);
  // These run at every advance and nearly always find nothing to do: the
  // test is inline, the work out of line.
  void dropStoppedAtFront() {
    if (!queue_.empty() && entries_[queue_.front().slot].action->stopped()) dropStoppedFront();
  }
  void sweepStopped() {
    if (stopped_ != 0) sweepStoppedEntries();
  }
  void bringMovingUpToDate() {
    if (!moving_.empty()) bringMovingNodesUpToDate();
  }
  void dropStoppedFront();
  void sweepStoppedEntries();
  void bringMovingNodesUpToDate();

  std::vector<Entry> entries_;  // slots, reused through free_
  std::vector<std::uint32_t> free_;
  std::vector<Due> queue_;               // a heap under Later
  std::vector<std::uint32_t> starting_;  // scheduled, not started, in order
  std::vector<std::uint32_t> moving_;
  std::vector<std::uint32_t> startingNow_;
  Ticks now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::size_t running_ = 0;  // live entries not stopped
  std::size_t stopped_ = 0;  // stopped entries still holding a slot
  int advancing_ = 0;
};

// Shows one scene at a time and feeds it time and input.
class Director {
 public:
  // The host's view: the size the game lays itself out for, shown on a
  // drawing surface of the same size until setSurfaceSize says otherwise.
  void setFrameSize(float width, float height);
  // The drawing surface, in pixels: the layout keeps its size and is shown
  // fitted on it (see ViewFit), and touches come in its pixels.
  void setSurfaceSize(int width, int height);
  bool hasView() const { return hasView_; }
  Size getWinSize() const { return winSize_; }
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }

  void runWithScene(std::shared_ptr<Scene> scene);
  // The old scene stops at once (its actions end) and is released once the
  // call that replaced it has returned, so a call-back of the old scene may
  // replace it safely.
  void replaceScene(std::shared_ptr<Scene> scene);
  Scene* getRunningScene() const { return running_.get(); }

  // A node drawn above the running scene and the keyboard's focus, whatever
  // scene runs, until it is set to nothing: a sign over the whole screen.
  // It takes no input and its actions do not run while the director is
  // paused.
  void setOverlay(std::shared_ptr<Node> overlay);
  Node* overlay() const { return overlay_.get(); }

  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  void end();
  bool hasEnded() const { return ended_; }
  // The surface was lost and made again.
  void restoreDrawingState();

  // Moves the clock on by the time that passed; nothing moves while paused.
  void advance(double seconds);
  // Time the host spent idle, drawing no frame because nothing ran: it counts
  // in the running time (a match's length includes a player's thinking) but
  // reaches no action, so an animation that input starts afterwards begins
  // from its start. Nothing is counted while paused.
  void passIdle(double seconds);
  // How long the clock has run since the director was made, in seconds of
  // whole ticks: it stands still while paused, and unlike the actions'
  // clock it never starts again from zero.
  double runningTime() const { return toSeconds(ran_); }
  // One frame of a host: advance, then draw if anything changed.
  void tick(double seconds);
  // Draws the running scene; returns false when nothing had changed.
  bool drawFrame(bool force = false);

  // View coordinates are the surface's pixels from its top left; drawing
  // coordinates are the layout's, from its bottom left.
  Point convertToGL(Point view) const {
    const Point layout = surfaceToLayout(fit_, view);
    return {layout.x, winSize_.height - layout.y};
  }
  // The other way: where a point of the layout is on the surface.
  Point convertToView(Point gl) const {
    return layoutToSurface(fit_, {gl.x, winSize_.height - gl.y});
  }
  // A touch that begins on a bar (off the fitted picture) is nobody's: it
  // and its moves and end are dropped.
  void touchBegan(Point view);
  void touchMoved(Point view);
  void touchEnded(Point view);
  void acceleration(double x, double y, double z);
  void backKey();

  // A key other than back. The running screen's keypad layers see it first;
  // one that none of them uses moves the focus over the screen's buttons
  // (Tab, Shift+Tab, the arrows: see engine/focus.h) or presses the button
  // that has it (Enter, Space) as a touch would. Enter or Space with no
  // focus yet only shows it, on the first button.
  void keyDown(const KeyEvent& key);
  // Whether the keyboard was used since the last touch: the focus and a
  // screen's key highlights are shown only then.
  bool keyboardInUse() const { return keyboard_; }
  // The button with the focus, while it is still one a touch could press.
  MenuItem* focusedItem();
  void clearFocus();
  // Shows the keyboard's focus on `item`, when a touch could press it now:
  // a screen's choice of where the focus starts.
  void focusItem(MenuItem& item);
  // The buttons of the running screen a touch could press now: those of the
  // shown, enabled menus, in drawing order.
  std::vector<MenuItem*> screenButtons();
  // Presses the button at `index` of the list last given to the platform's
  // showButtons (a page's own button for it was pressed), when a touch could
  // still press it.
  void pressScreenButton(std::size_t index);
  // The platform's element for the button at `index` of that list took the
  // page's focus (a reader or Tab put it there): the button takes the
  // keyboard's focus too, so that what is spoken is what Enter presses.
  void focusScreenButton(std::size_t index);
  // The same for the choices last given to the platform's showChoices.
  void pressScreenChoice(std::size_t index);
  void focusScreenChoice(std::size_t index);

  using Observer = std::function<void(const std::string&)>;
  void postNotification(const std::string& name);
  void addObserver(Observer observer) { observers_.push_back(std::move(observer)); }

  std::uint64_t framesDrawn() const { return framesDrawn_; }

 private:
  // Hands an input to every enabled layer until one of them changes the scene.
  template <class Fn>
  void toLayers(bool (Layer::*enabled)() const, Fn fn);
  void releaseRetired() {
    if (!retired_.empty()) releaseRetiredScenes();
  }
  void releaseRetiredScenes();
  void moveFocusBy(int move);
  // Tells the platform the screen's buttons when they differ from the last
  // ones told.
  void publishButtons();
  // Tells a platform with a reader the screen's name and the choice it
  // asks for, when they differ from the last ones told.
  void publishScreen(Platform& platform);
  // The button at `index` of the list last told, while a touch could press it.
  std::shared_ptr<MenuItem> publishedItem(std::size_t index);

  // While input or time is being handed out, a replaced scene is kept (its
  // code may still be on the stack) and released when the outermost hand-out
  // ends.
  // A scene replaced during the hand-out waits in retired_, so the scene
  // that received the input lives until the outermost hand-out ends.
  class Dispatch {
   public:
    explicit Dispatch(Director& director) : director_(director) { ++director_.dispatchDepth_; }
    ~Dispatch() {
      if (--director_.dispatchDepth_ == 0) director_.releaseRetired();
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

   private:
    Director& director_;
  };

  void addRunningTime(double seconds);

  bool hasView_ = false;
  Size winSize_{};
  ViewFit fit_{};
  bool barTouch_ = false;  // the touch now down began on a bar
  double animationInterval_ = 1.0 / 60.0;
  bool paused_ = false;
  // What advance() has handed out and passIdle() counted, while not paused.
  Ticks ran_ = 0;
  bool ended_ = false;
  std::shared_ptr<Scene> running_;
  std::shared_ptr<Node> overlay_;
  std::vector<std::shared_ptr<Scene>> retired_;
  std::weak_ptr<Menu> touchMenu_;
  // The running scene's menus in drawing order, as of menuStructureVersion.
  std::vector<Menu*> menus_;
  const Scene* menusOf_ = nullptr;
  std::uint64_t menusVersion_ = 0;
  const std::vector<Menu*>& menus();
  // Every layer of the running scene in drawing order, shown or not, as of
  // menuStructureVersion (layers count as structure like menus).
  std::vector<Layer*> layers_;
  const Scene* layersOf_ = nullptr;
  std::uint64_t layersVersion_ = 0;
  const std::vector<Layer*>& layers();
  std::vector<Observer> observers_;
  std::uint64_t framesDrawn_ = 0;
  int dispatchDepth_ = 0;
  bool keyboard_ = false;
  std::weak_ptr<MenuItem> focus_;
  // Where the focused button was drawn: a button made anew in its place (a
  // switch whose menu is rebuilt when pressed) keeps the focus.
  FocusBox focusBox_{};
  std::vector<ScreenButton> published_;
  std::vector<std::weak_ptr<MenuItem>> publishedItems_;
  std::string publishedName_;
  ScreenChoices publishedChoices_;
  std::weak_ptr<Node> choicesOf_;  // the layer whose choices were given
};

}  // namespace eng
