#include "rules/turn_chain.h"

#include <algorithm>
#include <cassert>

#include "rules/turn_chain_body.h"

namespace crossrace {

Effect& Reaction::add() {
  assert(count_ < kMost);
  Effect& e = effects_[static_cast<std::size_t>(count_++)];
  e = Effect{};
  e.text = "";
  return e;
}

namespace {

chain::Chain<chain::Kept> chainInto(chain::Kept& sink, MatchState& state, Mode mode) {
  sink.reaction.clear();
  return {state, mode, sink};
}

}  // namespace

void startPlay(Reaction& out, MatchState& state, Mode mode) {
  chain::Kept sink{out};
  chainInto(sink, state, mode).start();
}

void rollPressed(Reaction& out, MatchState& state, Mode mode) {
  chain::Kept sink{out};
  chainInto(sink, state, mode).rollPressed();
}

int touchTaker(const MatchState& state, Mode mode) {
  if (mode == Mode::Computer)
    return state.colour(Blue).awaitingTouch && state.currentPlayer == Blue ? Blue : 0;
  const bool anyAwaiting = std::any_of(state.colours.begin(), state.colours.end(),
                                       [](const ColourState& c) { return c.awaitingTouch; });
  return anyAwaiting && validPlayer(state.currentPlayer) ? state.currentPlayer : 0;
}

void touched(Reaction& out, MatchState& state, Mode mode, int player, const TouchChoice& choice) {
  chain::Kept sink{out};
  chainInto(sink, state, mode).touched(player, choice);
}

void runStage(Reaction& out, MatchState& state, Mode mode, Stage stage, int player,
              ChainRandom& random) {
  chain::Kept sink{out};
  chainInto(sink, state, mode).run(stage, player, random);
}

Reaction startPlay(MatchState& state, Mode mode) {
  Reaction out;
  startPlay(out, state, mode);
  return out;
}

Reaction rollPressed(MatchState& state, Mode mode) {
  Reaction out;
  rollPressed(out, state, mode);
  return out;
}

Reaction touched(MatchState& state, Mode mode, int player, const TouchChoice& choice) {
  Reaction out;
  touched(out, state, mode, player, choice);
  return out;
}

Reaction runStage(MatchState& state, Mode mode, Stage stage, int player, ChainRandom& random) {
  Reaction out;
  runStage(out, state, mode, stage, player, random);
  return out;
}

}  // namespace crossrace
