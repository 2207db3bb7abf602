#include "bench/match_driver.h"

#include <array>

#include "app/game_app.h"
#include "app/game_store.h"
#include "engine/engine.h"
#include "match/match_layer.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/policy.h"

namespace crossrace::bench {

MatchLayer* runningMatch() {
  eng::Scene* scene = eng::Engine::get().director().getRunningScene();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren())
    if (auto* layer = dynamic_cast<MatchLayer*>(child.get())) return layer;
  return nullptr;
}

void tap(eng::Point p, float height) {
  eng::Director& director = eng::Engine::get().director();
  const eng::Point view{p.x, height - p.y};
  director.touchBegan(view);
  director.touchEnded(view);
}

MatchLayer* newMatch() {
  GameApp& app = *GameApp::sharedApp();
  MatchState& match = app.match(Mode::Computer);
  resetToEmptyMatch(match);
  match.numPlayers = 4;
  app.startMatch(Mode::Computer);
  return runningMatch();
}

bool playBlue(MatchLayer& layer, float height) {
  const MatchState& s = layer.state();
  if (isComputerColour(Mode::Computer, s.currentPlayer)) return true;
  if (sim::rollAsked(layer.input())) {
    eng::MenuItem* item = layer.diceItem(Blue);
    if (!item) return false;
    const eng::WorldTransform at = item->worldTransform();
    tap({at.x, at.y}, height);
    return !sim::rollAsked(layer.input());
  }
  const ColourState& own = s.colour(Blue);
  if (!sim::touchAsked(layer.input(), Blue)) return true;
  std::array<BoardPoint, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t)
    points[idx(t)] = toBoard(layer.tokenSprite(Blue, t)->getPosition());
  const sim::TouchOptions options =
      sim::touchOptions(sim::touchOutcomes(own, points, layer.geometry().touchRadius));
  if (options.empty()) return false;
  const sim::TouchOption& first = options.front();
  // The move the touch starts must be one of the colour's legal moves.
  if (!isLegal(own, *first.choice.move)) return false;
  tap(toEngine(points[idx(first.at)]), height);
  return !sim::touchAsked(layer.input(), Blue);
}

}  // namespace crossrace::bench
