#pragma once

// The keyboard's focus over a screen's buttons, decided by where the buttons
// are drawn: Tab and Shift+Tab go through them in reading order (rows from
// the top, each row from the left) and wrap round; the arrows go to the
// nearest button that way and stop at the edge. Also the outline drawn
// around what has the focus: a ring with rounded corners, made of filled
// strips so that every backend can draw it with fillRect.

#include <span>
#include <vector>

#include "engine/node.h"
#include "engine/platform.h"

namespace eng {

// A button as drawn: centre and size, in drawing coordinates (y up).
struct FocusBox {
  float cx = 0, cy = 0, w = 0, h = 0;
  friend bool operator==(const FocusBox&, const FocusBox&) = default;
};

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

// The index of the button that has the focus after `move`, from `current`
// (-1: none has it yet). With none, Next and Down and Right give the first
// button in reading order, Previous and Up and Left the last. -1 when there
// are no buttons; `current` when an arrow finds nothing that way.
int moveFocus(std::span<const FocusBox> boxes, int current, FocusMove move);

// The order Tab follows: indices of `boxes` in reading order. Two buttons
// share a row when the centre of one lies within half the height of the
// row's first (topmost) button.
std::vector<int> readingOrder(std::span<const FocusBox> boxes);

// The move a key makes (Tab, Shift+Tab, the arrows), or none for other keys.
bool focusMoveOf(const KeyEvent& key, FocusMove* move);

// Whether a key held down acts again on each of the keyboard's repeats:
// the keys that move the focus or a highlight do, as anywhere else; the
// ones that press, roll or pick act once per press, so a held Space rolls
// once.
bool keyActsOnRepeat(const KeyEvent& key);

// A rectangle, from its bottom left corner, in drawing coordinates.
struct Strip {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Strip&, const Strip&) = default;
};

// A ring `thickness` wide whose outer edge is the rectangle (bottom left
// x, y, size w x h) with corners rounded to `radius`, as whole-unit strips:
// one per run of rows whose left and right edges agree, so the straight
// sides are one strip each.
std::vector<Strip> ringStrips(float x, float y, float w, float h, float radius, float thickness);

// Draws the keyboard's ring round a box: a bright ring on a thin dark one,
// so it shows on light and dark pictures alike.
void drawFocusRing(Platform& platform, const FocusBox& box, float radius);

// The box a menu item is drawn in, in drawing coordinates.
FocusBox boxOf(const MenuItem& item);
// The box a touch on the item lands in (its touch size), in drawing
// coordinates.
FocusBox touchBoxOf(const MenuItem& item);

// A node that draws the keyboard's ring round a box of its parent's
// coordinates: a highlight that is part of a screen (a token picked by key)
// rather than the focus the director keeps.
class FocusRing : public Node {
 public:
  void setBox(const FocusBox& box, float radius);

 protected:
  void draw(Platform& platform, const WorldTransform& world) const override;

 private:
  FocusBox box_{};
  float radius_ = 0;
};

}  // namespace eng
