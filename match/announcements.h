#pragma once

// What a screen reader says as a match goes on: short plain lines for the
// rolls, moves, cuts and finishes, and the status line's own text.

#include <string>

#include "match/match_layer.h"

namespace crossrace {

// "Blue", "Yellow", "Green", "Red"; "" for a number that is no colour.
const char* colourWord(int player);

// The words of one event of the match; "" for an event that says nothing
// (the start of a turn, whose status line speaks for it, or an empty
// status line).
std::string eventWords(const MatchEvent& event);

// Where a token stands once its move is over, from its progress (0 yard,
// 1..51 the track counted from the colour's entry square, 52..56 its home
// lane, 57 home): "Blue token 2 is on square 27".
std::string standingWords(int player, int token, int progress);

// The hint for a colour's choice: "Hint: move Blue token 3".
std::string hintWords(int player, int token);

}  // namespace crossrace
