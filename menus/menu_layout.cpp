/*
 * Computes where each front-end picture, label and button stands, from the window size alone, and
 * turns random draws into die frames and faces. Each function takes its factors from scalesFor and
 * multiplies design units by them, or takes a fraction of the window's width. Vertical distances
 * are mostly subtracted from the height, since y grows upwards. Pictures usually stretch by both
 * factors, while text and the pictures that must keep their proportions use the width's factor
 * twice. Nothing is stored between calls, so the same input gives the same layout.
 */
#include "menus/menu_layout.h"

#include <algorithm>

#include "rules/dice.h"
#include "shell/tap_area.h"

namespace crossrace::menus {

namespace {

eng::Point at(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

double width(eng::Size win) {
  return static_cast<double>(win.width);
}
double height(eng::Size win) {
  return static_cast<double>(win.height);
}

// A button whose pressed picture is the normal one with "Clicked" before the
// extension, as every front-end button has.
ButtonPlacement button(const std::string& base, const std::string& ext, eng::Point position,
                       double scaleX, double scaleY) {
  return {base + ext, base + "Clicked" + ext, position, scaleX, scaleY};
}

}  // namespace

Scales scalesFor(eng::Size win) {
  // The two factors are independent: a 960 x 800 window gives x = 2 and y = 1, so pictures that
  // use both are stretched sideways.
  return {width(win) / kDesignWidth, height(win) / kDesignHeight};
}

Placement background(const std::string& file, eng::Size win) {
  Scales s = scalesFor(win);
  return {file, at(0.5 * width(win), 0.5 * height(win)), s.x, s.y};
}

// --- title screen ------------------------------------------------------------

std::string companionStoreLink() {
  return std::string(kStoreLinkPrefix) + kCompanionGameId;
}

std::array<ButtonPlacement, kMainMenuButtons> mainMenuButtons(eng::Size win) {
  Scales s = scalesFor(win);
  const double h = height(win);
  // The order is a contract with the title screen, which picks each button's operation by its
  // index here. In a 480 x 800 window the first button's centre is at (240, 620) and the last two
  // share y = 260.
  return {{
      button("playAI", ".jpg", at(240 * s.x, h - 180 * s.y), s.x, s.y),
      button("multiAuto", ".jpg", at(240 * s.x, h - 280 * s.y), s.x, s.y),
      button("freeZel", ".jpg", at(240 * s.x, h - 410 * s.y), s.x, s.y),
      button("settings", ".jpg", at(120 * s.x, h - 540 * s.y), s.x, s.y),
      button("exitApp", ".jpg", at(360 * s.x, h - 540 * s.y), s.x, s.y),
  }};
}

int dieRollKind(std::uint32_t draw) {
  // The remainder is 0 to 2, and the added 1 makes it a kind from 1 to 3: a draw of 7 gives 2.
  return static_cast<int>(draw % 3u) + 1;
}

// The title's die tumbles and lands like a match's die.
std::array<std::string, kDieFrames> dieRollFrames(int kind) {
  const auto& frames = tumbleFrames(kind);
  std::array<std::string, kDieFrames> out;
  // The copy does not check the size of its target, so a tumble may have no more than kDieFrames
  // pictures.
  std::copy(frames.begin(), frames.end(), out.begin());
  return out;
}

int dieFaceValue(std::uint32_t draw) {
  return static_cast<int>(draw % 6u) + 1;
}

std::string dieFacePicture(int face) {
  const char* file = faceFile(face);
  // A face without a picture gives a null pointer, from which a std::string must not be built, so
  // it becomes an empty name.
  return file ? file : "";
}

eng::Point dieRollStart(eng::Size win) {
  // In a 480 x 800 window the roll starts at (480, 695) and ends at (0, 700), so it climbs
  // slightly on its way left.
  return at(width(win), height(win) - 105 * scalesFor(win).y);
}

eng::Point dieRollEnd(eng::Size win) {
  return at(0.0, 700 * scalesFor(win).y);
}

Placement storeLinkSign(eng::Size win) {
  Scales s = scalesFor(win);
  // The width's factor serves both directions, so the letters keep their shape in a window of
  // other proportions.
  return {kStoreLinkFailed, at(0.5 * width(win), 200 * s.y), s.x, s.x};
}

eng::Point dieFacePosition(eng::Size win) {
  // The face stands at the height where the roll starts, near the left edge: about x = 38 in a
  // window 480 wide.
  return at(0.0794 * width(win), height(win) - 105 * scalesFor(win).y);
}

// --- number of players ---------------------------------------------------------

std::string numPlayersTitleText(int mode) {
  return mode == 1 ? "Number of A.I Player(s) ?" : "Number of Players ?";
}

Placement numPlayersTitle(int mode, eng::Size win) {
  Scales s = scalesFor(win);
  return {numPlayersTitleText(mode), at(0.5 * width(win), height(win) - 260 * s.y), s.x, s.x};
}

std::array<ButtonPlacement, 3> numPlayersButtons(int mode, eng::Size win) {
  Scales s = scalesFor(win);
  const double w = width(win);
  const double y = height(win) - 351 * s.y;
  // Against the computer the buttons count the opponents, one to three.
  const bool ai = mode == 1;
  // In a window 480 wide the centres are at x = 101, 240 and 379. Index 0 must stay the smallest
  // match, because the number-of-players screen adds 2 to the index to get the players.
  return {{
      button(ai ? "oneAI" : "twoMulti", ".png", at(0.21041666666666667 * w, y), s.x, s.x),
      button(ai ? "twoAI" : "threeMulti", ".png", at(0.5 * w, y), s.x, s.x),
      button(ai ? "threeAI" : "fourMulti", ".png", at(0.7895833333333333 * w, y), s.x, s.x),
  }};
}

// --- settings ------------------------------------------------------------------

namespace {
constexpr double kRowOffsets[kSettingsRows] = {156, 234, 312, 390, 468};
constexpr const char* kRowPictures[kSettingsRows] = {
    "settingsA.png", "settingsB.png", "settingsC.png", "settingsD.png", "settingsE.png"};

// Rows past the switches go on by the same step.
double rowY(int row, eng::Size win) {
  const double step = kRowOffsets[1] - kRowOffsets[0];
  // Rows count from 1, so row 5 reads the last offset, 468. Row 6 lies past the table and gets 468
  // + 78 * 1 = 546, which is y = 254 in a window 800 high.
  const double offset = row <= kSettingsRows
                            ? kRowOffsets[row - 1]
                            : kRowOffsets[kSettingsRows - 1] + step * (row - kSettingsRows);
  return height(win) - offset * scalesFor(win).y;
}
}  // namespace

std::array<Placement, kSettingsRows> settingsRowPictures(eng::Size win) {
  Scales s = scalesFor(win);
  std::array<Placement, kSettingsRows> rows;
  for (int row = 1; row <= kSettingsRows; ++row) {
    rows[row - 1] = {kRowPictures[row - 1], at(0.6625 * width(win), rowY(row, win)), s.x, s.y};
  }
  return rows;
}

// The switches and the settings' Menu are smaller than a finger: each
// takes touches in a square of kSmallestTapSide, which the rows' spacing
// leaves apart.
ButtonPlacement settingsSwitch(int row, bool on, eng::Size win) {
  Scales s = scalesFor(win);
  // The switch shares rowY with its row's picture, so the two stay level at any window size.
  ButtonPlacement b = button(on ? "onSwitch" : "offSwitch", ".png",
                             at(0.1640625 * width(win), rowY(row, win)), s.x, s.y);
  b.touch = {kSmallestTapSide, kSmallestTapSide};
  return b;
}

Placement settingsChoicePanel(int choiceRow, eng::Size win) {
  Scales s = scalesFor(win);
  // Choice rows count from 0 and follow the switches, so choice row 0 is row 6 of the screen. The
  // name and the button use the same sum and must change with it.
  return {"settingsRow.png", at(0.6625 * width(win), rowY(kSettingsRows + 1 + choiceRow, win)), s.x,
          s.y};
}

Placement settingsChoiceName(int choiceRow, const char* name, eng::Size win) {
  Scales s = scalesFor(win);
  return {name, at(0.6625 * width(win), rowY(kSettingsRows + 1 + choiceRow, win)), s.x, s.x};
}

ButtonPlacement settingsChoiceButton(int choiceRow, eng::Size win) {
  Scales s = scalesFor(win);
  ButtonPlacement b =
      button("choice", ".png", at(0.1640625 * width(win), rowY(kSettingsRows + 1 + choiceRow, win)),
             s.x, s.y);
  b.touch = {kSmallestTapSide, kSmallestTapSide};
  return b;
}

ButtonPlacement settingsBackButton(eng::Size win) {
  Scales s = scalesFor(win);
  ButtonPlacement b = button(
      "menu", ".png", at(0.14583333333333334 * width(win), height(win) - 39 * s.y), s.x, s.y);
  b.touch = {kSmallestTapSide, kSmallestTapSide};
  return b;
}

// --- board choice --------------------------------------------------------------

Placement boardTitle(eng::Size win) {
  Scales s = scalesFor(win);
  // Measured from the bottom, unlike the other screens' rows.
  return {kBoardTitle, at(0.5 * width(win), 764 * s.y), s.x, s.x};
}

std::array<ButtonPlacement, kBoards> boardButtons(eng::Size win) {
  Scales s = scalesFor(win);
  const double columns[2] = {0.27708333333333335 * width(win), 0.7208333333333333 * width(win)};
  const double rows[3] = {634 * s.y, 410 * s.y, 184 * s.y};
  std::array<ButtonPlacement, kBoards> buttons;
  for (int board = 1; board <= kBoards; ++board) {
    const int index = board - 1;
    // Even indices go to the left column, and each pair shares a row. Board 4 has index 3, so it
    // takes column 1 and row 1, at about (346, 410) in a 480 x 800 window, with the pictures
    // Board4s.jpg and Board4sClicked.jpg.
    buttons[index] = button("Board" + std::to_string(board) + "s", ".jpg",
                            at(columns[index % 2], rows[index / 2]), s.x, s.x);
  }
  return buttons;
}

}  // namespace crossrace::menus
