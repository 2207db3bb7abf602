/*
 * Decides which button takes the keyboard's focus from the drawn boxes alone, and builds the
 * outline round it from filled rectangles. moveFocus puts the boxes in reading order, then either
 * steps along that order or scores the boxes lying the arrow's way; it keeps no state, so the
 * caller holds the current index and passes it in again. drawFocusRing paints three nested rings,
 * each cut into strips by ringStrips, which asks crossing for the edges of every row. FocusRing
 * stores a box and radius, and asks for a redraw when they change.
 */
#include "engine/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/engine.h"

namespace eng {

std::vector<int> readingOrder(std::span<const FocusBox> boxes) {
  // Indices are sorted rather than boxes, so the result refers to the caller's own span.
  std::vector<int> byHeight(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) byHeight[i] = static_cast<int>(i);
  const auto box = [&boxes](int i) { return boxes[static_cast<std::size_t>(i)]; };
  // Top first (drawing coordinates grow upwards); a tie goes left first.
  std::stable_sort(byHeight.begin(), byHeight.end(), [&box](int a, int b) {
    return box(a).cy != box(b).cy ? box(a).cy > box(b).cy : box(a).cx < box(b).cx;
  });
  std::vector<int> order;
  order.reserve(boxes.size());
  std::size_t rowStart = 0;
  while (rowStart < byHeight.size()) {
    // Every button is measured against the row's first one, not its neighbour, so a gentle
    // staircase can't chain into a single row. With a leader at cy 100 and h 40, a button at 85
    // joins the row and one at 75 starts the next.
    const FocusBox leader = box(byHeight[rowStart]);
    std::size_t rowEnd = rowStart + 1;
    while (rowEnd < byHeight.size() &&
           std::fabs(box(byHeight[rowEnd]).cy - leader.cy) <= leader.h / 2)
      ++rowEnd;
    std::vector<int> row(byHeight.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         byHeight.begin() + static_cast<std::ptrdiff_t>(rowEnd));
    std::stable_sort(row.begin(), row.end(),
                     [&box](int a, int b) { return box(a).cx < box(b).cx; });
    order.insert(order.end(), row.begin(), row.end());
    rowStart = rowEnd;
  }
  return order;
}

int moveFocus(std::span<const FocusBox> boxes, int current, FocusMove move) {
  if (boxes.empty()) return -1;
  const std::vector<int> order = readingOrder(boxes);
  const int n = static_cast<int>(order.size());
  // An index past the end, perhaps kept from a longer list, counts as no focus.
  const bool none = current < 0 || current >= n;
  if (none) {
    const bool forward =
        move == FocusMove::Next || move == FocusMove::Down || move == FocusMove::Right;
    return forward ? order.front() : order.back();
  }
  // Always found: order holds each index from 0 to n - 1 once, and current is in that range.
  const int at = static_cast<int>(std::find(order.begin(), order.end(), current) - order.begin());
  if (move == FocusMove::Next) return order[static_cast<std::size_t>((at + 1) % n)];
  // Adding n keeps the remainder from going negative: from place 0 of 5 this gives 4.
  if (move == FocusMove::Previous) return order[static_cast<std::size_t>((at + n - 1) % n)];

  // The nearest button that way: distance along the way, and twice as much
  // across it, so a button straight ahead beats a nearer one off to a side.
  const FocusBox from = boxes[static_cast<std::size_t>(current)];
  float dirX = 0, dirY = 0;
  switch (move) {
    case FocusMove::Up:
      dirY = 1;
      break;
    case FocusMove::Down:
      dirY = -1;
      break;
    case FocusMove::Left:
      dirX = -1;
      break;
    // Only Right gets here, as Next and Previous have already returned.
    default:
      dirX = 1;
      break;
  }
  int best = current;
  float bestScore = std::numeric_limits<float>::max();
  for (int i : order) {  // in reading order: a tie goes to the one read first
    if (i == current) continue;
    const FocusBox to = boxes[static_cast<std::size_t>(i)];
    const float dx = to.cx - from.cx;
    const float dy = to.cy - from.cy;
    const float along = dx * dirX + dy * dirY;
    // Drops buttons behind this one or level with it, with half a unit's slack for rounding.
    if (along < 0.5f) continue;
    const float across = std::fabs(dx * dirY - dy * dirX);
    // Only what lies that way: within a quarter turn's cone, or level with
    // the button (the two overlap across the way).
    const float reach = dirX != 0 ? (from.h + to.h) / 2 : (from.w + to.w) / 2;
    // Going right between two buttons 40 high, reach is 40: one at dx 30, dy 35 is outside the
    // cone but still level, so it stays; at dy 45 it is dropped.
    if (across > along && across >= reach) continue;
    // A button 100 straight ahead scores 100 and beats one 60 ahead and 30 aside, which scores
    // 120.
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

// When the key makes no move, *move is left as it was.
bool focusMoveOf(const KeyEvent& key, FocusMove* move) {
  switch (key.key) {
    case Key::Tab:
      *move = key.shift ? FocusMove::Previous : FocusMove::Next;
      return true;
    case Key::Up:
      *move = FocusMove::Up;
      return true;
    case Key::Down:
      *move = FocusMove::Down;
      return true;
    case Key::Left:
      *move = FocusMove::Left;
      return true;
    case Key::Right:
      *move = FocusMove::Right;
      return true;
    default:
      return false;
  }
}

bool keyActsOnRepeat(const KeyEvent& key) {
  FocusMove move{};
  return focusMoveOf(key, &move);
}

namespace {
// Where the row at height yc crosses a rounded rectangle: its left and right
// edge, or false when it misses it.
bool crossing(float x, float y, float w, float h, float radius, float yc, float* left,
              float* right) {
  if (w <= 0 || h <= 0 || yc < y || yc > y + h) return false;
  // Keeps opposite corners from overlapping, and turns the negative radius an inner edge may be
  // given into square corners.
  radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
  // How far the row lies beyond the corner arc's centre; 0 between the corners, which makes the
  // inset 0 too.
  float d = 0;
  if (yc < y + radius) {
    d = y + radius - yc;
  } else if (yc > y + h - radius) {
    d = yc - (y + h - radius);
  }
  // Circle equation: with radius 10 and d 6 the edge moves in by 10 - 8 = 2. The max keeps a
  // rounding error from reaching sqrt as a negative.
  const float inset = radius - std::sqrt(std::max(0.0f, radius * radius - d * d));
  *left = std::round(x + inset);
  *right = std::round(x + w - inset);
  return *right > *left;
}
}  // namespace

std::vector<Strip> ringStrips(float x, float y, float w, float h, float radius, float thickness) {
  std::vector<Strip> strips;
  if (w <= 0 || h <= 0 || thickness <= 0) return strips;
  x = std::round(x);
  y = std::round(y);
  w = std::round(w);
  h = std::round(h);
  // A thickness under 0.5 rounds to 0; inner and outer edges then agree and no strips come out.
  const float t = std::round(thickness);
  using Spans = std::vector<std::pair<float, float>>;
  Spans previous;
  std::size_t previousFirst = 0;  // the strips of the previous run of rows
  for (int row = 0; row < static_cast<int>(h); ++row) {
    // Each row is sampled at its middle.
    const float yc = y + static_cast<float>(row) + 0.5f;
    Spans spans;
    float ol = 0, orr = 0, il = 0, ir = 0;
    if (!crossing(x, y, w, h, radius, yc, &ol, &orr)) continue;
    // A row that crosses the inner shape leaves a left and a right piece; one that misses it is in
    // the top or bottom band and is filled right across.
    if (crossing(x + t, y + t, w - 2 * t, h - 2 * t, radius - t, yc, &il, &ir)) {
      if (il > ol) spans.emplace_back(ol, il);
      if (orr > ir) spans.emplace_back(ir, orr);
    } else {
      spans.emplace_back(ol, orr);
    }
    // Same edges as the row before, so that run's strips grow by one row. A square of 20 with
    // radius 0 and thickness 2 ends as four strips: bottom, left, right and top.
    if (!strips.empty() && spans == previous) {
      for (std::size_t i = previousFirst; i < strips.size(); ++i) strips[i].h += 1;
      continue;
    }
    previousFirst = strips.size();
    for (const auto& [from, to] : spans)
      strips.push_back({from, y + static_cast<float>(row), to - from, 1});
    previous = std::move(spans);
  }
  return strips;
}

void drawFocusRing(Platform& platform, const FocusBox& box, float radius) {
  constexpr Colour kDark{0, 0, 0, 200};
  constexpr Colour kBright{255, 210, 0, 255};
  const auto ring = [&](float grow, float thickness, Colour colour) {
    for (const Strip& s : ringStrips(box.cx - box.w / 2 - grow, box.cy - box.h / 2 - grow,
                                     box.w + 2 * grow, box.h + 2 * grow, radius + grow, thickness))
      platform.fillRect(s.x, s.y, s.w, s.h, colour);
  };
  // The bands meet without overlapping: dark from 6 to 4 units outside the box, bright from 4 to
  // 1, dark from 1 to 0.
  ring(6, 2, kDark);
  ring(4, 3, kBright);
  ring(1, 1, kDark);
}

FocusBox boxOf(const MenuItem& item) {
  const WorldTransform world = item.worldTransform();
  const Size size = item.getContentSize();
  // A mirrored item has a negative scale, but ringStrips draws nothing for a negative size, hence
  // fabs.
  return {world.x, world.y, static_cast<float>(std::fabs(size.width * world.scaleX)),
          static_cast<float>(std::fabs(size.height * world.scaleY))};
}

FocusBox touchBoxOf(const MenuItem& item) {
  const WorldTransform world = item.worldTransform();
  const Size size = item.touchSize();
  return {world.x, world.y, static_cast<float>(std::fabs(size.width * world.scaleX)),
          static_cast<float>(std::fabs(size.height * world.scaleY))};
}

void FocusRing::setBox(const FocusBox& box, float radius) {
  // Setting the same box again costs no redraw.
  if (box == box_ && radius == radius_) return;
  box_ = box;
  radius_ = radius;
  Engine::markDirty();
}

void FocusRing::draw(Platform& platform, const WorldTransform& world) const {
  // Like the director's focus: shown only while the keyboard is in use.
  if (!Engine::exists() || !Engine::get().director().keyboardInUse()) return;
  // The box and radius follow the node's scale; the widths of the rings do not.
  const FocusBox drawn{static_cast<float>(world.x + box_.cx * world.scaleX),
                       static_cast<float>(world.y + box_.cy * world.scaleY),
                       static_cast<float>(box_.w * world.scaleX),
                       static_cast<float>(box_.h * world.scaleY)};
  drawFocusRing(platform, drawn, static_cast<float>(radius_ * world.scaleX));
}

}  // namespace eng
