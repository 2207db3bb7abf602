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

chain::Chain<chain::Kept> chainInto(chain::Kept& sink, MatchState& state, TurnInput& input,
                                    Mode mode, Speed speed) {
  sink.reaction.clear();
  return {state, input, mode, speed, sink};
}

}  // namespace

void startPlay(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode, speed).start();
}

void rollPressed(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode, speed).rollPressed();
}

int touchTaker(const MatchState& state, const TurnInput& input, Mode mode) {
  if (mode == Mode::Computer)
    return input.awaitingTouch[idx(Blue)] && state.currentPlayer == Blue ? Blue : 0;
  const bool anyAwaiting =
      std::any_of(input.awaitingTouch.begin(), input.awaitingTouch.end(), [](bool a) { return a; });
  return anyAwaiting && validPlayer(state.currentPlayer) ? state.currentPlayer : 0;
}

void touched(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed, int player,
             const TouchChoice& choice) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode, speed).touched(player, choice);
}

void runStage(Reaction& out, MatchState& state, TurnInput& input, Mode mode, Speed speed,
              Stage stage, int player, ChainRandom& random) {
  chain::Kept sink{out};
  chainInto(sink, state, input, mode, speed).run(stage, player, random);
}

Reaction startPlay(MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  Reaction out;
  startPlay(out, state, input, mode, speed);
  return out;
}

Reaction rollPressed(MatchState& state, TurnInput& input, Mode mode, Speed speed) {
  Reaction out;
  rollPressed(out, state, input, mode, speed);
  return out;
}

Reaction touched(MatchState& state, TurnInput& input, Mode mode, Speed speed, int player,
                 const TouchChoice& choice) {
  Reaction out;
  touched(out, state, input, mode, speed, player, choice);
  return out;
}

Reaction runStage(MatchState& state, TurnInput& input, Mode mode, Speed speed, Stage stage,
                  int player, ChainRandom& random) {
  Reaction out;
  runStage(out, state, input, mode, speed, stage, player, random);
  return out;
}

}  // namespace crossrace
