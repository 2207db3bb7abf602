#include "engine/director.h"

#include <algorithm>
#include <limits>

#include "engine/engine.h"

namespace eng {

// --- ActionManager ----------------------------------------------------------

void ActionManager::add(std::shared_ptr<Node> node, ActionPtr action) {
  auto entry = std::make_shared<Entry>();
  entry->node = std::move(node);
  entry->action = std::move(action);
  entries_.push_back(std::move(entry));
}

void ActionManager::stopAll(const Node* node) {
  for (auto& e : entries_) {
    if (e->node.get() == node) e->action->stop();
  }
}

void ActionManager::stopEverything() {
  auto all = std::move(entries_);
  entries_.clear();
  for (auto& e : all) e->action->stop();
  all.clear();
}

std::size_t ActionManager::running() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const auto& e) { return !e->action->stopped(); }));
}

std::size_t ActionManager::runningOn(const Node* node) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(),
      [node](const auto& e) { return e->node.get() == node && !e->action->stopped(); }));
}

void ActionManager::purge() {
  // A call-back that advances the clock itself must not shrink the list the
  // outer slice is walking.
  if (slicing_ > 0) return;
  if (std::none_of(entries_.begin(), entries_.end(),
                   [](const auto& e) { return e->action->stopped(); }))
    return;
  // An entry may hold the last reference to its node, and the node's
  // destructor may stop actions, which walks entries_: rebuild the list first
  // and let the finished entries go only once it is whole again.
  std::vector<std::shared_ptr<Entry>> finished;
  std::vector<std::shared_ptr<Entry>> alive;
  alive.reserve(entries_.size());
  for (auto& e : entries_) (e->action->stopped() ? finished : alive).push_back(std::move(e));
  entries_ = std::move(alive);
  finished.clear();
}

double ActionManager::nextEvent() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& e : entries_) {
    if (!e->action->stopped()) next = std::min(next, e->action->remaining());
  }
  return next;
}

void ActionManager::advance(double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  // A chain of instant call-backs that keeps scheduling instant call-backs
  // would never end; cap the events handled at one instant.
  int instantRounds = 0;
  while (true) {
    purge();
    if (entries_.empty()) return;
    double step = std::min(seconds, nextEvent());
    if (step <= 0) {
      if (++instantRounds > 100000) return;
    } else {
      instantRounds = 0;
    }
    // Actions started by call-backs during this slice begin at its end, so
    // they take no part in it: only the entries present now are stepped.
    // Nothing is removed from the list until the slice is over, and an
    // entry's own object stays put when the list grows.
    const std::size_t count = entries_.size();
    bool anyDue = false;
    ++slicing_;
    for (std::size_t i = 0; i < count; ++i) {
      Entry* e = entries_[i].get();
      if (e->action->stopped()) continue;
      if (!e->started) {
        e->started = true;
        e->action->start(e->node.get());
        if (e->action->stopped()) continue;
      }
      double left = e->action->update(step);
      if (left >= 0) e->action->stop();
    }
    --slicing_;
    seconds -= step;
    purge();
    for (const auto& e : entries_) {
      if (!e->action->stopped() && (!e->started || e->action->remaining() <= 0)) anyDue = true;
    }
    if (seconds <= 0 && !anyDue) return;
  }
}

// --- Director ---------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
  winSize_ = {width, height};
  hasView_ = true;
  Engine::markDirty();
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
  if (running_) {
    replaceScene(std::move(scene));
    return;
  }
  running_ = std::move(scene);
  Engine::markDirty();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
  if (!scene || scene == running_) return;
  if (running_) {
    running_->cleanup();
    retired_.push_back(running_);
  }
  touchMenu_.reset();
  running_ = std::move(scene);
  Engine::markDirty();
  if (dispatchDepth_ == 0) releaseRetired();
}

void Director::releaseRetired() {
  // Destroying a scene can run destructors that replace nothing but may
  // touch the director; move the list out first.
  auto old = std::move(retired_);
  retired_.clear();
  for (auto& scene : old) scene->removeAllChildren(true);
  old.clear();
}

void Director::end() {
  ended_ = true;
  if (running_) {
    running_->cleanup();
    retired_.push_back(running_);
    running_.reset();
  }
  if (dispatchDepth_ == 0) releaseRetired();
}

void Director::restoreDrawingState() {
  if (Engine::exists()) Engine::get().platform().restoreDrawingState();
  Engine::markDirty();
}

void Director::advance(double seconds) {
  if (paused_ || ended_) return;
  Dispatch dispatch(*this);
  Engine::get().actions().advance(seconds);
}

void Director::tick(double seconds) {
  advance(seconds);
  drawFrame();
}

bool Director::drawFrame(bool force) {
  Engine& engine = Engine::get();
  if (!force && !engine.isDirty()) return false;
  engine.clearDirty();
  Platform& platform = engine.platform();
  platform.beginFrame(winSize_.width, winSize_.height);
  if (running_) running_->visit(platform, WorldTransform{});
  platform.endFrame();
  ++framesDrawn_;
  return true;
}

namespace {
void collectLayers(Node* node, bool (Layer::*enabled)() const, std::vector<Layer*>& out) {
  if (!node || !node->isVisible()) return;
  if (Layer* layer = node->asLayer(); layer && (layer->*enabled)()) out.push_back(layer);
  for (const auto& child : node->getChildren()) collectLayers(child.get(), enabled, out);
}

void collectMenus(Node* node, std::vector<std::shared_ptr<Menu>>& out) {
  if (!node || !node->isVisible()) return;
  for (const auto& child : node->getChildren()) {
    if (child->asMenu()) out.push_back(std::static_pointer_cast<Menu>(child));
    collectMenus(child.get(), out);
  }
}
}  // namespace

std::vector<Layer*> Director::inputLayers(bool (Layer::*enabled)() const) const {
  std::vector<Layer*> layers;
  collectLayers(running_.get(), enabled, layers);
  return layers;
}

void Director::touchBegan(Point view) {
  if (!running_ || ended_) return;
  Point p = convertToGL(view);
  Dispatch dispatch(*this);
  std::vector<std::shared_ptr<Menu>> menus;
  collectMenus(running_.get(), menus);
  // The menu drawn last sits on top and sees the touch first.
  for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
    if ((*it)->touchBegan(p)) {
      touchMenu_ = *it;
      return;
    }
  }
  touchMenu_.reset();
  toLayers(&Layer::isTouchEnabled, [p](Layer& layer) { layer.onTouchBegan(p); });
}

void Director::touchMoved(Point view) {
  if (!running_ || ended_) return;
  Point p = convertToGL(view);
  Dispatch dispatch(*this);
  if (auto menu = touchMenu_.lock()) return menu->touchMoved(p);
  toLayers(&Layer::isTouchEnabled, [p](Layer& layer) { layer.onTouchMoved(p); });
}

void Director::touchEnded(Point view) {
  if (!running_ || ended_) return;
  Point p = convertToGL(view);
  Dispatch dispatch(*this);
  if (auto menu = touchMenu_.lock()) {
    touchMenu_.reset();
    return menu->touchEnded(p);
  }
  toLayers(&Layer::isTouchEnabled, [p](Layer& layer) { layer.onTouchEnded(p); });
}

void Director::acceleration(double x, double y, double z) {
  if (!running_ || ended_) return;
  Dispatch dispatch(*this);
  toLayers(&Layer::isAccelerometerEnabled,
           [x, y, z](Layer& layer) { layer.onAcceleration(x, y, z); });
}

void Director::backKey() {
  if (!running_ || ended_) return;
  Dispatch dispatch(*this);
  toLayers(&Layer::isKeypadEnabled, [](Layer& layer) { layer.onBackKey(); });
}

void Director::toLayers(bool (Layer::*enabled)() const, const std::function<void(Layer&)>& fn) {
  auto scene = running_;  // kept alive while handlers run
  for (Layer* layer : inputLayers(enabled)) {
    auto keep = layer->shared_from_this();
    fn(*layer);
    // A handler that changed the scene ends the delivery.
    if (running_ != scene) break;
  }
}

Director::Dispatch::Dispatch(Director& director) : director_(director), scene_(director.running_) {
  ++director_.dispatchDepth_;
}

Director::Dispatch::~Dispatch() {
  if (--director_.dispatchDepth_ == 0) director_.releaseRetired();
}

void Director::postNotification(const std::string& name) {
  auto observers = observers_;
  for (auto& observer : observers) observer(name);
}

}  // namespace eng
