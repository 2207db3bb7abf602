/*
 * Runs the turn chain with a Reaction as the place its effects go. Each entry point has a form
 * that fills the caller's reaction and a form that makes a fresh one and calls the first. The
 * chain object lives for one call and holds only references, so whatever must last between calls
 * is in MatchState and TurnInput.
 */
#include "rules/turn_chain.h"

#include <algorithm>
#include <cassert>

#include "rules/turn_chain_body.h"

namespace crossrace {

// clear() only resets the count, so a reused slot still holds its old effect and is wiped here.
// Effect{} leaves text null, hence the empty string after it.
Effect& Reaction::add() {
  assert(count_ < kMost);
  Effect& e = effects_[static_cast<std::size_t>(count_++)];
  e = Effect{};
  e.text = "";
  return e;
}

namespace {

// The chain keeps a reference to the sink, so each caller holds the sink in a local that outlives
// the call.
chain::Chain<chain::Kept> chainInto(chain::Kept& sink, MatchState& state, TurnInput& input,
                                    Mode mode) {
  sink.reaction.clear();
  return {state, input, mode, sink};
}

}  // namespace

void startPlay(Reaction& out, MatchState& state, TurnInput& input, Mode mode) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode).start();
}

void rollPressed(Reaction& out, MatchState& state, TurnInput& input, Mode mode) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode).rollPressed();
}

// In pass-and-play the flag's owner does not matter: with only player 2's flag set and player 3 to
// move, the answer is 3.
int touchTaker(const MatchState& state, const TurnInput& input, Mode mode) {
  if (mode == Mode::Computer)
    return input.awaitingTouch[idx(Blue)] && state.currentPlayer == Blue ? Blue : 0;
  const bool anyAwaiting =
      std::any_of(input.awaitingTouch.begin(), input.awaitingTouch.end(), [](bool a) { return a; });
  return anyAwaiting && validPlayer(state.currentPlayer) ? state.currentPlayer : 0;
}

void touched(Reaction& out, MatchState& state, TurnInput& input, Mode mode, int player,
             const TouchChoice& choice) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode).touched(player, choice);
}

void runStage(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Stage stage,
              int player, ChainRandom& random) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode).run(stage, player, random);
}

Reaction startPlay(MatchState& state, TurnInput& input, Mode mode) {
  Reaction out;
  startPlay(out, state, input, mode);
  return out;
}

Reaction rollPressed(MatchState& state, TurnInput& input, Mode mode) {
  Reaction out;
  rollPressed(out, state, input, mode);
  return out;
}

Reaction touched(MatchState& state, TurnInput& input, Mode mode, int player,
                 const TouchChoice& choice) {
  Reaction out;
  touched(out, state, input, mode, player, choice);
  return out;
}

Reaction runStage(MatchState& state, TurnInput& input, Mode mode, Stage stage, int player,
                  ChainRandom& random) {
  Reaction out;
  runStage(out, state, input, mode, stage, player, random);
  return out;
}

}  // namespace crossrace
