#include "bench/match_driver.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "app/game_app.h"
#include "app/game_store.h"
#include "engine/engine.h"
#include "match/match_layer.h"
#include "rules/moves.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"
#include "tools/sim/match_checks.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/match_surface.h"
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
  // Only y is flipped: on a surface 800 high, a point at y 190 goes in as 610.
  const eng::Point view{p.x, height - p.y};
  director.touchBegan(view);
  director.touchEnded(view);
}

MatchLayer* newMatch() {
  GameApp& app = *GameApp::sharedApp();
  MatchState& match = app.match(Mode::Computer);
  resetToEmptyMatch(match);
  // Set after the reset, so the reset cannot overwrite it.
  match.numPlayers = 4;
  app.startMatch(Mode::Computer);
  return runningMatch();
}

namespace {

// The running match as the simulator's loop and humans see it, its clock
// moving a frame at a time: while a timed event is still to come the next
// one is a frame away, and each move of the clock is the benchmark's frame.
class FrameSurface final : public sim::ScreenSurface {
 public:
  FrameSurface(MatchLayer& layer, float height, Frames& frames, const long long& turns)
      : ScreenSurface(layer), height_(height), frames_(frames), turns_(turns) {}
  void tap(eng::Point at) override { bench::tap(at, height_); }
  void accelerometer(double x, double y, double z) override {
    eng::Engine::get().director().acceleration(x, y, z);
  }
  double nextEvent() const override {
    return std::isfinite(eng::Engine::get().actions().nextEvent())
               ? kFrame
               : std::numeric_limits<double>::infinity();
  }
  void advance(double) override { frames_.frame(turns_); }

 private:
  float height_;
  Frames& frames_;
  const long long& turns_;
};

// What the match loop asks of the benchmark's side: Blue plays as the
// simulator's human of the computer rule plays, and the match ends by its
// own rule.
struct BlueRunner {
  MatchLayer& layer;
  sim::MatchSurface& surface;
  Frames& frames;
  Played& played;
  int lastPlayer = 0;

  void look() {
    const int p = layer.state().currentPlayer;
    if (p != lastPlayer) ++played.turns;
    lastPlayer = p;
  }
  bool done() {
    const MatchState& s = layer.state();
    played.ended =
        s.finished >= 1 && !matchGoesOn(layer.mode(), s.numPlayers, s.finished, s.isGameOver);
    return played.ended || !played.error.empty() || frames.enough();
  }
  void act() {
    const int p = layer.state().currentPlayer;
    if (sim::rollAsked(layer.input())) {
      const std::optional<eng::Point> at = surface.rollButton(p);
      if (!at) return fail("no roll button");
      surface.tap(*at);
      if (sim::rollAsked(layer.input())) return fail("the roll button did not roll");
      ++played.blueActions;
      return;
    }
    const ColourState& own = layer.state().colour(p);
    std::array<BoardPoint, kTokens> points{};
    for (int t = 1; t <= kTokens; ++t) points[idx(t)] = toBoard(surface.tokenPoint(p, t));
    const sim::TouchOptions options =
        sim::touchOptions(sim::touchOutcomes(own, points, layer.geometry().touchRadius));
    if (options.empty()) return fail("Blue is asked to choose but no touch moves a token");
    bool fellBack = false;
    const sim::TouchOption& picked =
        options[sim::ruleOption(sim::Policy::Computer, layer.state(), p, options, fellBack)];
    // The move the touch starts must be one of the colour's legal moves.
    if (const auto broken = sim::checkMove(own, p, *picked.choice.move))
      return fail(broken->check + ": " + broken->detail);
    surface.tap(surface.tokenPoint(p, picked.at));
    if (sim::touchAsked(layer.input(), p)) return fail("a movable token was not taken");
    ++played.blueActions;
  }
  void beforeAdvance() {}
  void settled() {}
  int turns() const { return static_cast<int>(played.turns); }
  void fail(std::string why) {
    if (played.error.empty()) played.error = std::move(why);
  }
};

}  // namespace

Played playToEnd(MatchLayer& layer, float height, Frames& frames) {
  Played played;
  FrameSurface surface(layer, height, frames, played.turns);
  BlueRunner runner{layer, surface, frames, played};
  // A match that never ends is a fault of the benchmark, not a result.
  const sim::LoopLimits limits{.maxTime = 5'000'000 * kFrame};
  double now = 0.0;
  int events = 0;
  const sim::LoopEnd end = sim::playMatch(surface, Mode::Computer, runner, limits, now, events);
  played.frames = events;
  if (end != sim::LoopEnd::Done && played.error.empty())
    played.error = sim::loopEndText(end, static_cast<int>(played.turns));
  return played;
}

}  // namespace crossrace::bench
