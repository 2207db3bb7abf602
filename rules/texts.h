#pragma once

// Every text the status line of a match can show, per mode and colour. A
// function returns nullptr for a combination the rules never produce (for
// example a turn prompt for a computer player, or a cut of one's own token).

#include <string_view>

#include "rules/match_state.h"

namespace crossrace {

// When a first roll starts ("" for the human and for every pass-and-play colour).
const char* firstRollText(Mode mode, int player);
// When the second roll after a six starts.
const char* secondRollText(Mode mode, int player);
// What the status line shows while a colour's die rolls, for a roll whose
// own text is empty (a human's first roll): whose die it is.
const char* rollingText(Mode mode, int player);
// A human's turn begins.
const char* turnText(Mode mode, int player);
// A human must choose a token (also after a token arrives from the yard or a
// six-square move ends).
const char* chooseText(Mode mode, int player);
// The roll evaluation finds no usable token (human and computer colours).
const char* cannotMoveText(Mode mode, int player);
// The computer player's own guard refused (computer match, players 2..4 only);
// worded differently from cannotMoveText.
const char* computerGuardText(int player);
// A chosen token starts to move.
const char* movingText(Mode mode, int player);
// `mover` has cut a token of `victim`.
const char* cutText(Mode mode, int mover, int victim);
// `player` finished in `place` (1..3) of a match with `numPlayers`.
const char* placeText(Mode mode, int player, int numPlayers, int place);

// ---- For a player at the keyboard ----

// What the status line shows in place of a human's prompt (turnText or
// chooseText of this mode) while the keyboard is in use: the same prompt
// told as keys. nullptr for any other line.
const char* keyPromptText(Mode mode, std::string_view statusText);

// ---- On a device in an online room ----

// What the status line of a device in an online room shows for a prompt of
// pass-and-play (turnText or chooseText) of a colour other than `ownColour`:
// that colour is to roll or choose and this device waits for it ("Waiting
// for Blue to roll", "Waiting for Blue to choose a token"). nullptr for any
// other line, the own colour's prompts included.
const char* waitingText(std::string_view statusText, int ownColour);

// ---- The standings of a match that has ended ----

// Who won: "You won" (the human of the computer match), "Green A.I won",
// "Green won"; nullptr for a number that is no colour.
const char* winnerText(Mode mode, int player);
// A colour's name in the standings: "Blue (you)", "Red A.I", "Red".
const char* standingsName(Mode mode, int player);
// "1st" .. "4th"; nullptr for any other place.
const char* placeWord(int place);

// Whether the status line could ever show this text ("" included).
bool isKnownStatusText(std::string_view text);

}  // namespace crossrace
