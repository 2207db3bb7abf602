// Where the four front-end screens put their pictures, at the design size and
// at a larger window, read back from the nodes the screens build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/test_driver.h"
#include "menus/change_board_scene.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "menus/settings_scene.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

// Position and scale at one window size.
struct Spot {
  float x;
  float y;
  double scaleX;
  double scaleY;
};

// One element of a screen; `large` is at 720 x 1280 (scaleX 1.5, scaleY 1.6).
struct Element {
  const char* picture;  // a sprite's or a button's picture, or a label's text
  int z;                // for a button, the z-order of its menu
  Spot design;          // at 480 x 800
  Spot large;
};

struct WindowCase {
  float width;
  float height;
  bool large;
};
constexpr WindowCase kWindows[] = {{480, 800, false}, {720, 1280, true}};

eng::Node* findElement(eng::Node* root, const std::string& name) {
  if (auto* item = eng::testing::itemWithPicture(root, name)) return item;
  auto sprites = eng::testing::spritesShowing(root, name);
  if (!sprites.empty()) return sprites.front();
  for (eng::Label* label : eng::testing::labels(root)) {
    if (label->getString() == name) return label;
  }
  return nullptr;
}

// A button's z-order is its menu's, and the menu must sit at the origin so
// the button's position is a window position.
int effectiveZ(eng::Node* node) {
  if (auto* menu = dynamic_cast<eng::Menu*>(node->getParent())) {
    EXPECT_EQ(menu->getPosition(), (eng::Point{0, 0}));
    return menu->getZOrder();
  }
  return node->getZOrder();
}

void expectAt(eng::Node* node, const Spot& spot, int z, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_NE(node, nullptr);
  eng::WorldTransform world = node->worldTransform();
  EXPECT_NEAR(world.x, spot.x, 1e-3);
  EXPECT_NEAR(world.y, spot.y, 1e-3);
  EXPECT_NEAR(node->getScaleX(), spot.scaleX, 1e-12);
  EXPECT_NEAR(node->getScaleY(), spot.scaleY, 1e-12);
  EXPECT_EQ(effectiveZ(node), z);
}

void expectLayout(GameDriver& game, const std::vector<Element>& table, bool large) {
  for (const Element& e : table) {
    expectAt(findElement(game.scene(), e.picture), large ? e.large : e.design, e.z, e.picture);
  }
}

TEST(MenusLayout, TitleScreen) {
  const std::vector<Element> table = {
      {"backgroundA.jpg", 0, {240, 400, 1, 1}, {360, 640, 1.5, 1.6}},
      {"playAI.jpg", 1, {240, 620, 1, 1}, {360, 992, 1.5, 1.6}},
      {"multiAuto.jpg", 1, {240, 520, 1, 1}, {360, 832, 1.5, 1.6}},
      {"freeZel.jpg", 1, {240, 390, 1, 1}, {360, 624, 1.5, 1.6}},
      {"settings.jpg", 1, {120, 260, 1, 1}, {180, 416, 1.5, 1.6}},
      {"exitApp.jpg", 1, {360, 260, 1, 1}, {540, 416, 1.5, 1.6}},
  };
  for (const WindowCase& win : kWindows) {
    SCOPED_TRACE(win.width);
    GameDriver game({.width = win.width, .height = win.height});
    expectLayout(game, table, win.large);
    auto* menu = game.layer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    // The die starts at the right edge, rolls to the left one and shows its
    // face near the left edge; it is square, scaled by scaleX both ways.
    const Spot start = win.large ? Spot{720, 1112, 1.5, 1.5} : Spot{480, 695, 1, 1};
    const Spot end = win.large ? Spot{0, 1120, 1.5, 1.5} : Spot{0, 700, 1, 1};
    const Spot face = win.large ? Spot{57.168f, 1112, 1.5, 1.5} : Spot{38.112f, 695, 1, 1};
    ASSERT_NE(menu->rollingDie(), nullptr);
    expectAt(menu->rollingDie(), start, 2, "rolling die at the start");
    // Kept past its removal, so its last position can be read.
    auto die = menu->rollingDie()->shared_from_this();
    game.advance(1.5);
    expectAt(die.get(), end, 2, "rolling die at the end");
    expectAt(menu->dieFace(), face, 2, "die face");
  }
}

TEST(MenusLayout, NumberOfPlayers) {
  const std::vector<Element> computer = {
      {"backgroundB.jpg", 0, {240, 400, 1, 1}, {360, 640, 1.5, 1.6}},
      {"Number of A.I Player(s) ?", 0, {240, 540, 1, 1}, {360, 864, 1.5, 1.5}},
      {"oneAI.png", 1, {101, 449, 1, 1}, {151.5f, 718.4f, 1.5, 1.5}},
      {"twoAI.png", 1, {240, 449, 1, 1}, {360, 718.4f, 1.5, 1.5}},
      {"threeAI.png", 1, {379, 449, 1, 1}, {568.5f, 718.4f, 1.5, 1.5}},
  };
  const std::vector<Element> passAndPlay = {
      {"backgroundB.jpg", 0, {240, 400, 1, 1}, {360, 640, 1.5, 1.6}},
      {"Number of Players ?", 0, {240, 540, 1, 1}, {360, 864, 1.5, 1.5}},
      {"twoMulti.png", 1, {101, 449, 1, 1}, {151.5f, 718.4f, 1.5, 1.5}},
      {"threeMulti.png", 1, {240, 449, 1, 1}, {360, 718.4f, 1.5, 1.5}},
      {"fourMulti.png", 1, {379, 449, 1, 1}, {568.5f, 718.4f, 1.5, 1.5}},
  };
  for (const WindowCase& win : kWindows) {
    for (int mode : {1, 2}) {
      SCOPED_TRACE(std::to_string(win.width) + " mode " + std::to_string(mode));
      GameDriver game({.width = win.width, .height = win.height});
      game.app().navigate({Navigation::To::NewGame, *testing::modeOfOption(mode)});
      ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);
      expectLayout(game, mode == 1 ? computer : passAndPlay, win.large);
    }
  }
}

TEST(MenusLayout, Settings) {
  const std::vector<Element> table = {
      {"backgroundSettings.jpg", 0, {240, 400, 1, 1}, {360, 640, 1.5, 1.6}},
      {"settingsA.png", 0, {318, 644, 1, 1}, {477, 1030.4f, 1.5, 1.6}},
      {"settingsB.png", 0, {318, 566, 1, 1}, {477, 905.6f, 1.5, 1.6}},
      {"settingsC.png", 0, {318, 488, 1, 1}, {477, 780.8f, 1.5, 1.6}},
      {"settingsD.png", 0, {318, 410, 1, 1}, {477, 656, 1.5, 1.6}},
      {"settingsE.png", 0, {318, 332, 1, 1}, {477, 531.2f, 1.5, 1.6}},
      {"menu.png", 1, {70, 761, 1, 1}, {105, 1217.6f, 1.5, 1.6}},
  };
  // The switches share their pictures, so they are found by row.
  const Spot switches[2][SettingsLayer::kRows] = {
      {{78.75f, 644, 1, 1},
       {78.75f, 566, 1, 1},
       {78.75f, 488, 1, 1},
       {78.75f, 410, 1, 1},
       {78.75f, 332, 1, 1}},
      {{118.125f, 1030.4f, 1.5, 1.6},
       {118.125f, 905.6f, 1.5, 1.6},
       {118.125f, 780.8f, 1.5, 1.6},
       {118.125f, 656, 1.5, 1.6},
       {118.125f, 531.2f, 1.5, 1.6}},
  };
  for (const WindowCase& win : kWindows) {
    SCOPED_TRACE(win.width);
    GameDriver game({.width = win.width, .height = win.height});
    game.app().navigate({Navigation::To::Settings});
    auto* settings = game.layer<SettingsLayer>();
    ASSERT_NE(settings, nullptr);
    expectLayout(game, table, win.large);
    for (int row = 1; row <= SettingsLayer::kRows; ++row) {
      expectAt(settings->switchItem(row), switches[win.large][row - 1], 1,
               "switch " + std::to_string(row));
    }
    // A flip rebuilds the buttons in the same places.
    settings->flip(1);
    expectAt(settings->switchItem(1), switches[win.large][0], 1, "switch 1 after a flip");
    expectAt(settings->backButton(), win.large ? table.back().large : table.back().design, 1,
             "back button after a flip");
  }
}

TEST(MenusLayout, BoardChoice) {
  const std::vector<Element> table = {
      {"backgroundB.jpg", 0, {240, 400, 1, 1}, {360, 640, 1.5, 1.6}},
      {"Choose A Board", 0, {240, 764, 1, 1}, {360, 1222.4f, 1.5, 1.5}},
      {"Board1s.jpg", 1, {133, 634, 1, 1}, {199.5f, 1014.4f, 1.5, 1.5}},
      {"Board2s.jpg", 1, {346, 634, 1, 1}, {519, 1014.4f, 1.5, 1.5}},
      {"Board3s.jpg", 1, {133, 410, 1, 1}, {199.5f, 656, 1.5, 1.5}},
      {"Board4s.jpg", 1, {346, 410, 1, 1}, {519, 656, 1.5, 1.5}},
      {"Board5s.jpg", 1, {133, 184, 1, 1}, {199.5f, 294.4f, 1.5, 1.5}},
      {"Board6s.jpg", 1, {346, 184, 1, 1}, {519, 294.4f, 1.5, 1.5}},
  };
  for (const WindowCase& win : kWindows) {
    SCOPED_TRACE(win.width);
    GameDriver game({.width = win.width, .height = win.height});
    game.app().navigate({Navigation::To::NewBoard, Mode::Computer});
    ASSERT_NE(game.layer<ChangeBoardLayer>(), nullptr);
    expectLayout(game, table, win.large);
  }
}

}  // namespace
}  // namespace crossrace
