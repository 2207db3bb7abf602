#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/node.h"

namespace eng {

double Delay::update(double dt) {
  if (dt >= left_) {
    double leftOver = dt - left_;
    left_ = 0.0;
    return leftOver;
  }
  left_ -= dt;
  return -1.0;
}

void MoveTo::start(Node* target) {
  Action::start(target);
  from_ = target->getPosition();
}

double MoveTo::update(double dt) {
  if (dt >= left_) {
    double leftOver = dt - left_;
    left_ = 0.0;
    target_->setPosition(to_);
    return leftOver;
  }
  left_ -= dt;
  double t = 1.0 - left_ / duration_;
  target_->setPosition({static_cast<float>(from_.x + (static_cast<double>(to_.x) - from_.x) * t),
                        static_cast<float>(from_.y + (static_cast<double>(to_.y) - from_.y) * t)});
  return -1.0;
}

double CallFunc::update(double dt) {
  if (!done_ && !stopped_) {
    done_ = true;
    if (!hasOwner_) {
      call();
    } else if (auto owner = owner_.lock()) {
      call();
    }
  }
  return dt;
}

void CallFunc::call() {
  if (plain_) {
    plain_();
  } else if (fn_) {
    fn_(target_);
  }
}

Animate::Animate(std::vector<std::string> files, double secondsPerFrame)
    : files_(std::move(files)), perFrame_(secondsPerFrame < 0 ? 0 : secondsPerFrame) {
  frames_.reserve(files_.size());
  for (const auto& file : files_) frames_.push_back(Engine::get().texture(file));
}

void Animate::start(Node* target) {
  Action::start(target);
  elapsed_ = 0.0;
  showFrame(0);
}

double Animate::remaining() const {
  double total = perFrame_ * static_cast<double>(frames_.size());
  return std::max(0.0, total - elapsed_);
}

double Animate::update(double dt) {
  double total = perFrame_ * static_cast<double>(frames_.size());
  double left = total - elapsed_;
  if (dt >= left) {
    elapsed_ = total;
    if (!frames_.empty()) showFrame(frames_.size() - 1);
    return dt - left;
  }
  elapsed_ += dt;
  if (perFrame_ > 0) {
    auto index = static_cast<std::size_t>(std::floor(elapsed_ / perFrame_));
    showFrame(std::min(index, frames_.size() - 1));
  }
  return -1.0;
}

void Animate::showFrame(std::size_t index) {
  if (index >= frames_.size()) return;
  if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
    if (index != shown_ || sprite->file() != files_[index])
      sprite->setTexture(frames_[index], files_[index]);
    shown_ = index;
  }
}

void Sequence::start(Node* target) {
  Action::start(target);
  index_ = 0;
  currentStarted_ = false;
}

double Sequence::remaining() const {
  if (index_ >= steps_.size()) return 0.0;
  // An element not started yet has its full length ahead of it.
  return steps_[index_]->remaining();
}

double Sequence::update(double dt) {
  while (index_ < steps_.size()) {
    if (stopped_) return -1.0;
    // Hold on to the element: its call-back may stop this sequence, and the
    // scheduler may then drop its last reference to us.
    ActionPtr step = steps_[index_];
    if (!currentStarted_) {
      step->start(target_);
      currentStarted_ = true;
    }
    double leftOver = step->update(dt);
    if (stopped_) return -1.0;
    if (leftOver < 0) return -1.0;
    dt = leftOver;
    ++index_;
    currentStarted_ = false;
  }
  return dt;
}

void Sequence::stop() {
  Action::stop();
  for (auto& step : steps_) step->stop();
}

ActionPtr callback(Node* owner, std::function<void()> fn) {
  return std::make_shared<CallFunc>(owner ? owner->weak() : std::weak_ptr<Node>{},
                                    CallFunc::PlainFn(std::move(fn)));
}

ActionPtr callbackWithNode(Node* owner, std::function<void(Node*)> fn) {
  return std::make_shared<CallFunc>(owner ? owner->weak() : std::weak_ptr<Node>{}, std::move(fn));
}

}  // namespace eng
