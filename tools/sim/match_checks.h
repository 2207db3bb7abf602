#pragma once

// The invariants of a running match, as plain functions of what any runner
// of whole matches can see: the match record, where each token is drawn and
// whether it is moving, whether the chain still has a timed stage under way,
// and the status line. The random-play test, the simulator and the monkey
// all check their matches with these, so a broken rule reads the same
// wherever it is found.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "rules/board_geometry.h"
#include "rules/match_state.h"
#include "rules/moves.h"
#include "rules/turn_input.h"

namespace crossrace {
class MatchLayer;
}

namespace crossrace::sim {

// A broken rule: a short name ("progress", "token position", "finished
// count", "done colour", "status text", "shared square", "legal move",
// "end") and what was seen.
struct BrokenRule {
  std::string check;
  std::string detail;
};

struct TokenSight {
  BoardPoint at;        // where the token is drawn now
  bool moving = false;  // an animation moves it (or waits to move it)
};

// One look at a match.
struct MatchSight {
  const MatchState* state = nullptr;
  Mode mode = Mode::Computer;
  // Token t of colour c at tokens[c - 1][t - 1].
  std::array<std::array<TokenSight, kTokens>, kColours> tokens{};
  bool chainRunning = false;  // a timed stage of the chain is still to come
  // The status line; nothing where the runner kept no texts (a tally that
  // drops them), and then it is not checked.
  std::optional<std::string_view> status;
};

// A look at the game's own match screen on the running engine: sprites,
// their actions, the screen's own timed stages; `status` holds the status
// line the sight points into.
MatchSight sightOfLayer(const MatchLayer& layer, std::string& status);

// Every invariant that holds after any event:
//   - every progress is 0..57;
//   - a token that is not moving stands on the point of its progress, but for
//     the token of a move that has counted its next square and waits (while
//     the chain runs) to slide there from the square before;
//   - a done colour has every token home, and the finished count is the
//     number of done colours;
//   - the status line, where it is known, shows one of the game's texts.
std::optional<BrokenRule> checkMatch(const MatchSight& sight, const BoardGeometry& geometry);

// A move about to be applied to colour `player`, whose record is `own`, is
// one of legalMoves(own): the computer, a touch and the simulated humans all
// pick from that one list.
std::optional<BrokenRule> checkMove(const ColourState& own, int player, Move move);

// When a turn passes, every capture has been made: no two colours share a
// track square but an entry square.
std::optional<BrokenRule> checkTurnStart(const MatchState& state);

// A match that has ended: the end-of-match rule of its mode says so, at
// least one colour has placed, every place is given out (unless the human of
// the computer match finished), and nobody is asked to roll or touch.
std::optional<BrokenRule> checkEnded(const MatchState& state, const TurnInput& input, Mode mode);

// "Blue", "Yellow", "Green", "Red" ("?" for anything else).
const char* checkColourName(int player);

}  // namespace crossrace::sim
