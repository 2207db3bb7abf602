/*
 * Picks a human's token by the computer's decision, answering 0 early for an invalid player.
 */
#include "tools/sim/human_policy.h"

#include "rules/computer_player.h"

namespace crossrace::sim {

int computerRuleToken(const std::array<ColourState, kColours>& colours, int player) {
  if (!validPlayer(player)) return 0;
  return decideComputerMove(colours, player).token;
}

}  // namespace crossrace::sim
