/*
 * Holds the wording of a match's status line and standings in constant tables and answers by
 * index, so no text is put together at run time. Many of the functions go through lookup(), which
 * checks the colour and picks the mode's row; cuts and places have tables of their own shape. The
 * keyboard and online-room functions work the other way round: they compare a shown text with the
 * prompt tables to find its colour, then return that colour's replacement. What is returned points
 * to string literals, so callers must not free it.
 */
#include "rules/texts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace crossrace {

namespace {

using PerColour = std::array<const char*, kColours>;
// [mode][player - 1]; Computer first.
using PerModeColour = std::array<PerColour, 2>;

// Rows follow modeIndex(), Computer first, and columns run Blue, Yellow, Green, Red. A row written
// with fewer than four entries would still compile, the rest becoming nullptr, which reads as a
// combination without a text.
constexpr PerModeColour kFirstRoll = {{
    {"", "Rolling dice for Yellow A.I", "Rolling dice for Green A.I", "Rolling dice for Red A.I"},
    {"", "", "", ""},
}};

constexpr PerModeColour kSecondRoll = {{
    {"Rolling dice for Player", "Rolling dice for Yellow A.I", "Rolling dice for Green A.I",
     "Rolling dice for Red A.I"},
    {"Rolling dice for Blue", "Rolling dice for Yellow", "Rolling dice for Green",
     "Rolling dice for Red"},
}};

// In a computer match only Blue is human, so the others have no prompt. These strings also serve
// as keys: keyPromptText() and waitingText() find the colour by comparing whole texts, so within a
// mode no two prompts may be equal, those of kChoose included.
constexpr PerModeColour kTurn = {{
    {"Shake device or tap 'Roll Dice' button", nullptr, nullptr, nullptr},
    {"Blue : Shake device or tap 'Roll Dice' button",
     "Yellow : Shake device or tap 'Roll Dice' button",
     "Green : Shake device or tap 'Roll Dice' button",
     "Red : Shake device or tap 'Roll Dice' button"},
}};

constexpr PerModeColour kChoose = {{
    {"Touch one of your Token to Move", nullptr, nullptr, nullptr},
    {"Blue : Touch one of your Token to Move", "Yellow : Touch one of your Token to Move",
     "Green : Touch one of your Token to Move", "Red : Touch one of your Token to Move"},
}};

constexpr PerModeColour kCannotMove = {{
    {"Cannot move your Token with Dice roll", "Cannot move Yellow A.I's Token with Dice roll",
     "Cannot move Green A.I's Token with Dice roll", "Cannot move Red A.I's Token with Dice roll"},
    {"Cannot move Blue's Token with Dice roll", "Cannot move Yellow's Token with Dice roll",
     "Cannot move Green's Token with Dice roll", "Cannot move Red's Token with Dice roll"},
}};

// A single row without a mode, as the guard speaks only in a computer match; Blue is the human
// there and has no entry.
constexpr PerColour kGuard = {nullptr, "Cannot move Yellow A.I Token with Dice roll",
                              "Cannot move Green A.I Token with Dice roll",
                              "Cannot move Red A.I Token with Dice roll"};

constexpr PerModeColour kMoving = {{
    {"Moving your Token", "Moving Yellow A.I's Token", "Moving Green A.I's Token",
     "Moving Red A.I's Token"},
    {"Moving Blue's Token", "Moving Yellow's Token", "Moving Green's Token", "Moving Red's Token"},
}};

// [mode][mover - 1][victim - 1]
constexpr std::array<std::array<PerColour, kColours>, 2> kCut = {{
    {{
        {nullptr, "You have cut one of Yellow A.I's Token", "You have cut one of Green A.I's Token",
         "You have cut one of Red A.I's Token"},
        {"Yellow A.I has cut one of your Token", nullptr,
         "Yellow A.I has cut one of Green A.I's Token",
         "Yellow A.I has cut one of Red A.I's Token"},
        {"Green A.I has cut one of your Token", "Green A.I has cut one of Yellow A.I's Token",
         nullptr, "Green A.I has cut one of Red A.I's Token"},
        {"Red A.I has cut one of your Token", "Red A.I has cut one of Yellow A.I's Token",
         "Red A.I has cut one of Green A.I's Token", nullptr},
    }},
    {{
        {nullptr, "Blue has cut one of Yellow's Token", "Blue has cut one of Green's Token",
         "Blue has cut one of Red's Token"},
        {"Yellow has cut one of Blue's Token", nullptr, "Yellow has cut one of Green's Token",
         "Yellow has cut one of Red's Token"},
        {"Green has cut one of Blue's Token", "Green has cut one of Yellow's Token", nullptr,
         "Green has cut one of Red's Token"},
        {"Red has cut one of Blue's Token", "Red has cut one of Yellow's Token",
         "Red has cut one of Green's Token", nullptr},
    }},
}};

// Rows by (players, place); the rules allow no other pair.
struct PlaceRow {
  // The player count and the place together are the search key of placeText(), which takes the
  // first row that fits, so a repeated pair would never be reached.
  int numPlayers;
  int place;
  // nullptr marks a colour that does not play at this count: Yellow and Red with two players, Red
  // with three.
  PerModeColour texts;
};
// In pass-and-play the match is over once one colour is left: with four players, places 1 and 2
// say "Game Continues" and place 3 says "Game is Over". In a computer match the human's finish
// ends it at any place. Each count has one row fewer than its players, 1 + 2 + 3 = 6, which is the
// array's size.
constexpr std::array<PlaceRow, 6> kPlace = {{
    {2,
     1,
     {{{"You have won. Game is Over", nullptr, "Green A.I won. Game is Over", nullptr},
       {"Blue won", nullptr, "Green won", nullptr}}}},
    {3,
     1,
     {{{"You are First. Game is Over", "Yellow A.I is First. Game Continues",
        "Green A.I is First. Game Continues", nullptr},
       {"Blue is First. Game Continues", "Yellow is First. Game Continues",
        "Green is First. Game Continues", nullptr}}}},
    {3,
     2,
     {{{"You are Second. Game is Over", "Yellow A.I is Second. Game is Over",
        "Green A.I is Second. Game is Over", nullptr},
       {"Blue is Second. Game is Over", "Yellow is Second. Game is Over",
        "Green is Second. Game is Over", nullptr}}}},
    {4,
     1,
     {{{"You are First. Game is Over", "Yellow A.I is First. Game Continues",
        "Green A.I is First. Game Continues", "Red A.I is First. Game Continues"},
       {"Blue is First. Game Continues", "Yellow is First. Game Continues",
        "Green is First. Game Continues", "Red is First. Game Continues"}}}},
    {4,
     2,
     {{{"You are Second. Game is Over", "Yellow A.I is Second. Game Continues",
        "Green A.I is Second. Game Continues", "Red A.I is Second. Game Continues"},
       {"Blue is Second. Game Continues", "Yellow is Second. Game Continues",
        "Green is Second. Game Continues", "Red is Second. Game Continues"}}}},
    {4,
     3,
     {{{"You are Third. Game is Over", "Yellow A.I is Third. Game is Over",
        "Green A.I is Third. Game is Over", "Red A.I is Third. Game is Over"},
       {"Blue is Third. Game is Over", "Yellow is Third. Game is Over",
        "Green is Third. Game is Over", "Red is Third. Game is Over"}}}},
}};

// Must have a text wherever kTurn has one, and kKeyChoose wherever kChoose has one: a nullptr here
// would leave keyPromptText() looking as if the line were no prompt.
constexpr PerModeColour kKeyTurn = {{
    {"Press Space to roll", nullptr, nullptr, nullptr},
    {"Blue : Press Space to roll", "Yellow : Press Space to roll", "Green : Press Space to roll",
     "Red : Press Space to roll"},
}};

constexpr PerModeColour kKeyChoose = {{
    {"Choose a token: arrows or 1-4, then Enter", nullptr, nullptr, nullptr},
    {"Blue : Choose with arrows or 1-4, Enter", "Yellow : Choose with arrows or 1-4, Enter",
     "Green : Choose with arrows or 1-4, Enter", "Red : Choose with arrows or 1-4, Enter"},
}};

// Needs no mode, because waitingText() matches against the pass-and-play prompts alone.
constexpr PerColour kWaitRoll = {"Waiting for Blue to roll", "Waiting for Yellow to roll",
                                 "Waiting for Green to roll", "Waiting for Red to roll"};

constexpr PerColour kWaitChoose = {
    "Waiting for Blue to choose a token", "Waiting for Yellow to choose a token",
    "Waiting for Green to choose a token", "Waiting for Red to choose a token"};

// This table and the two after it serve the standings and are not gathered by isKnownStatusText();
// "Blue won" is known there only through the two-player row of kPlace.
constexpr PerModeColour kWinner = {{
    {"You won", "Yellow A.I won", "Green A.I won", "Red A.I won"},
    {"Blue won", "Yellow won", "Green won", "Red won"},
}};

constexpr PerModeColour kStandingsName = {{
    {"Blue (you)", "Yellow A.I", "Green A.I", "Red A.I"},
    {"Blue", "Yellow", "Green", "Red"},
}};

constexpr std::array<const char*, kColours> kPlaceWords = {"1st", "2nd", "3rd", "4th"};

// Any mode other than Computer reads the second row.
std::size_t modeIndex(Mode mode) {
  return mode == Mode::Computer ? 0 : 1;
}
// The colour is checked before idx() so that a wrong number never indexes the table. A nullptr
// result can therefore mean either no such colour or no text for it.
const char* lookup(const PerModeColour& table, Mode mode, int player) {
  return validPlayer(player) ? table[modeIndex(mode)][idx(player)] : nullptr;
}

}  // namespace

const char* firstRollText(Mode mode, int player) {
  return lookup(kFirstRoll, mode, player);
}
const char* secondRollText(Mode mode, int player) {
  return lookup(kSecondRoll, mode, player);
}
// Shares kSecondRoll, where both modes fill all four colours, so no valid player gets nullptr.
const char* rollingText(Mode mode, int player) {
  return lookup(kSecondRoll, mode, player);
}
const char* turnText(Mode mode, int player) {
  return lookup(kTurn, mode, player);
}
const char* chooseText(Mode mode, int player) {
  return lookup(kChoose, mode, player);
}
const char* cannotMoveText(Mode mode, int player) {
  return lookup(kCannotMove, mode, player);
}
const char* movingText(Mode mode, int player) {
  return lookup(kMoving, mode, player);
}

const char* computerGuardText(int player) {
  return validPlayer(player) ? kGuard[idx(player)] : nullptr;
}

// Both numbers are table indices, so both are checked. In a computer match mover 3 and victim 1
// give "Green A.I has cut one of your Token"; equal numbers land on the nullptr diagonal.
const char* cutText(Mode mode, int mover, int victim) {
  if (!validPlayer(mover) || !validPlayer(victim)) return nullptr;
  return kCut[modeIndex(mode)][idx(mover)][idx(victim)];
}

const char* placeText(Mode mode, int player, int numPlayers, int place) {
  if (!validPlayer(player)) return nullptr;
  for (const PlaceRow& row : kPlace)
    if (row.numPlayers == numPlayers && row.place == place)
      return row.texts[modeIndex(mode)][idx(player)];
  // Reached when no row has the pair, for example place 4 of four players.
  return nullptr;
}

const char* keyPromptText(Mode mode, std::string_view text) {
  for (int player = Blue; player <= Red; ++player) {
    const char* turn = turnText(mode, player);
    // The null check comes first because a string_view cannot be compared with a null pointer, and
    // the computer colours have no prompts. The comparison is by characters, so the text need not
    // come from these tables.
    if (turn != nullptr && text == turn) return lookup(kKeyTurn, mode, player);
    const char* choose = chooseText(mode, player);
    if (choose != nullptr && text == choose) return lookup(kKeyChoose, mode, player);
  }
  return nullptr;
}

const char* waitingText(std::string_view text, int ownColour) {
  for (int player = Blue; player <= Red; ++player) {
    // An ownColour that is no colour skips nothing, and every colour's prompt then gives a waiting
    // line.
    if (player == ownColour) continue;
    // Compared without a null check, which holds only while the pass-and-play rows of kTurn and
    // kChoose are completely filled.
    if (text == turnText(Mode::PassAndPlay, player)) return kWaitRoll[idx(player)];
    if (text == chooseText(Mode::PassAndPlay, player)) return kWaitChoose[idx(player)];
  }
  return nullptr;
}

const char* winnerText(Mode mode, int player) {
  return lookup(kWinner, mode, player);
}
const char* standingsName(Mode mode, int player) {
  return lookup(kStandingsName, mode, player);
}
const char* placeWord(int place) {
  return place >= 1 && place <= kColours ? kPlaceWords[idx(place)] : nullptr;
}

bool isKnownStatusText(std::string_view text) {
  // Built once, on the first call, and kept for the rest of the program; the views stay valid
  // because they refer to string literals.
  static const std::vector<std::string_view> known = [] {
    std::vector<std::string_view> all;
    const auto add = [&all](const char* s) {
      // Skips the combinations without a text, since a string_view must not be made from nullptr.
      if (s != nullptr) all.emplace_back(s);
    };
    // A new table of status texts has to be added to these loops by hand, or its lines count as
    // unknown. Texts that occur twice, such as "Blue is First. Game Continues" for three and four
    // players, do no harm to the search.
    for (const PerModeColour* table : {&kFirstRoll, &kSecondRoll, &kTurn, &kChoose, &kCannotMove,
                                       &kMoving, &kKeyTurn, &kKeyChoose})
      for (const PerColour& row : *table)
        for (const char* s : row) add(s);
    for (const PerColour* row : {&kGuard, &kWaitRoll, &kWaitChoose})
      for (const char* s : *row) add(s);
    for (const auto& mode : kCut)
      for (const PerColour& row : mode)
        for (const char* s : row) add(s);
    for (const PlaceRow& row : kPlace)
      for (const PerColour& perMode : row.texts)
        for (const char* s : perMode) add(s);
    return all;
  }();
  return std::find(known.begin(), known.end(), text) != known.end();
}

}  // namespace crossrace
