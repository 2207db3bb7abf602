// The keyboard's focus over a screen's buttons, by their places, and the
// ring drawn round what has it.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/focus.h"

namespace eng {
namespace {

// The title screen's five buttons in drawing coordinates (y up): three
// stacked, then settings and exit side by side.
const std::vector<FocusBox> kTitle = {
    {240, 620, 300, 80}, {240, 520, 300, 80}, {240, 390, 300, 80},
    {120, 260, 200, 80}, {360, 260, 200, 80},
};
// A match screen: the row of four at the top, Blue's roll button low left.
const std::vector<FocusBox> kMatch = {
    {69, 761, 100, 50},  {183, 761, 100, 50}, {296, 761, 100, 50},
    {409, 761, 100, 50}, {85, 195, 120, 60},
};
// Two buttons whose centres differ a little in height share a row, and are
// read from the left; given right one first.
const std::vector<FocusBox> kRagged = {{300, 100, 80, 40}, {100, 112, 80, 40}};

struct Case {
  const char* name;
  const std::vector<FocusBox>* boxes;
  int current;
  FocusMove move;
  int expected;
};

const Case kCases[] = {
    {"tab from none is the first", &kTitle, -1, FocusMove::Next, 0},
    {"shift tab from none is the last", &kTitle, -1, FocusMove::Previous, 4},
    {"down from none is the first", &kTitle, -1, FocusMove::Down, 0},
    {"up from none is the last", &kTitle, -1, FocusMove::Up, 4},
    {"a focus no longer there counts as none", &kTitle, 9, FocusMove::Next, 0},
    {"tab goes down the column", &kTitle, 0, FocusMove::Next, 1},
    {"tab goes to the next row's left", &kTitle, 2, FocusMove::Next, 3},
    {"tab goes along a row", &kTitle, 3, FocusMove::Next, 4},
    {"tab wraps to the first", &kTitle, 4, FocusMove::Next, 0},
    {"shift tab wraps to the last", &kTitle, 0, FocusMove::Previous, 4},
    {"shift tab goes back along a row", &kTitle, 4, FocusMove::Previous, 3},
    {"down goes to the button below", &kTitle, 0, FocusMove::Down, 1},
    {"down to a row of two takes the one read first on a tie", &kTitle, 2, FocusMove::Down, 3},
    {"up from the right of the row", &kTitle, 4, FocusMove::Up, 2},
    {"right along the row", &kTitle, 3, FocusMove::Right, 4},
    {"right at the edge stays", &kTitle, 4, FocusMove::Right, 4},
    {"up at the top stays", &kTitle, 0, FocusMove::Up, 0},
    {"left with nothing left of it stays", &kTitle, 0, FocusMove::Left, 0},
    {"down from the bottom row stays", &kTitle, 3, FocusMove::Down, 3},
    {"the match row is read left to right", &kMatch, 0, FocusMove::Next, 1},
    {"after the row comes the roll button", &kMatch, 3, FocusMove::Next, 4},
    {"down from the row reaches the roll button", &kMatch, 0, FocusMove::Down, 4},
    {"up from the roll button takes the button straight above", &kMatch, 4, FocusMove::Up, 0},
    {"a ragged row is one row, read from the left", &kRagged, -1, FocusMove::Next, 1},
    {"and on along it", &kRagged, 1, FocusMove::Next, 0},
};

class FocusOrder : public ::testing::TestWithParam<Case> {};

TEST_P(FocusOrder, GoesWhereThePlacesSay) {
  const Case& c = GetParam();
  EXPECT_EQ(moveFocus(*c.boxes, c.current, c.move), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, FocusOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(FocusOrder, NoButtonsNoFocus) {
  EXPECT_EQ(moveFocus({}, -1, FocusMove::Next), -1);
  EXPECT_EQ(moveFocus({}, 0, FocusMove::Down), -1);
}

TEST(FocusOrder, ReadingOrderOfTheTitle) {
  EXPECT_EQ(readingOrder(kTitle), (std::vector<int>{0, 1, 2, 3, 4}));
  const std::vector<FocusBox> shuffled = {kTitle[4], kTitle[2], kTitle[0], kTitle[3], kTitle[1]};
  EXPECT_EQ(readingOrder(shuffled), (std::vector<int>{2, 4, 1, 3, 0}));
}

TEST(FocusKeys, TabShiftTabAndArrowsMoveOtherKeysDoNot) {
  // A key held down goes on acting with the keyboard's repeats only when it
  // moves the focus or a highlight; one that presses, rolls or picks acts
  // once per press (a held Space must not roll twice).
  struct KeyCase {
    KeyEvent key;
    bool moves;
    FocusMove move;
    bool repeats;
  };
  const KeyCase cases[] = {
      {{Key::Tab, false}, true, FocusMove::Next, true},
      {{Key::Tab, true}, true, FocusMove::Previous, true},
      {{Key::Up, false}, true, FocusMove::Up, true},
      {{Key::Down, true}, true, FocusMove::Down, true},
      {{Key::Left, false}, true, FocusMove::Left, true},
      {{Key::Right, false}, true, FocusMove::Right, true},
      {{Key::Enter, false}, false, FocusMove::Next, false},
      {{Key::Space, false}, false, FocusMove::Next, false},
      {{Key::R, false}, false, FocusMove::Next, false},
      {{Key::Digit1, false}, false, FocusMove::Next, false},
      {{Key::Digit2, false}, false, FocusMove::Next, false},
      {{Key::Digit4, true}, false, FocusMove::Next, false},
  };
  for (const KeyCase& c : cases) {
    FocusMove move = FocusMove::Next;
    EXPECT_EQ(focusMoveOf(c.key, &move), c.moves) << static_cast<int>(c.key.key);
    if (c.moves) {
      EXPECT_EQ(move, c.move) << static_cast<int>(c.key.key);
    }
    EXPECT_EQ(keyActsOnRepeat(c.key), c.repeats) << static_cast<int>(c.key.key);
  }
}

// Whether the unit square whose bottom left is (x, y) is covered by a strip.
bool covered(const std::vector<Strip>& strips, float x, float y) {
  for (const Strip& s : strips)
    if (x >= s.x && x + 1 <= s.x + s.w && y >= s.y && y + 1 <= s.y + s.h) return true;
  return false;
}

TEST(FocusRingStrips, SquareCornersMakeFourStripsThatCoverTheRingOnly) {
  const std::vector<Strip> strips = ringStrips(10, 20, 10, 6, 0, 2);
  EXPECT_EQ(strips,
            (std::vector<Strip>{{10, 20, 10, 2}, {10, 22, 2, 2}, {18, 22, 2, 2}, {10, 24, 10, 2}}));
}

TEST(FocusRingStrips, RoundedCornersStayInsideTheOutlineAndOutOfTheHole) {
  const float x = 0, y = 0, w = 60, h = 40, radius = 12, t = 3;
  const std::vector<Strip> strips = ringStrips(x, y, w, h, radius, t);
  ASSERT_FALSE(strips.empty());
  // No square is covered twice, and none lies in the hole or outside.
  for (float px = 0; px < 60; ++px) {
    for (float py = 0; py < 40; ++py) {
      int times = 0;
      for (const Strip& s : strips)
        if (px >= s.x && px + 1 <= s.x + s.w && py >= s.y && py + 1 <= s.y + s.h) ++times;
      EXPECT_LE(times, 1) << px << "," << py;
      const bool inHole = px >= t + radius && px < w - t - radius && py >= t && py < h - t;
      if (inHole) {
        EXPECT_EQ(times, 0) << px << "," << py;
      }
    }
  }
  // The straight sides are there, the far corners are cut off.
  EXPECT_TRUE(covered(strips, 30, 0));
  EXPECT_TRUE(covered(strips, 30, 39));
  EXPECT_TRUE(covered(strips, 0, 20));
  EXPECT_TRUE(covered(strips, 59, 20));
  EXPECT_FALSE(covered(strips, 0, 0));
  EXPECT_FALSE(covered(strips, 59, 39));
  // One strip per straight side, not one per row.
  EXPECT_LT(strips.size(), 2u * static_cast<std::size_t>(h));
}

TEST(FocusRingStrips, NothingForAnEmptyBox) {
  EXPECT_TRUE(ringStrips(0, 0, 0, 10, 2, 2).empty());
  EXPECT_TRUE(ringStrips(0, 0, 10, 10, 2, 0).empty());
}

}  // namespace
}  // namespace eng
