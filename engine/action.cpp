/*
 * Brings timed actions to a given tick and works out the tick at which they end. An action is
 * started once, then advanced to later times until it reports that it has finished. Actions that
 * hold others pass these calls on to them, and a sequence starts each follower at the end tick of
 * the step before. They check their stopped flag again after an inner action has run, since its
 * call-back may have stopped the whole chain.
 */
#include "engine/action.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine.h"
#include "engine/node.h"

namespace eng {

// --- actions ------------------------------------------------------------------

void ActionPtr::destroy(Action* action) noexcept {
  delete action;
}

void MoveTo::start(Node* target, Ticks at) {
  Action::start(target, at);
  // Read at the start, not when the action is built, so a move later in a sequence sets off from
  // where the earlier steps left the node.
  from_ = target->getPosition();
}

bool MoveTo::advanceTo(Ticks now) {
  // Testing for the end first also keeps a zero duration away from the division below.
  if (now >= nextEventAt()) {
    target_->setPosition(to_);
    return true;
  }
  const double t = static_cast<double>(now - startedAt_) / static_cast<double>(duration_);
  target_->setPosition({static_cast<float>(from_.x + (static_cast<double>(to_.x) - from_.x) * t),
                        static_cast<float>(from_.y + (static_cast<double>(to_.y) - from_.y) * t)});
  return false;
}

void CallFunc::start(Node* target, Ticks at) {
  Action::start(target, at);
  if (first_) first_->start(target, at);
}

bool CallFunc::advanceTo(Ticks now) {
  if (first_ && !firstDone_) {
    // As a sequence does with its elements: the first action's call-back
    // may stop this one, which then ends without its call.
    if (stopped_) return false;
    const bool finished = first_->advanceTo(now);
    if (stopped_ || !finished) return false;
    firstDone_ = true;
  } else if (!first_ && now < nextEventAt()) {
    return false;
  }
  if (!done_ && !stopped_) {
    // Set before the call, so a call-back that gets this action advanced again cannot be called
    // twice.
    done_ = true;
    if (owner_.get()) call();
  }
  return true;
}

void CallFunc::stop() {
  Action::stop();
  if (first_) first_->stop();
}

Animate::Animate(std::vector<std::string> files, double secondsPerFrame)
    : perFrame_(secondsPerFrame < 0 ? 0 : toTicks(secondsPerFrame)) {
  frames_.reserve(files.size());
  for (const auto& file : files) frames_.push_back(Engine::get().textureHandle(file));
}

Animate::Animate(const std::vector<TextureHandle>& frames, double secondsPerFrame)
    : frames_(frames), perFrame_(secondsPerFrame < 0 ? 0 : toTicks(secondsPerFrame)) {}

void Animate::start(Node* target, Ticks at) {
  Action::start(target, at);
  sprite_ = target ? target->asSprite() : nullptr;
  // One past the last index stands for no picture shown yet; otherwise showFrame(0) would take the
  // first for already shown.
  shown_ = frames_.size();
  showFrame(0);
}

Ticks Animate::nextEventAt() const {
  return startedAt_ + total();
}

Ticks Animate::firstEventAfter() const {
  return total();
}

bool Animate::advanceTo(Ticks now) {
  if (now >= nextEventAt()) {
    if (!frames_.empty()) showFrame(frames_.size() - 1);
    return true;
  }
  if (perFrame_ > 0) {
    // With 10 ticks a picture and a start at 100, tick 125 gives 25 / 10 = 2, the third picture.
    auto index = static_cast<std::size_t>((now - startedAt_) / perFrame_);
    showFrame(std::min(index, frames_.size() - 1));
  }
  return false;
}

void Animate::showFrame(std::size_t index) {
  if (index >= frames_.size() || index == shown_) return;
  if (sprite_) {
    if (sprite_->textureHandle() != frames_[index]) sprite_->setTexture(frames_[index]);
    shown_ = index;
  }
}

template <class It>
void Sequence::take(It first, It last) {
  // Steps 0 to 3 go in place and the rest in more_, so index 5 is more_[1]; step() relies on this
  // split.
  for (; first != last; ++first, ++count_) {
    if (count_ < kInPlace) {
      inPlace_[count_] = *first;
    } else {
      more_.push_back(*first);
    }
  }
}

Sequence::Sequence(std::vector<ActionPtr> steps) {
  take(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
}

Sequence::Sequence(std::initializer_list<ActionPtr> steps) {
  take(steps.begin(), steps.end());
}

void Sequence::start(Node* target, Ticks at) {
  Action::start(target, at);
  index_ = 0;
  endedAt_ = at;
  if (count_ > 0) step(0)->start(target_, at);
}

Ticks Sequence::nextEventAt() const {
  if (index_ >= count_) return endedAt_;
  return step(index_)->nextEventAt();
}

Ticks Sequence::firstEventAfter() const {
  // An element not started yet has its full length ahead of it.
  return count_ == 0 ? 0 : step(0)->firstEventAfter();
}

bool Sequence::advanceTo(Ticks now) {
  while (index_ < count_) {
    if (stopped_) return false;
    // The sequence holds its elements until it goes, and the scheduler keeps
    // an action it is advancing, so an element whose call-back stops this
    // sequence is still there when it returns.
    Action& current = *step(index_);
    const bool finished = current.advanceTo(now);
    if (stopped_ || !finished) return false;
    // Taken from the step, not from now. A 10-tick delay and a 20-tick move, started at 100 and
    // advanced straight to 125, put the move's start at 110, so it is 15 / 20 of the way along.
    endedAt_ = current.nextEventAt();
    ++index_;
    if (index_ < count_) step(index_)->start(target_, endedAt_);
  }
  return true;
}

void Sequence::stop() {
  Action::stop();
  for (std::size_t i = 0; i < count_; ++i) step(i)->stop();
}

ActionPtr callback(Node* owner, std::function<void()> fn) {
  // Calling an empty std::function throws, so one that does nothing takes its place.
  if (!fn) fn = [] {};
  return detail::makeAction<detail::CallFuncOf<std::function<void()>>>(NodeHandle(owner),
                                                                       std::move(fn));
}

}  // namespace eng
