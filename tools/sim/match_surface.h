#pragma once

// What the simulated humans and the virtual clock see of a running match,
// whichever way it runs: the game's own match screen on the headless engine,
// or the turn chain alone on a queue of timed stages. The simulator drives
// every match through this and nothing else, so both ways play the same
// humans against the same chain.

#include <optional>

#include "engine/point.h"
#include "rules/match_state.h"
#include "rules/turn_input.h"
#include "tools/sim/match_checks.h"

namespace crossrace::sim {

class MatchSurface {
 public:
  virtual ~MatchSurface() = default;
  virtual const MatchState& state() const = 0;
  virtual const TurnInput& input() const = 0;
  // Where token 1..4 of a colour is drawn now, in window coordinates.
  virtual eng::Point tokenPoint(int player, int token) const = 0;
  // The centre of a colour's roll button; nothing where the mode has none.
  virtual std::optional<eng::Point> rollButton(int player) const = 0;
  // A touch (down and up) at a point, and one accelerometer sample in g.
  virtual void tap(eng::Point at) = 0;
  virtual void accelerometer(double x, double y, double z) = 0;
  // Seconds until the next timed event (infinity: nothing is running), and
  // moving the clock on by that much, running what falls due.
  virtual double nextEvent() const = 0;
  virtual void advance(double seconds) = 0;
  // A look at the match for its invariants (see match_checks.h); `status`
  // may hold the status line the sight points into.
  virtual MatchSight sight(std::string& status) const = 0;
};

// The game's own match screen as a surface: what the humans see is read off
// the layer; how the clock moves and how a touch reaches the director is
// the runner's, on whatever engine backend it runs.
class ScreenSurface : public MatchSurface {
 public:
  explicit ScreenSurface(MatchLayer& layer) : layer_(layer) {}
  const MatchState& state() const override;
  const TurnInput& input() const override;
  eng::Point tokenPoint(int player, int token) const override;
  std::optional<eng::Point> rollButton(int player) const override;
  MatchSight sight(std::string& status) const override;

 protected:
  MatchLayer& layer_;
};

}  // namespace crossrace::sim
