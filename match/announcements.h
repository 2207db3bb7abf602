#pragma once

// What a screen reader says as a match goes on: short plain lines for the
// rolls, moves, cuts and finishes, the status line's instructions told as
// keys, one line for each move of a computer colour, and where every token
// stands. Squares are named by the shared track (1..52, on which the colours
// enter at 9 Blue, 22 Red, 35 Green and 48 Yellow), so that two colours'
// tokens on one square are heard on one square.

#include <string>
#include <string_view>
#include <vector>

#include "match/match_event.h"
#include "rules/match_state.h"
#include "rules/moves.h"

namespace crossrace {

// "Blue", "Yellow", "Green", "Red"; "" for a number that is no colour.
const char* colourWord(int player);

// Where a token of `player` at `progress` stands (0 yard, 1..51 the track
// counted from the colour's entry square, 52..56 its home lane, 57 home):
// "in the yard", "on track square 30", "on track square 22, Red's entry",
// "in the home lane, 3 from home", "home".
std::string placeWords(int player, int progress);

// "Blue token 2 is on track square 35".
std::string standingWords(int player, int token, int progress);

// The words of one event of the match; "" for an event that says nothing
// (the start of a turn, whose status line speaks for it, or an empty
// status line).
std::string eventWords(const MatchEvent& event);

// What a reader hears for a status line of `mode`: the prompts to roll and
// to choose told as keys, "" for the lines other words already say (a roll,
// a move, a cut, a computer colour's "cannot move"), any other line as it is.
std::string readerLine(Mode mode, std::string_view statusText);

// What `move` of `player` would do in `state`: where the token would stand
// and, for a move the capture check follows, whom it would cut:
// "token 2: to track square 34, cuts Red token 1".
std::string moveWords(const MatchState& state, int player, Move move);

// What the key for the board says: where every token of the colours taking
// part stands, one line per colour, then, while `chooser` (0: nobody) must
// choose, what it has to play and what each of its legal moves would do.
std::vector<std::string> boardWords(const MatchState& state, int chooser);

// What a reader hears as a computer match opens with a turn to play: which
// colour is the human's and which the computer plays.
std::string openingWords(const MatchState& state);

// Turns the events of a match into a reader's lines. A human's roll, choice
// and refusal are said at once and where the moved token stands once its
// move is over; a computer colour's turn is said as one line per move, when
// that move (and any cut it made) is over.
class Narrator {
 public:
  explicit Narrator(Mode mode) : mode_(mode) {}
  // Appends to `out` what to say for one effect the match played, in the
  // order they are played. The moved token's place is taken from its moves
  // on the screen: a reaction's effects are played after the chain has
  // gone on with the match.
  void hear(const Effect& effect, std::vector<std::string>& out);

 private:
  struct Cut {
    int colour, token;
  };
  bool computer(int player) const;
  // The line of the move under way, once it is over.
  void endMove(std::vector<std::string>& out);
  // A computer colour's turn that moved nothing.
  void endTurn(std::vector<std::string>& out);
  // " rolled 6 and 2": the rolls of the turn under way.
  std::string rolledWords() const;

  Mode mode_;
  // The turn under way: whose, and its rolls (a six and its second roll).
  int turnPlayer_ = 0;
  std::vector<int> rolls_;
  bool moved_ = false;
  // The move under way: 0 for none.
  int movePlayer_ = 0;
  int moveToken_ = 0;
  int moveValue_ = 0;
  int moveProgress_ = 0;  // where its last step put it
  std::vector<Cut> cuts_;
};

// The hint for a colour's choice: "Hint: move Blue token 3".
std::string hintWords(int player, int token);

}  // namespace crossrace
