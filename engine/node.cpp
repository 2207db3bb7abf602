#include "engine/node.h"

#include <algorithm>

#include "engine/engine.h"

namespace eng {

namespace {
unsigned long long nextArrival() {
  static unsigned long long counter = 0;
  return ++counter;
}
}  // namespace

std::uint64_t Node::menuStructure_ = 0;

NodeHandle::NodeHandle(const Node* node) {
  if (!node) return;
  Node& n = const_cast<Node&>(*node);
  weak_ = n.weak();
  if (!weak_.expired()) node_ = &n;
}

Node::~Node() {
  for (auto& child : children_) child->parent_ = nullptr;
}

void Node::setPosition(Point p) {
  if (p == position_) return;
  position_ = p;
  Engine::markDirty();
}

void Node::setScaleX(double s) {
  scaleX_ = s;
  Engine::markDirty();
}

void Node::setScaleY(double s) {
  scaleY_ = s;
  Engine::markDirty();
}

void Node::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Engine::markDirty();
}

bool Node::isShown() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

void Node::addChild(const std::shared_ptr<Node>& child, int zOrder) {
  if (!child || child.get() == this) return;
  if (child->parent_) child->removeFromParent(false);
  child->parent_ = this;
  child->zOrder_ = zOrder;
  child->arrival_ = nextArrival();
  noteStructure(*child);
  // The newest child goes last among its z-order: put it there now, so the
  // list never needs sorting (appending is the common case).
  sortChildren();
  if (children_.empty() || children_.back()->zOrder_ <= zOrder) {
    child->indexInParent_ = children_.size();
    children_.push_back(child);
  } else {
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const auto& c) { return z < c->zOrder_; });
    const auto from = static_cast<std::size_t>(at - children_.begin());
    children_.insert(at, child);
    renumberChildren(from, children_.size());
  }
  Engine::markDirty();
}

std::size_t Node::childIndex(const Node* child) const {
  // A node's parent pointer is set exactly while it is among its parent's
  // children, and its index is kept up to date by every change of the list;
  // the search behind it is only a safety net.
  if (!child || child->parent_ != this) return children_.size();
  const std::size_t hint = child->indexInParent_;
  if (hint < children_.size() && children_[hint].get() == child) return hint;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  return static_cast<std::size_t>(it - children_.begin());
}

void Node::renumberChildren(std::size_t from, std::size_t to) const {
  for (std::size_t i = from; i < to; ++i) children_[i]->indexInParent_ = i;
}

void Node::removeChild(Node* child, bool cleanup) {
  const std::size_t at = childIndex(child);
  if (at >= children_.size()) return;
  // Keep the child alive until we are done with it: the vector held the
  // last reference for nodes nobody else keeps.
  std::shared_ptr<Node> keep = std::move(children_[at]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  renumberChildren(at, children_.size());
  keep->parent_ = nullptr;
  noteStructure(*keep);
  if (cleanup) keep->cleanup();
  Engine::markDirty();
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  auto old = std::move(children_);
  children_.clear();
  if (!old.empty()) menuStructureChanged();
  for (auto& child : old) {
    child->parent_ = nullptr;
    if (cleanup) child->cleanup();
  }
  Engine::markDirty();
}

void Node::reorderChild(Node* child, int zOrder) {
  const std::size_t at = childIndex(child);
  if (at >= children_.size()) return;
  Node& moved = *children_[at];
  noteStructure(moved);
  moved.zOrder_ = zOrder;
  moved.arrival_ = nextArrival();
  Engine::markDirty();
  // As the newest of its z-order it belongs after every other child of that
  // z-order. The list is put in order when it is next read (drawn, walked
  // for input, added to): a match raises tokens many times between frames,
  // and a screen that is never drawn never pays for the order at all. A
  // child that already stands in its place keeps the list in order.
  if (!sorted_) return;
  const bool afterPrevious = at == 0 || children_[at - 1]->zOrder_ <= zOrder;
  const bool beforeNext = at + 1 == children_.size() || children_[at + 1]->zOrder_ > zOrder;
  if (!afterPrevious || !beforeNext) sorted_ = false;
}

void Node::sortChildren() const {
  if (sorted_) return;
  // By z-order, then by arrival (every arrival differs). The list is in
  // order but for the few children raised since it was last read, so an
  // insertion sort does little work and needs no buffer.
  const auto before = [](const Node& a, const Node& b) {
    return a.zOrder_ != b.zOrder_ ? a.zOrder_ < b.zOrder_ : a.arrival_ < b.arrival_;
  };
  for (std::size_t i = 1; i < children_.size(); ++i) {
    if (!before(*children_[i], *children_[i - 1])) continue;
    std::shared_ptr<Node> moving = std::move(children_[i]);
    std::size_t j = i;
    for (; j > 0 && before(*moving, *children_[j - 1]); --j)
      children_[j] = std::move(children_[j - 1]);
    children_[j] = std::move(moving);
  }
  renumberChildren(0, children_.size());
  sorted_ = true;
}

const std::vector<std::shared_ptr<Node>>& Node::getChildren() const {
  sortChildren();
  return children_;
}

void Node::runAction(ActionPtr action) {
  if (!action || !Engine::exists()) return;
  Engine::get().actions().add(*this, std::move(action));
}

void Node::stopAllActions() {
  if (actionCount_ > 0 && Engine::exists()) Engine::get().actions().stopAll(this);
}

void Node::cleanup() {
  stopAllActions();
  for (auto& child : children_) child->cleanup();
}

WorldTransform Node::worldTransform() const {
  WorldTransform world;
  if (parent_) world = parent_->worldTransform();
  world.x = static_cast<float>(world.x + world.scaleX * position_.x);
  world.y = static_cast<float>(world.y + world.scaleY * position_.y);
  world.scaleX *= scaleX_;
  world.scaleY *= scaleY_;
  return world;
}

void Node::visit(Platform& platform, const WorldTransform& parent) const {
  if (!visible_) return;
  WorldTransform world;
  world.x = static_cast<float>(parent.x + parent.scaleX * position_.x);
  world.y = static_cast<float>(parent.y + parent.scaleY * position_.y);
  world.scaleX = parent.scaleX * scaleX_;
  world.scaleY = parent.scaleY * scaleY_;
  sortChildren();
  // Children with a negative z-order draw behind their parent.
  auto it = children_.begin();
  for (; it != children_.end() && (*it)->zOrder_ < 0; ++it) (*it)->visit(platform, world);
  draw(platform, world);
  for (; it != children_.end(); ++it) (*it)->visit(platform, world);
}

// --- Sprite -----------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
  return create(Engine::get().textureHandle(file));
}

std::shared_ptr<Sprite> Sprite::create(TextureHandle picture) {
  auto sprite = std::make_shared<Sprite>();
  sprite->setTexture(picture);
  return sprite;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture, const std::string& file) {
  texture_ = std::move(texture);
  handle_ = {};
  if (!file.empty()) file_ = file;
  Engine::markDirty();
}

void Sprite::setTexture(TextureHandle picture) {
  Engine& engine = Engine::get();
  // Asked for every time: a picture that was missing may have appeared.
  const std::shared_ptr<Texture>& texture = engine.texture(picture);
  if (picture == handle_ && texture == texture_) return;  // nothing to show anew
  texture_ = texture;
  // The name only changes with the handle (a texture of the caller's own
  // empties the handle).
  if (picture != handle_)
    if (const std::string& name = engine.textureFile(picture); !name.empty()) file_ = name;
  handle_ = picture;
  Engine::markDirty();
}

Size Sprite::getContentSize() const {
  if (!texture_) return {};
  return {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

void Sprite::draw(Platform& platform, const WorldTransform& world) const {
  if (!texture_) return;
  platform.drawTexture(*texture_, world.x, world.y,
                       static_cast<float>(texture_->width() * world.scaleX),
                       static_cast<float>(texture_->height() * world.scaleY));
}

// --- Label ------------------------------------------------------------------

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& font,
                                     float pointSize) {
  auto label = std::make_shared<Label>();
  label->text_ = text;
  label->font_ = font;
  label->pointSize_ = pointSize;
  if (!text.empty()) label->texture_ = Engine::get().platform().makeLabel(text, font, pointSize);
  return label;
}

void Label::setString(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  texture_.reset();
  if (!text_.empty()) texture_ = Engine::get().platform().makeLabel(text_, font_, pointSize_);
  Engine::markDirty();
}

Size Label::getContentSize() const {
  if (!texture_) return {};
  return {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

void Label::draw(Platform& platform, const WorldTransform& world) const {
  if (!texture_) return;
  platform.drawTexture(*texture_, world.x, world.y,
                       static_cast<float>(texture_->width() * world.scaleX),
                       static_cast<float>(texture_->height() * world.scaleY));
}

// --- Layer ------------------------------------------------------------------

void Layer::draw(Platform& platform, const WorldTransform& world) const {
  if (colour_.a == 0 || !Engine::exists()) return;
  Size win = Engine::get().director().getWinSize();
  platform.fillRect(world.x, world.y, static_cast<float>(win.width * world.scaleX),
                    static_cast<float>(win.height * world.scaleY), colour_);
}

// --- MenuItem ---------------------------------------------------------------

std::shared_ptr<MenuItem> MenuItem::create(const std::string& normal, const std::string& pressed,
                                           Handler handler) {
  auto item = std::make_shared<MenuItem>();
  item->normalFile_ = normal;
  item->pressedFile_ = pressed;
  item->normal_ = Engine::get().texture(normal);
  item->pressed_pic_ = pressed == normal ? item->normal_ : Engine::get().texture(pressed);
  item->handler_ = std::move(handler);
  return item;
}

void MenuItem::setPressed(bool on) {
  if (on == pressed_) return;
  pressed_ = on;
  Engine::markDirty();
}

void MenuItem::activate() {
  if (!enabled_ || !handler_) return;
  // The handler may replace the scene and with it this item's last owner.
  auto keep = shared_from_this();
  auto handler = handler_;
  handler(this);
}

Size MenuItem::getContentSize() const {
  if (!normal_) return {};
  return {static_cast<float>(normal_->width()), static_cast<float>(normal_->height())};
}

Size MenuItem::touchSize() const {
  const Size size = getContentSize();
  return {std::max(size.width, touchMinimum_.width), std::max(size.height, touchMinimum_.height)};
}

bool MenuItem::contains(Point p) const {
  WorldTransform world = worldTransform();
  Size size = touchSize();
  double halfW = size.width * world.scaleX / 2.0;
  double halfH = size.height * world.scaleY / 2.0;
  if (halfW < 0) halfW = -halfW;
  if (halfH < 0) halfH = -halfH;
  return p.x >= world.x - halfW && p.x <= world.x + halfW && p.y >= world.y - halfH &&
         p.y <= world.y + halfH;
}

void MenuItem::draw(Platform& platform, const WorldTransform& world) const {
  const auto& picture = pressed_ && pressed_pic_ ? pressed_pic_ : normal_;
  if (!picture) return;
  platform.drawTexture(*picture, world.x, world.y,
                       static_cast<float>(picture->width() * world.scaleX),
                       static_cast<float>(picture->height() * world.scaleY));
}

// --- Menu -------------------------------------------------------------------

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItem>> items) {
  auto menu = std::make_shared<Menu>();
  for (auto& item : items) menu->addChild(item, 0);
  return menu;
}

std::shared_ptr<MenuItem> Menu::itemAt(Point p) const {
  const auto& children = getChildren();
  // Topmost first: the item drawn last wins where items overlap.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    MenuItem* item = (*it)->asMenuItem();
    if (item && item->isVisible() && item->isEnabled() && item->contains(p))
      return std::static_pointer_cast<MenuItem>(*it);
  }
  return nullptr;
}

bool Menu::touchBegan(Point p) {
  if (!enabled_ || !isShown()) return false;
  held_ = itemAt(p);
  if (!held_) return false;
  held_->setPressed(true);
  return true;
}

void Menu::touchMoved(Point p) {
  if (!held_) return;
  held_->setPressed(held_->contains(p));
}

void Menu::touchEnded(Point p) {
  auto item = std::move(held_);
  held_.reset();
  if (!item) return;
  item->setPressed(false);
  if (item->contains(p) && item->isEnabled()) item->activate();
}

void Menu::touchCancelled() {
  if (held_) held_->setPressed(false);
  held_.reset();
}

}  // namespace eng
