#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/action.h"
#include "engine/platform.h"
#include "engine/point.h"

namespace eng {

struct Size {
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const Size&, const Size&) = default;
};

// Where a node ends up on the surface once its parents are applied.
struct WorldTransform {
  float x = 0.0f;
  float y = 0.0f;
  double scaleX = 1.0;
  double scaleY = 1.0;
};

// A node of the scene tree. Nodes are shared objects: the parent holds its
// children, a running action holds its node, and layers keep their own
// references to the elements they built, so a call-back that removes a node
// (even the one it runs on) never leaves anything pointing at freed memory.
//
// Children draw by z-order, then by order of insertion; reorderChild counts
// as a new insertion, so the child draws above its siblings of that z-order.
class Node : public std::enable_shared_from_this<Node> {
 public:
  Node() = default;
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  template <class T, class... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }
  std::weak_ptr<Node> weak() { return weak_from_this(); }

  void setPosition(Point p);
  Point getPosition() const { return position_; }
  void setScaleX(double s);
  void setScaleY(double s);
  void setScale(double s) {
    setScaleX(s);
    setScaleY(s);
  }
  double getScaleX() const { return scaleX_; }
  double getScaleY() const { return scaleY_; }
  void setVisible(bool visible);
  bool isVisible() const { return visible_; }
  // Visible itself and every parent visible.
  bool isShown() const;
  int getZOrder() const { return zOrder_; }

  void addChild(const std::shared_ptr<Node>& child, int zOrder = 0);
  // Removing with clean-up stops the child's actions and those of its
  // subtree; the node itself lives on while anyone still holds it.
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void reorderChild(Node* child, int zOrder);
  Node* getParent() const { return parent_; }
  // Children in drawing order.
  const std::vector<std::shared_ptr<Node>>& getChildren() const;

  void runAction(ActionPtr action);
  void stopAllActions();
  // Stops the actions of this node and of every node below it.
  void cleanup();

  // Size of the node's own content before scaling (a picture's pixel size).
  virtual Size getContentSize() const { return {}; }
  // True for nodes placed by their centre (sprites, labels, menu items);
  // scenes, layers and menus are placed by their bottom left corner.
  virtual bool centred() const { return false; }

  // Cheap type tests for the director's input walk.
  virtual class Layer* asLayer() { return nullptr; }
  virtual class Menu* asMenu() { return nullptr; }
  virtual class MenuItem* asMenuItem() { return nullptr; }
  // For actions that show pictures, started on every throw of a die.
  virtual class Sprite* asSprite() { return nullptr; }

  WorldTransform worldTransform() const;
  void visit(Platform& platform, const WorldTransform& parent) const;

  // Changes whenever a menu, or a node that has children, joins, leaves or
  // moves in some tree; a leaf that is no menu never changes which menus a
  // tree holds or their order, so the director's list of menus survives the
  // sprites and labels that come and go during a match.
  static std::uint64_t menuStructureVersion() { return menuStructure_; }
  static void menuStructureChanged() { ++menuStructure_; }

 protected:
  virtual void draw(Platform&, const WorldTransform&) const {}

 private:
  friend class ActionManager;
  void sortChildren() const;
  // Where a child stands in children_, or children_.size() when it is none.
  std::size_t childIndex(const Node* child) const;
  void renumberChildren(std::size_t from, std::size_t to) const;
  void noteStructure(const Node& child) {
    Node& c = const_cast<Node&>(child);
    if (!child.children_.empty() || c.asMenu() || c.asLayer()) ++menuStructure_;
  }
  static std::uint64_t menuStructure_;
  std::uint32_t actionCount_ = 0;  // entries of the action manager on this node
  // The node itself while it has entries: a running action holds its node.
  std::shared_ptr<Node> heldByActions_;
  Point position_{};
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  bool visible_ = true;
  int zOrder_ = 0;
  unsigned long long arrival_ = 0;
  Node* parent_ = nullptr;
  mutable std::size_t indexInParent_ = 0;  // place among the parent's children
  mutable std::vector<std::shared_ptr<Node>> children_;
  mutable bool sorted_ = true;
};

// A picture from a file, placed by its centre.
class Sprite : public Node {
 public:
  // A sprite of the picture; a missing picture gives an empty sprite that
  // draws nothing, rather than no sprite at all.
  static std::shared_ptr<Sprite> create(const std::string& file);
  static std::shared_ptr<Sprite> create(TextureHandle picture);
  void setTexture(std::shared_ptr<Texture> texture, const std::string& file = {});
  // Shows a picture the engine has loaded, with no look-up by name.
  void setTexture(TextureHandle picture);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The engine's handle of the picture shown; empty after setTexture with a
  // texture of the caller's own.
  TextureHandle textureHandle() const { return handle_; }
  const std::string& file() const { return file_; }
  Size getContentSize() const override;
  bool centred() const override { return true; }
  Sprite* asSprite() override { return this; }

 protected:
  void draw(Platform& platform, const WorldTransform& world) const override;

 private:
  std::shared_ptr<Texture> texture_;
  std::string file_;
  TextureHandle handle_;
};

// A line of text, placed by its centre.
class Label : public Node {
 public:
  static std::shared_ptr<Label> create(const std::string& text, const std::string& font,
                                       float pointSize);
  const std::string& getString() const { return text_; }
  // New text on the same label: a caller that shows message after message
  // keeps one label instead of making a node for each. The text is copied
  // into the label's own string, whose storage is reused.
  void setString(std::string_view text);
  const std::string& font() const { return font_; }
  float pointSize() const { return pointSize_; }
  Size getContentSize() const override;
  bool centred() const override { return true; }

 protected:
  void draw(Platform& platform, const WorldTransform& world) const override;

 private:
  std::string text_;
  std::string font_;
  float pointSize_ = 0;
  std::shared_ptr<Texture> texture_;
};

// A layer fills the screen; it may be filled with a colour and may ask for
// touches, the back key and accelerometer samples.
class Layer : public Node {
 public:
  void setColour(Colour colour) { colour_ = colour; }
  void setTouchEnabled(bool on) { touchEnabled_ = on; }
  void setKeypadEnabled(bool on) { keypadEnabled_ = on; }
  void setAccelerometerEnabled(bool on) { accelerometerEnabled_ = on; }
  bool isTouchEnabled() const { return touchEnabled_; }
  bool isKeypadEnabled() const { return keypadEnabled_; }
  bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

  // Input, in drawing coordinates. Touches that a menu claims never arrive.
  virtual void onTouchBegan(Point) {}
  virtual void onTouchMoved(Point) {}
  virtual void onTouchEnded(Point) {}
  virtual void onAcceleration(double, double, double) {}
  virtual void onBackKey() {}
  // A key other than back, for a keypad-enabled layer; true when the layer
  // used it (the director then moves or presses no button with it).
  virtual bool onKey(const KeyEvent&) { return false; }
  Layer* asLayer() override { return this; }

  // The screen's name for a reader (a heading: the question it asks, what
  // it shows); the director tells the platform the running screen's.
  void setScreenName(std::string name) { screenName_ = std::move(name); }
  const std::string& screenName() const { return screenName_; }
  // The choice the screen asks for now besides its buttons (the tokens that
  // may move), asked before each frame of a platform with a reader; none
  // by default. A choice of the group last given is pressed or focused by
  // its index (a reader's element for it was).
  virtual ScreenChoices screenChoices() { return {}; }
  virtual void pressChoice(std::size_t) {}
  virtual void focusChoice(std::size_t) {}

 protected:
  void draw(Platform& platform, const WorldTransform& world) const override;

 private:
  Colour colour_{};
  std::string screenName_;
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
  bool accelerometerEnabled_ = false;
};

// The root of what the director shows.
class Scene : public Node {};

// A scene whose only child is one layer of type L, set up by L::init().
template <class L>
class LayerScene : public Scene {
 public:
  L* getLayer() const { return layer_.get(); }
  // Builds the layer, adds it and runs its set-up; false when that fails.
  bool buildLayer() {
    layer_ = std::make_shared<L>();
    addChild(layer_);
    return layer_->init();
  }

 private:
  std::shared_ptr<L> layer_;
};

// A new scene with its layer built; nullptr when the layer's set-up fails,
// so the caller keeps the scene that runs.
template <class S>
std::shared_ptr<S> createScene() {
  auto scene = std::make_shared<S>();
  if (!scene->buildLayer()) return nullptr;
  return scene;
}

// An image button: a normal and a pressed picture and the operation it calls
// when a touch that began on it is released on it.
class MenuItem : public Node {
 public:
  using Handler = std::function<void(Node* sender)>;
  static std::shared_ptr<MenuItem> create(const std::string& normal, const std::string& pressed,
                                          Handler handler);
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  bool isPressed() const { return pressed_; }
  void setPressed(bool on);
  const std::string& normalFile() const { return normalFile_; }
  const std::string& pressedFile() const { return pressedFile_; }
  // The button's name for someone who cannot see its picture.
  void setLabel(std::string label) { label_ = std::move(label); }
  const std::string& label() const { return label_; }
  // A switch shows a state, on or off, which a reader is told with its name.
  void setSwitchState(bool on) {
    isSwitch_ = true;
    on_ = on;
  }
  bool isSwitch() const { return isSwitch_; }
  bool isOn() const { return on_; }
  void activate();
  // The area a touch takes, in the item's own units like its content size:
  // at least `minimum` in each direction, centred on the item, and never
  // less than the picture. The picture is drawn as it is.
  void setTouchSize(Size minimum) { touchMinimum_ = minimum; }
  Size touchSize() const;
  // Whether a point in drawing coordinates lies in the item's touch area.
  bool contains(Point p) const;
  Size getContentSize() const override;
  bool centred() const override { return true; }
  MenuItem* asMenuItem() override { return this; }

 protected:
  void draw(Platform& platform, const WorldTransform& world) const override;

 private:
  std::shared_ptr<Texture> normal_;
  std::shared_ptr<Texture> pressed_pic_;
  std::string normalFile_;
  std::string pressedFile_;
  std::string label_;
  Handler handler_;
  Size touchMinimum_{};
  bool isSwitch_ = false;
  bool on_ = false;
  bool enabled_ = true;
  bool pressed_ = false;
};

// Holds image buttons and claims every touch that begins on one of its
// visible, enabled items while the menu itself is shown and enabled.
class Menu : public Node {
 public:
  static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItem>> items);
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  std::shared_ptr<MenuItem> itemAt(Point p) const;
  // The touch protocol: began returns whether the menu claims the touch.
  bool touchBegan(Point p);
  void touchMoved(Point p);
  void touchEnded(Point p);
  void touchCancelled();
  Menu* asMenu() override { return this; }

 private:
  bool enabled_ = true;
  std::shared_ptr<MenuItem> held_;
};

}  // namespace eng
