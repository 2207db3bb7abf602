#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/point.h"

namespace eng {

class Node;
class Sprite;
class Texture;

// A timed change of a node. Actions are used once: they are built, handed to
// Node::runAction and dropped when they finish or are stopped.
//
// Time is exact: update() receives a slice of time and returns what is left
// of it once the action has finished (>= 0), or a negative value while the
// action still runs. remaining() tells the time up to the action's next
// discrete event (its end, or the end of the current element of a sequence),
// which lets the scheduler cut a long interval at every event, so one long
// advance gives the same results in the same order as many short ones.
class Action {
 public:
  virtual ~Action() = default;
  virtual void start(Node* target) { target_ = target; }
  virtual double update(double dt) = 0;
  virtual double remaining() const = 0;
  // Marks the action stopped; a sequence checks this after each element so a
  // call-back that stops its own node's actions ends the sequence at once.
  virtual void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }
  Node* target() const { return target_; }

 protected:
  Node* target_ = nullptr;
  bool stopped_ = false;
};

using ActionPtr = std::shared_ptr<Action>;

// Waits for a duration.
class Delay : public Action {
 public:
  explicit Delay(double seconds) : left_(seconds < 0 ? 0 : seconds) {}
  double update(double dt) override;
  double remaining() const override { return left_; }

 private:
  double left_;
};

// Moves the node in a straight line to a point; it ends exactly on the
// point, since later rules compare positions with exact equality.
class MoveTo : public Action {
 public:
  MoveTo(double seconds, Point target)
      : duration_(seconds < 0 ? 0 : seconds), left_(duration_), to_(target) {}
  void start(Node* target) override;
  double update(double dt) override;
  double remaining() const override { return left_; }

 private:
  double duration_;
  double left_;
  Point from_{};
  Point to_;
};

// Calls a function with the node that runs the action. The function is
// usually a member operation of a layer; `owner` keeps track of that layer so
// the call is skipped if the layer has gone.
class CallFunc : public Action {
 public:
  using Fn = std::function<void(Node*)>;
  using PlainFn = std::function<void()>;
  CallFunc(std::weak_ptr<Node> owner, Fn fn) : owner_(std::move(owner)), fn_(std::move(fn)) {}
  CallFunc(std::weak_ptr<Node> owner, PlainFn fn)
      : owner_(std::move(owner)), plain_(std::move(fn)) {}
  explicit CallFunc(Fn fn) : fn_(std::move(fn)), hasOwner_(false) {}
  double update(double dt) override;
  double remaining() const override { return 0.0; }

 private:
  void call();
  std::weak_ptr<Node> owner_;
  Fn fn_;
  PlainFn plain_;
  bool hasOwner_ = true;
  bool done_ = false;
};

// Shows picture files one after the other on a sprite, each for the same
// time; the last picture stays when the animation ends.
class Animate : public Action {
 public:
  Animate(std::vector<std::string> files, double secondsPerFrame);
  void start(Node* target) override;
  double update(double dt) override;
  double remaining() const override;

 private:
  void showFrame(std::size_t index);
  std::vector<std::string> files_;
  std::vector<std::shared_ptr<Texture>> frames_;
  double perFrame_;
  double elapsed_ = 0.0;
  std::size_t shown_ = 0;
};

// Runs actions one after the other; what is left of a slice of time when one
// element ends goes into the next.
class Sequence : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {}
  void start(Node* target) override;
  double update(double dt) override;
  double remaining() const override;
  void stop() override;

 private:
  std::vector<ActionPtr> steps_;
  std::size_t index_ = 0;
  bool currentStarted_ = false;
};

// Small builders, so scene code reads like the chain it describes.
inline ActionPtr delay(double seconds) {
  return std::make_shared<Delay>(seconds);
}
inline ActionPtr moveTo(double seconds, Point target) {
  return std::make_shared<MoveTo>(seconds, target);
}
inline ActionPtr animate(std::vector<std::string> files, double secondsPerFrame) {
  return std::make_shared<Animate>(std::move(files), secondsPerFrame);
}
inline ActionPtr sequence(std::vector<ActionPtr> steps) {
  return std::make_shared<Sequence>(std::move(steps));
}
ActionPtr callback(Node* owner, std::function<void()> fn);
ActionPtr callbackWithNode(Node* owner, std::function<void(Node*)> fn);

}  // namespace eng
