#include "engine/director.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/engine.h"
#include "engine/focus.h"

namespace eng {

// --- ActionManager ----------------------------------------------------------

namespace {
// A chain of instant call-backs that keeps scheduling instant call-backs
// would never end; cap the events handled at one instant.
constexpr int kMostInstantRounds = 100000;
}  // namespace

ActionManager::~ActionManager() {
  stopEverything();
}

std::uint32_t ActionManager::newSlot() {
  if (!free_.empty()) {
    std::uint32_t slot = free_.back();
    free_.pop_back();
    return slot;
  }
  entries_.emplace_back();
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

void ActionManager::add(Node& node, ActionPtr action) {
  if (!action) return;
  // A running action holds its node. The node's first one takes the hold
  // for all that follow, and the last to go lets it go: a node whose next
  // action is scheduled while its current one runs (a token stepping from
  // square to square) is held once, not once per action.
  if (node.actionCount_ == 0) node.heldByActions_ = node.shared_from_this();
  const std::uint32_t slot = newSlot();
  Entry& e = entries_[slot];
  ++node.actionCount_;
  e.node = &node;
  e.action = std::move(action);
  e.order = nextOrder_++;
  e.live = true;
  e.started = false;
  e.queued = false;
  e.moving = false;
  e.busy = false;
  e.counted = true;
  ++running_;
  // It starts when the clock next runs: the caller may still place the node.
  starting_.push_back(slot);
}

void ActionManager::stopAll(const Node* node) {
  for (auto& e : entries_) {
    if (!e.live || e.node != node) continue;
    e.action->stop();
    if (e.counted) {
      e.counted = false;
      --running_;
      ++stopped_;
    }
  }
}

void ActionManager::stopEverything() {
  for (auto& e : entries_) {
    if (!e.live) continue;
    e.action->stop();
    if (e.counted) {
      e.counted = false;
      --running_;
      ++stopped_;
    }
  }
  if (advancing_ == 0) sweepStopped();
}

std::size_t ActionManager::runningOn(const Node* node) const {
  std::size_t n = 0;
  for (const auto& e : entries_)
    if (e.live && e.node == node && !e.action->stopped()) ++n;
  return n;
}

void ActionManager::release(std::uint32_t slot) {
  // Take the node and the action out first: the entry may hold the last
  // reference to its node, whose destructor may stop or schedule actions,
  // and the lists must be whole by then.
  Entry& e = entries_[slot];
  std::shared_ptr<Node> hold;  // let go after the action, declared first
  Node* node = std::exchange(e.node, nullptr);
  ActionPtr action = std::move(e.action);
  if (e.counted) {
    --running_;
  } else {
    --stopped_;
  }
  if (e.moving) std::erase(moving_, slot);
  e.live = e.started = e.queued = e.moving = e.counted = e.busy = false;
  free_.push_back(slot);
  if (node && --node->actionCount_ == 0) hold = std::move(node->heldByActions_);
}

void ActionManager::push(std::uint32_t slot) {
  Entry& e = entries_[slot];
  e.queued = true;
  queue_.push_back({e.due, e.order, slot});
  std::push_heap(queue_.begin(), queue_.end(), Later{});
  if (!e.moving && e.action->continuous()) {
    e.moving = true;
    moving_.push_back(slot);
  }
}

void ActionManager::startWaiting() {
  if (starting_.empty()) return;
  // Those scheduled while these start wait for the next round, as they would
  // have if they had come a moment later.
  startingNow_.swap(starting_);
  for (std::uint32_t slot : startingNow_) {
    Entry& e = entries_[slot];
    if (e.action->stopped()) {
      release(slot);
      continue;
    }
    e.started = true;
    e.busy = true;
    e.action->start(e.node, now_);
    Entry& after = entries_[slot];
    after.busy = false;
    if (after.action->stopped()) {
      release(slot);
      continue;
    }
    after.due = after.action->nextEventAt();
    push(slot);
  }
  startingNow_.clear();
}

void ActionManager::process(std::uint32_t slot) {
  Entry& e = entries_[slot];
  e.queued = false;
  Action* action = e.action.get();
  if (action->stopped()) {
    release(slot);
    return;
  }
  e.busy = true;
  const bool finished = action->advanceTo(now_);
  entries_[slot].busy = false;
  if (finished || action->stopped()) {
    action->stop();
    release(slot);
    return;
  }
  Entry& after = entries_[slot];
  after.due = std::max(action->nextEventAt(), now_);
  push(slot);
}

void ActionManager::dropStoppedFront() {
  while (!queue_.empty() && entries_[queue_.front().slot].action->stopped()) {
    const std::uint32_t slot = queue_.front().slot;
    std::pop_heap(queue_.begin(), queue_.end(), Later{});
    queue_.pop_back();
    entries_[slot].queued = false;
    if (!entries_[slot].busy) release(slot);
  }
}

void ActionManager::sweepStoppedEntries() {
  auto gone = [this](std::uint32_t slot) {
    const Entry& e = entries_[slot];
    return e.live && !e.busy && e.action->stopped();
  };
  std::erase_if(queue_, [&](const Due& d) { return gone(d.slot); });
  std::make_heap(queue_.begin(), queue_.end(), Later{});
  std::vector<std::uint32_t> doomed;
  for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
    if (gone(slot)) doomed.push_back(slot);
  }
  std::erase_if(starting_, gone);
  // Every list is whole again before any node is let go.
  for (std::uint32_t slot : doomed) release(slot);
}

void ActionManager::bringMovingNodesUpToDate() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < moving_.size(); ++i) {
    const std::uint32_t slot = moving_[i];
    Entry& e = entries_[slot];
    if (!e.live || !e.queued || e.action->stopped() || !e.action->continuous()) {
      if (e.live) e.moving = false;
      continue;
    }
    // Between its events a moving action only changes its node; its next
    // event is still ahead, so this never finishes it.
    if (e.due > now_) e.action->advanceTo(now_);
    moving_[kept++] = slot;
  }
  moving_.resize(kept);
}

double ActionManager::nextEvent() const {
  auto* self = const_cast<ActionManager*>(this);
  if (advancing_ == 0) {
    self->sweepStopped();
    self->dropStoppedAtFront();
  }
  Ticks next = std::numeric_limits<Ticks>::max();
  if (!queue_.empty()) next = std::max<Ticks>(0, queue_.front().at - now_);
  for (std::uint32_t slot : starting_) {
    const Entry& e = entries_[slot];
    if (!e.action->stopped()) next = std::min(next, e.action->firstEventAfter());
  }
  if (next == std::numeric_limits<Ticks>::max()) return std::numeric_limits<double>::infinity();
  return toSeconds(next);
}

void ActionManager::advance(double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  // Beyond a century the clock saturates rather than overflow.
  Ticks left = seconds < 3.2e9 ? toTicks(seconds) : toTicks(3.2e9);
  ++advancing_;
  if (advancing_ == 1) sweepStopped();
  int instantRounds = 0;
  bool upToDate = false;
  while (true) {
    startWaiting();
    dropStoppedAtFront();
    if (queue_.empty()) break;
    Ticks step = queue_.front().at - now_;
    if (step < 0) step = 0;
    if (step > left) break;
    if (step <= 0) {
      if (++instantRounds > kMostInstantRounds) break;
    } else {
      instantRounds = 0;
      now_ = queue_.front().at;
      left -= step;
      upToDate = false;
    }
    // Moving nodes reach this moment before any call-back of it looks at them.
    if (!upToDate) {
      bringMovingUpToDate();
      upToDate = true;
    }
    // Every action whose event falls at this moment, earliest scheduled
    // first; what they schedule starts in the next round.
    while (!queue_.empty() && queue_.front().at <= now_) {
      const std::uint32_t slot = queue_.front().slot;
      std::pop_heap(queue_.begin(), queue_.end(), Later{});
      queue_.pop_back();
      process(slot);
    }
  }
  if (left > 0) {
    now_ += left;
    upToDate = false;
  }
  if (!upToDate) bringMovingUpToDate();
  --advancing_;
  if (advancing_ == 0) {
    sweepStopped();
    // With nothing scheduled the clock starts again from zero, so its
    // readings stay small and exact however long the program runs.
    if (queue_.empty() && starting_.empty()) now_ = 0;
  }
}

// --- Director ---------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
  winSize_ = {width, height};
  fit_ = fitLayout(width, height, static_cast<int>(std::lround(width)),
                   static_cast<int>(std::lround(height)));
  hasView_ = true;
  Engine::markDirty();
}

void Director::setSurfaceSize(int width, int height) {
  fit_ = fitLayout(winSize_.width, winSize_.height, width, height);
  Engine::markDirty();
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
  if (running_) {
    replaceScene(std::move(scene));
    return;
  }
  running_ = std::move(scene);
  menusOf_ = nullptr;
  Node::menuStructureChanged();
  Engine::markDirty();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
  if (!scene || scene == running_) return;
  if (running_) {
    running_->cleanup();
    retired_.push_back(running_);
  }
  touchMenu_.reset();
  clearFocus();
  running_ = std::move(scene);
  menusOf_ = nullptr;
  Node::menuStructureChanged();
  Engine::markDirty();
  if (dispatchDepth_ == 0) releaseRetired();
}

void Director::releaseRetiredScenes() {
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
  menusOf_ = nullptr;
  menus_.clear();
  if (dispatchDepth_ == 0) releaseRetired();
}

void Director::restoreDrawingState() {
  if (Engine::exists()) Engine::get().platform().restoreDrawingState();
  Engine::markDirty();
}

void Director::addRunningTime(double seconds) {
  if (!(seconds > 0)) return;
  // Saturates: an advance past every event there is must not wrap it round.
  constexpr Ticks kMost = std::numeric_limits<Ticks>::max();
  const Ticks step = seconds < 1.0e8 ? toTicks(seconds) : toTicks(1.0e8);
  ran_ = ran_ > kMost - step ? kMost : ran_ + step;
}

void Director::advance(double seconds) {
  if (paused_ || ended_) return;
  addRunningTime(seconds);
  Dispatch dispatch(*this);
  Engine::get().actions().advance(seconds);
}

void Director::passIdle(double seconds) {
  if (paused_ || ended_) return;
  addRunningTime(seconds);
}

void Director::setOverlay(std::shared_ptr<Node> overlay) {
  if (overlay == overlay_) return;
  overlay_ = std::move(overlay);
  Engine::markDirty();
}

void Director::tick(double seconds) {
  advance(seconds);
  drawFrame();
}

bool Director::drawFrame(bool force) {
  Engine& engine = Engine::get();
  publishButtons();
  if (!force && !engine.isDirty()) return false;
  engine.clearDirty();
  Platform& platform = engine.platform();
  platform.setViewFit(fit_);
  platform.beginFrame(winSize_.width, winSize_.height);
  if (running_) running_->visit(platform, WorldTransform{});
  if (keyboard_) {
    if (MenuItem* item = focusedItem()) {
      const FocusBox box = boxOf(*item);
      drawFocusRing(platform, box, std::min(box.w, box.h) * 0.2f);
    }
  }
  if (overlay_) overlay_->visit(platform, WorldTransform{});
  platform.endFrame();
  ++framesDrawn_;
  return true;
}

namespace {
// Every layer of the tree, shown or not, in the order of the walk that hands
// out input (a layer before its children).
void collectLayers(Node* node, std::vector<Layer*>& out) {
  if (!node) return;
  if (Layer* layer = node->asLayer()) out.push_back(layer);
  for (const auto& child : node->getChildren()) collectLayers(child.get(), out);
}

// Every menu of the tree, shown or not: whether one is shown is asked at the
// touch, so the list only changes with the tree's structure.
void collectMenus(Node* node, std::vector<Menu*>& out) {
  if (!node) return;
  for (const auto& child : node->getChildren()) {
    if (Menu* menu = child->asMenu()) out.push_back(menu);
    collectMenus(child.get(), out);
  }
}
}  // namespace

const std::vector<Menu*>& Director::menus() {
  if (menusOf_ != running_.get() || menusVersion_ != Node::menuStructureVersion()) {
    menus_.clear();
    collectMenus(running_.get(), menus_);
    menusOf_ = running_.get();
    menusVersion_ = Node::menuStructureVersion();
  }
  return menus_;
}

const std::vector<Layer*>& Director::layers() {
  if (layersOf_ != running_.get() || layersVersion_ != Node::menuStructureVersion()) {
    layers_.clear();
    collectLayers(running_.get(), layers_);
    layersOf_ = running_.get();
    layersVersion_ = Node::menuStructureVersion();
  }
  return layers_;
}

void Director::touchBegan(Point view) {
  if (!running_ || ended_) return;
  // The pointer is back: the keyboard's marks go until a key is used again.
  if (std::exchange(keyboard_, false)) Engine::markDirty();
  clearFocus();
  barTouch_ = !onPicture(fit_, view);
  if (barTouch_) {
    touchMenu_.reset();
    return;
  }
  Point p = convertToGL(view);
  Dispatch dispatch(*this);
  // The menu drawn last sits on top and sees the touch first. Claiming a
  // touch only presses an item, so the list cannot change under the loop.
  const std::vector<Menu*>& list = menus();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Menu* menu = *it;
    if (!menu->isShown()) continue;
    if (menu->touchBegan(p)) {
      touchMenu_ = std::static_pointer_cast<Menu>(menu->shared_from_this());
      return;
    }
  }
  touchMenu_.reset();
  toLayers(&Layer::isTouchEnabled, [p](Layer& layer) { layer.onTouchBegan(p); });
}

void Director::touchMoved(Point view) {
  if (!running_ || ended_ || barTouch_) return;
  Point p = convertToGL(view);
  Dispatch dispatch(*this);
  if (auto menu = touchMenu_.lock()) return menu->touchMoved(p);
  toLayers(&Layer::isTouchEnabled, [p](Layer& layer) { layer.onTouchMoved(p); });
}

void Director::touchEnded(Point view) {
  if (std::exchange(barTouch_, false) || !running_ || ended_) return;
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
  if (Application* app = Engine::get().application(); app && app->backKeyTaken()) return;
  toLayers(&Layer::isKeypadEnabled, [](Layer& layer) { layer.onBackKey(); });
}

void Director::keyDown(const KeyEvent& key) {
  if (!running_ || ended_) return;
  Dispatch dispatch(*this);
  if (!std::exchange(keyboard_, true)) Engine::markDirty();
  auto scene = running_;
  std::vector<std::shared_ptr<Node>> takers;
  for (Layer* layer : layers())
    if (layer->isKeypadEnabled() && layer->isShown()) takers.push_back(layer->shared_from_this());
  for (const auto& taker : takers) {
    if (taker->asLayer()->onKey(key) || running_ != scene) return;
  }
  FocusMove move{};
  if (focusMoveOf(key, &move)) return moveFocusBy(static_cast<int>(move));
  if (key.key != Key::Enter && key.key != Key::Space) return;
  MenuItem* item = focusedItem();
  if (!item) return moveFocusBy(static_cast<int>(FocusMove::Next));
  auto keep = item->shared_from_this();
  item->activate();
}

void Director::focusItem(MenuItem& item) {
  const std::vector<MenuItem*> items = screenButtons();
  if (std::find(items.begin(), items.end(), &item) == items.end()) return;
  if (!std::exchange(keyboard_, true) || focus_.lock().get() != &item) Engine::markDirty();
  focus_ = std::static_pointer_cast<MenuItem>(item.shared_from_this());
  focusBox_ = boxOf(item);
}

std::vector<MenuItem*> Director::screenButtons() {
  std::vector<MenuItem*> items;
  for (Menu* menu : menus()) {
    if (!menu->isEnabled() || !menu->isShown()) continue;
    for (const auto& child : menu->getChildren()) {
      MenuItem* item = child->asMenuItem();
      if (item && item->isVisible() && item->isEnabled()) items.push_back(item);
    }
  }
  return items;
}

MenuItem* Director::focusedItem() {
  auto item = focus_.lock();
  const bool had = item || focusBox_.w > 0;
  if (!had) return nullptr;
  const std::vector<MenuItem*> items = screenButtons();
  if (item && std::find(items.begin(), items.end(), item.get()) != items.end()) return item.get();
  for (MenuItem* other : items) {
    if (boxOf(*other) == focusBox_) {
      focus_ = std::static_pointer_cast<MenuItem>(other->shared_from_this());
      return other;
    }
  }
  return nullptr;
}

void Director::clearFocus() {
  if (focus_.lock()) Engine::markDirty();
  focus_.reset();
  focusBox_ = {};
}

void Director::moveFocusBy(int move) {
  const std::vector<MenuItem*> items = screenButtons();
  std::vector<FocusBox> boxes;
  int current = -1;
  const auto focused = focus_.lock();
  for (std::size_t i = 0; i < items.size(); ++i) {
    boxes.push_back(boxOf(*items[i]));
    if (items[i] == focused.get()) current = static_cast<int>(i);
  }
  const int next = moveFocus(boxes, current, static_cast<FocusMove>(move));
  if (next < 0) return;
  MenuItem* item = items[static_cast<std::size_t>(next)];
  focus_ = std::static_pointer_cast<MenuItem>(item->shared_from_this());
  focusBox_ = boxOf(*item);
  Engine::markDirty();
}

void Director::publishButtons() {
  if (!Engine::exists()) return;
  const std::vector<MenuItem*> items = screenButtons();
  const MenuItem* focused = keyboard_ ? focusedItem() : nullptr;
  std::vector<ScreenButton> buttons;
  buttons.reserve(items.size());
  for (MenuItem* item : items) {
    const FocusBox box = boxOf(*item);
    buttons.push_back({item->label(), box.cx - box.w / 2, winSize_.height - (box.cy + box.h / 2),
                       box.w, box.h, item == focused, item->isSwitch(), item->isOn()});
  }
  Platform& platform = Engine::get().platform();
  publishScreen(platform);
  if (buttons == published_) return;
  published_ = std::move(buttons);
  publishedItems_.clear();
  for (MenuItem* item : items)
    publishedItems_.push_back(std::static_pointer_cast<MenuItem>(item->shared_from_this()));
  platform.showButtons(published_);
}

void Director::publishScreen(Platform& platform) {
  // Only a platform with a reader is told; the others pay nothing for it.
  if (!platform.hasScreenReader()) return;
  std::string name;
  ScreenChoices choices;
  Layer* asking = nullptr;
  for (Layer* layer : layers()) {
    if (!layer->isShown()) continue;
    if (name.empty()) name = layer->screenName();
    if (!asking) {
      choices = layer->screenChoices();
      if (!choices.label.empty()) asking = layer;
    }
  }
  if (name != publishedName_) {
    publishedName_ = name;
    platform.showScreenName(publishedName_);
  }
  // The highlight is the page's focus only while no button has it.
  if (keyboard_ && focusedItem())
    for (ScreenButton& c : choices.choices) c.focused = false;
  if (choices == publishedChoices_) return;
  publishedChoices_ = std::move(choices);
  choicesOf_.reset();
  if (asking) choicesOf_ = asking->shared_from_this();
  platform.showChoices(publishedChoices_);
}

void Director::pressScreenButton(std::size_t index) {
  auto item = publishedItem(index);
  if (!item) return;
  Dispatch dispatch(*this);
  item->activate();
}

void Director::focusScreenButton(std::size_t index) {
  auto item = publishedItem(index);
  if (!item) return;
  if (!std::exchange(keyboard_, true) || focus_.lock() != item) Engine::markDirty();
  focus_ = item;
  focusBox_ = boxOf(*item);
}

std::shared_ptr<MenuItem> Director::publishedItem(std::size_t index) {
  if (!running_ || ended_ || index >= publishedItems_.size()) return nullptr;
  auto item = publishedItems_[index].lock();
  if (!item) return nullptr;
  const std::vector<MenuItem*> items = screenButtons();
  if (std::find(items.begin(), items.end(), item.get()) == items.end()) return nullptr;
  return item;
}

void Director::pressScreenChoice(std::size_t index) {
  auto layer = choicesOf_.lock();
  if (!running_ || ended_ || !layer || index >= publishedChoices_.choices.size()) return;
  Dispatch dispatch(*this);
  layer->asLayer()->pressChoice(index);
}

void Director::focusScreenChoice(std::size_t index) {
  auto layer = choicesOf_.lock();
  if (!running_ || ended_ || !layer || index >= publishedChoices_.choices.size()) return;
  // The highlight takes Enter from any button that had the focus.
  if (!std::exchange(keyboard_, true)) Engine::markDirty();
  clearFocus();
  Dispatch dispatch(*this);
  layer->asLayer()->focusChoice(index);
}

template <class Fn>
void Director::toLayers(bool (Layer::*enabled)() const, Fn fn) {
  auto scene = running_;  // kept alive while handlers run
  // The layers that take this input as it arrives: shown (itself and every
  // parent visible) and enabled. A handler may change the tree; the ones
  // chosen here are the ones served.
  constexpr std::size_t kInPlace = 8;
  std::array<Layer*, kInPlace> inPlace{};
  std::vector<Layer*> more;
  std::size_t count = 0;
  for (Layer* layer : layers()) {
    if (!(layer->*enabled)() || !layer->isShown()) continue;
    if (count < kInPlace) {
      inPlace[count] = layer;
    } else {
      if (more.empty()) more.assign(inPlace.begin(), inPlace.end());
      more.push_back(layer);
    }
    ++count;
  }
  for (std::size_t i = 0; i < count; ++i) {
    Layer* layer = count <= kInPlace ? inPlace[i] : more[i];
    auto keep = layer->shared_from_this();
    fn(*layer);
    // A handler that changed the scene ends the delivery.
    if (running_ != scene) break;
  }
}

void Director::postNotification(const std::string& name) {
  auto observers = observers_;
  for (auto& observer : observers) observer(name);
}

}  // namespace eng
