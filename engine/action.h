#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/point.h"
#include "engine/texture_handle.h"

namespace eng {

class Node;
class Sprite;
class Texture;

namespace detail {
struct ActionMaker;
}  // namespace detail

// A node that may have gone: a weak reference, so a call-back can name the
// layer it belongs to without keeping the layer alive. A node that no one
// holds by a shared pointer (or that has been destroyed) reads as gone.
class NodeHandle {
 public:
  NodeHandle() = default;
  explicit NodeHandle(const Node* node);
  // The node, or nullptr when it has been destroyed since.
  Node* get() const { return weak_.expired() ? nullptr : node_; }
  bool empty() const { return node_ == nullptr; }

 private:
  std::weak_ptr<Node> weak_;
  Node* node_ = nullptr;
};

// The engine's clock counts in whole ticks of 2^-36 s (about 15 ps): sums
// of whole numbers are exact, so when an event falls does not depend on how
// far the clock had run before, nor on how the time was cut into advances.
using Ticks = std::int64_t;
constexpr double kTicksPerSecond = 68719476736.0;  // 2^36
// Rounds half away from zero, as std::llround does; where the whole part
// fits with room to spare it is done here without the library call (the
// whole part and the rest of a double are both exact).
inline Ticks toTicks(double seconds) {
  const double x = seconds * kTicksPerSecond;
  if (x > -4.0e18 && x < 4.0e18) {
    const auto whole = static_cast<Ticks>(x);
    const double rest = x - static_cast<double>(whole);
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return whole;
  }
  return static_cast<Ticks>(std::llround(x));
}
inline double toSeconds(Ticks ticks) {
  return static_cast<double>(ticks) / kTicksPerSecond;
}

// A timed change of a node. Actions are used once: they are built, handed to
// Node::runAction and dropped when they finish or are stopped.
//
// Time is absolute, in ticks of the action manager's clock: start() is told when the
// action begins, advanceTo() brings it to a later moment and says whether it
// has finished, and nextEventAt() tells the moment of its next discrete event
// (its end, or the end of the current element of a sequence). Because every
// element of a sequence begins exactly when the one before it ended, the
// results do not depend on how the time was cut into advances: one long
// advance gives the same results in the same order as many short ones.
class Action {
 public:
  Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;
  virtual ~Action() = default;
  virtual void start(Node* target, Ticks at) {
    target_ = target;
    startedAt_ = at;
  }
  // True once the action has finished at `now` (>= the start time).
  virtual bool advanceTo(Ticks now) = 0;
  virtual Ticks nextEventAt() const = 0;
  // The time from the start to the first event, for an action not started.
  virtual Ticks firstEventAfter() const = 0;
  // Whether the action changes its node between events (a move, a frame
  // animation), so the clock must bring it up to date at the end of every
  // advance and not only at its events.
  virtual bool continuous() const { return false; }
  // Marks the action stopped; a sequence checks this after each element so a
  // call-back that stops its own node's actions ends the sequence at once.
  virtual void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }
  Node* target() const { return target_; }

 protected:
  Node* target_ = nullptr;
  Ticks startedAt_ = 0;
  bool stopped_ = false;

 private:
  friend class ActionPtr;
  friend struct detail::ActionMaker;
  // Who holds the action (ActionPtr). Actions are used by one thread at a
  // time, like the scene tree, so the count is a plain number.
  std::uint32_t holders_ = 0;
};

// A holder of an action: the builder's result, a sequence's element, the
// action manager's entry. Copies share the action; the last one to go frees
// it. Unlike a general shared pointer it keeps no control block and counts
// without atomic operations.
class ActionPtr {
 public:
  ActionPtr() noexcept = default;
  ActionPtr(std::nullptr_t) noexcept {}
  ActionPtr(const ActionPtr& other) noexcept : action_(other.action_) {
    if (action_) ++action_->holders_;
  }
  ActionPtr(ActionPtr&& other) noexcept : action_(std::exchange(other.action_, nullptr)) {}
  ActionPtr& operator=(ActionPtr other) noexcept {
    std::swap(action_, other.action_);
    return *this;
  }
  ~ActionPtr() { reset(); }
  void reset() noexcept {
    Action* action = std::exchange(action_, nullptr);
    if (action && --action->holders_ == 0) destroy(action);
  }
  Action* get() const noexcept { return action_; }
  Action* operator->() const noexcept { return action_; }
  Action& operator*() const noexcept { return *action_; }
  explicit operator bool() const noexcept { return action_ != nullptr; }
  friend bool operator==(const ActionPtr& a, const ActionPtr& b) noexcept {
    return a.action_ == b.action_;
  }

 private:
  friend struct detail::ActionMaker;
  explicit ActionPtr(Action* made) noexcept : action_(made) { ++action_->holders_; }
  static void destroy(Action* action) noexcept;
  Action* action_ = nullptr;
};

namespace detail {
// Makes actions on the heap: an action lives as long as its holders, on
// whichever thread the engine is driven from.
struct ActionMaker {
  template <class T, class... Args>
  static ActionPtr make(Args&&... args) {
    static_assert(std::is_base_of_v<Action, T>);
    return ActionPtr(new T(std::forward<Args>(args)...));
  }
};

template <class T, class... Args>
ActionPtr makeAction(Args&&... args) {
  return ActionMaker::make<T>(std::forward<Args>(args)...);
}
}  // namespace detail

// Waits for a duration.
class Delay : public Action {
 public:
  explicit Delay(double seconds) : duration_(seconds < 0 ? 0 : toTicks(seconds)) {}
  bool advanceTo(Ticks now) override { return now >= nextEventAt(); }
  Ticks nextEventAt() const override { return startedAt_ + duration_; }
  Ticks firstEventAfter() const override { return duration_; }

 private:
  Ticks duration_;
};

// Moves the node in a straight line to a point; it ends exactly on the
// point, since later rules compare positions with exact equality.
class MoveTo : public Action {
 public:
  MoveTo(double seconds, Point target)
      : duration_(seconds < 0 ? 0 : toTicks(seconds)), to_(target) {}
  void start(Node* target, Ticks at) override;
  bool advanceTo(Ticks now) override;
  Ticks nextEventAt() const override { return startedAt_ + duration_; }
  Ticks firstEventAfter() const override { return duration_; }
  bool continuous() const override { return true; }

 private:
  Ticks duration_;
  Point from_{};
  Point to_;
};

// Calls a function, once: when it starts, a given wait after, or when a
// first action it runs itself has ended. The function is usually a member
// operation of a layer; `owner` names that layer so the call is skipped if
// the layer has gone (and always when no owner is given). A call after a wait
// or after one action is one action with the events of a sequence of a delay
// (or that action) and a call, without the sequence and its separate steps.
class CallFunc : public Action {
 public:
  explicit CallFunc(NodeHandle owner, Ticks wait = 0, ActionPtr first = {})
      : owner_(owner), wait_(wait), first_(std::move(first)) {}
  void start(Node* target, Ticks at) override;
  bool advanceTo(Ticks now) override;
  Ticks nextEventAt() const override { return first_ ? first_->nextEventAt() : startedAt_ + wait_; }
  Ticks firstEventAfter() const override { return first_ ? first_->firstEventAfter() : wait_; }
  bool continuous() const override { return first_ && !firstDone_ && first_->continuous(); }
  void stop() override;

 protected:
  virtual void call() = 0;

 private:
  NodeHandle owner_;
  Ticks wait_;
  ActionPtr first_;
  bool firstDone_ = false;
  bool done_ = false;
};

namespace detail {
// A call-back holding its function object in place: the whole action is one
// allocation.
template <class F>
class CallFuncOf final : public CallFunc {
 public:
  CallFuncOf(NodeHandle owner, F fn, Ticks wait = 0, ActionPtr first = {})
      : CallFunc(owner, wait, std::move(first)), fn_(std::move(fn)) {}

 protected:
  void call() override { fn_(); }

 private:
  F fn_;
};
}  // namespace detail

// Shows pictures one after the other on a sprite, each for the same time;
// the last picture stays when the animation ends.
class Animate : public Action {
 public:
  Animate(std::vector<std::string> files, double secondsPerFrame);
  Animate(const std::vector<TextureHandle>& frames, double secondsPerFrame);
  void start(Node* target, Ticks at) override;
  bool advanceTo(Ticks now) override;
  Ticks nextEventAt() const override;
  Ticks firstEventAfter() const override;
  bool continuous() const override { return true; }

 private:
  void showFrame(std::size_t index);
  Ticks total() const { return perFrame_ * static_cast<Ticks>(frames_.size()); }
  std::vector<TextureHandle> frames_;
  Sprite* sprite_ = nullptr;  // the target, when it is a sprite
  Ticks perFrame_;
  std::size_t shown_ = 0;
};

// Runs actions one after the other; each begins the moment the one before it
// ended.
class Sequence : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> steps);
  explicit Sequence(std::initializer_list<ActionPtr> steps);
  void start(Node* target, Ticks at) override;
  bool advanceTo(Ticks now) override;
  Ticks nextEventAt() const override;
  Ticks firstEventAfter() const override;
  bool continuous() const override { return index_ < count_ && step(index_)->continuous(); }
  void stop() override;

 private:
  // A sequence of a few steps (the common case) keeps them in place.
  static constexpr std::size_t kInPlace = 4;
  template <class It>
  void take(It first, It last);
  const ActionPtr& step(std::size_t i) const {
    return i < kInPlace ? inPlace_[i] : more_[i - kInPlace];
  }
  std::array<ActionPtr, kInPlace> inPlace_;
  std::vector<ActionPtr> more_;
  std::size_t count_ = 0;
  std::size_t index_ = 0;
  Ticks endedAt_ = 0;
};

// Small builders, so scene code reads like the chain it describes.
inline ActionPtr delay(double seconds) {
  return detail::makeAction<Delay>(seconds);
}
inline ActionPtr moveTo(double seconds, Point target) {
  return detail::makeAction<MoveTo>(seconds, target);
}
inline ActionPtr animate(std::vector<std::string> files, double secondsPerFrame) {
  return detail::makeAction<Animate>(std::move(files), secondsPerFrame);
}
// The same with pictures the engine has loaded: no look-up by name at all.
inline ActionPtr animateFrames(const std::vector<TextureHandle>& frames, double secondsPerFrame) {
  return detail::makeAction<Animate>(frames, secondsPerFrame);
}
inline ActionPtr sequence(std::vector<ActionPtr> steps) {
  return detail::makeAction<Sequence>(std::move(steps));
}
// The same for a list written out at the call: no vector is made for it.
inline ActionPtr sequence(std::initializer_list<ActionPtr> steps) {
  return detail::makeAction<Sequence>(steps);
}
ActionPtr callback(Node* owner, std::function<void()> fn);

// The same for any function object (a lambda): it is kept in the action
// itself, so scheduling a call-back makes one allocation.
// As with the forms above, the call is skipped once `owner` has gone, and
// always when no owner is given.
template <class F,
          class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, std::function<void()>>>>
ActionPtr callback(Node* owner, F&& fn) {
  static_assert(std::is_invocable_v<std::decay_t<F>&>, "a call-back takes no arguments");
  return detail::makeAction<detail::CallFuncOf<std::decay_t<F>>>(NodeHandle(owner),
                                                                 std::forward<F>(fn));
}
// The call `seconds` after the action starts: what a sequence of a delay and
// a call-back does, as one action.
template <class F>
ActionPtr callbackAfter(double seconds, Node* owner, F&& fn) {
  static_assert(std::is_invocable_v<std::decay_t<F>&>, "a call-back takes no arguments");
  return detail::makeAction<detail::CallFuncOf<std::decay_t<F>>>(
      NodeHandle(owner), std::forward<F>(fn), seconds < 0 ? 0 : toTicks(seconds));
}
// The call the moment `first` ends: what a sequence of `first` and a
// call-back does, as one action.
template <class F>
ActionPtr callbackWhenDone(ActionPtr first, Node* owner, F&& fn) {
  static_assert(std::is_invocable_v<std::decay_t<F>&>, "a call-back takes no arguments");
  return detail::makeAction<detail::CallFuncOf<std::decay_t<F>>>(
      NodeHandle(owner), std::forward<F>(fn), Ticks{0}, std::move(first));
}

}  // namespace eng
