#pragma once

// Where the front-end screens put their pictures, and the few choices they
// make (which die frames roll, which face shows, which pictures a mode gets),
// as plain functions of the window size and the values drawn. The layers
// only turn these into nodes, so a layout can be checked without a scene.
//
// Every screen is laid out for a 480 x 800 design and stretched to the window
// by scaleX = w / 480 and scaleY = h / 800. Positions are worked out in double
// and rounded to float once, when they become a point.

#include <array>
#include <cstdint>
#include <string>

#include "engine/node.h"
#include "engine/point.h"

namespace crossrace::menus {

inline constexpr double kDesignWidth = 480.0;
inline constexpr double kDesignHeight = 800.0;
inline constexpr const char* kTitleFont = "Arial";
// The face of the lettering on the screens' pictures (the settings' rows).
inline constexpr const char* kBoldFont = "Arial Bold";
inline constexpr float kTitleFontSize = 33.0f;

struct Scales {
  double x = 1.0;
  double y = 1.0;
};
Scales scalesFor(eng::Size win);

// A picture (or a label) placed by its centre.
struct Placement {
  std::string file;  // the picture, or a label's text
  eng::Point position;
  double scaleX = 1.0;
  double scaleY = 1.0;
};

// An image button placed by its centre; `touch`: the least area a touch on
// it takes, in the picture's units (none: the picture's own).
struct ButtonPlacement {
  std::string normal;
  std::string pressed;
  eng::Point position;
  double scaleX = 1.0;
  double scaleY = 1.0;
  eng::Size touch{};
};

// Every screen's background fills the window from its centre.
Placement background(const std::string& file, eng::Size win);

// --- title screen ------------------------------------------------------------

// The companion game's store identifier; the title screen's store link is
// the store's page of this identifier.
inline constexpr const char* kCompanionGameId = "org.crossrace.freezel";
inline constexpr const char* kStoreLinkPrefix = "market://details?id=";
std::string companionStoreLink();

// The sign the title shows for a while when the store link could not be
// opened (no browser, a blocked new tab): its words, where it stands (in the
// free band between the buttons and the tokens' row) and for how long.
inline constexpr const char* kStoreLinkFailed = "No browser could be opened for More Games";
inline constexpr float kStoreLinkSignSize = 20.0f;
inline constexpr double kStoreLinkSignSeconds = 3.0;
Placement storeLinkSign(eng::Size win);

inline constexpr int kMainMenuButtons = 5;
// Play against the computer, pass-and-play, store link, settings, exit.
std::array<ButtonPlacement, kMainMenuButtons> mainMenuButtons(eng::Size win);

inline constexpr int kDieFrames = 6;
inline constexpr double kDieFrameSeconds = 0.25;
inline constexpr double kDieRollSeconds = 1.5;
inline constexpr double kDieFaceSeconds = 1.0;
// The roll's frame order, 1..3, from a random draw.
int dieRollKind(std::uint32_t draw);
// The frames of roll kind k (1..3); the first one is the sprite's picture.
std::array<std::string, kDieFrames> dieRollFrames(int kind);
// The face shown after a roll, 1..6, from a random draw, and its picture.
int dieFaceValue(std::uint32_t draw);
std::string dieFacePicture(int face);
// The die rolls from the right edge to the left one, then its face shows.
eng::Point dieRollStart(eng::Size win);
eng::Point dieRollEnd(eng::Size win);
eng::Point dieFacePosition(eng::Size win);

// --- number of players ---------------------------------------------------------

// Mode 1 is the match against the computer; any other mode gets the
// pass-and-play title and pictures.
std::string numPlayersTitleText(int mode);
Placement numPlayersTitle(int mode, eng::Size win);
// The buttons for 2, 3 and 4 players.
std::array<ButtonPlacement, 3> numPlayersButtons(int mode, eng::Size win);

// --- settings ------------------------------------------------------------------

inline constexpr int kSettingsRows = 5;
// The pictures naming the settings, rows 1..5 from the top.
std::array<Placement, kSettingsRows> settingsRowPictures(eng::Size win);
// The switch of row 1..5, showing the setting's state.
ButtonPlacement settingsSwitch(int row, bool on, eng::Size win);
ButtonPlacement settingsBackButton(eng::Size win);
// The rows of the choice settings (shell/choice_settings.h) follow the
// switches, a row apart, `choiceRow` 0 first: the setting's name on a panel
// where the switches' pictures name theirs, and a button in the switches'
// column that shows the choice's word and goes on to the next choice.
inline constexpr float kSettingsChoiceNameSize = 24.0f;
inline constexpr float kSettingsChoiceWordSize = 24.0f;
Placement settingsChoicePanel(int choiceRow, eng::Size win);
Placement settingsChoiceName(int choiceRow, const char* name, eng::Size win);
ButtonPlacement settingsChoiceButton(int choiceRow, eng::Size win);

// --- board choice --------------------------------------------------------------

inline constexpr int kBoards = 6;
inline constexpr const char* kBoardTitle = "Choose A Board";
Placement boardTitle(eng::Size win);
// The thumbnails of boards 1..6, two columns, top to bottom.
std::array<ButtonPlacement, kBoards> boardButtons(eng::Size win);

}  // namespace crossrace::menus
