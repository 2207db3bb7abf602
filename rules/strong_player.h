#pragma once

// "Strong", the computer that weighs its roll: every way of playing the
// roll it has (a six's part and then its second value, or the value alone)
// is played out on the core, and the position each leaves is judged by how
// far the colour's tokens have come against its opponents', less what it
// stands to lose to the opponents' next rolls: for each opponent, every roll
// it can make with its chance (the die's chance event) and every square its
// legal moves could then reach. It draws nothing, so the same position
// always gives the same move, and plays any colour.

#include <optional>

#include "rules/match_state.h"
#include "rules/moves.h"

namespace crossrace {

struct StrongSettings {
  // How many rolls after the move are weighed: 0, the position a move leaves
  // as it stands; 1, also what each opponent's next roll can cut; 2, also
  // what the colour's own next roll can cut in turn.
  int depth = 2;
  // What the opponents' progress counts against the colour's own, as a
  // share of its mean over the opponents.
  double opponentWeight = 1.0;
  // What a token out of the yard is worth over its squares (only a six
  // brings one out), and a token in its lane (beyond every cut) over that.
  double outBonus = 20.0;
  double laneBonus = 0.0;
};

// The move Strong makes for `player` with what it has pending, one of
// legalMoves(); nothing when that list is empty.
std::optional<Move> strongMove(const MatchState& state, int player,
                               const StrongSettings& settings = {});

// How Strong judges the position for `player` (higher is better), the
// measure strongMove() compares; for tests and the benchmarks' sweeps.
double strongValue(const MatchState& state, int player, const StrongSettings& settings = {});

}  // namespace crossrace
