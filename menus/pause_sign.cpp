/*
 * Lays out and draws the pause sign: a veil, a band across the middle and two lines of text. The
 * layout functions depend on the window size alone, and the Veil layer asks pauseBand again at
 * each draw. The text lines are its children, placed once when the sign is built.
 */
#include "menus/pause_sign.h"

#include <algorithm>

#include "menus/menu_nodes.h"

namespace crossrace::menus {

namespace {
// A line centred across the window, `above` design units over its middle.
Placement line(const char* text, double above, eng::Size win) {
  const Scales s = scalesFor(win);
  // Positive distances go up: in a window 800 high the title's centre is at y = 424 and the hint's
  // at 376.
  const eng::Point centre{static_cast<float>(0.5 * win.width),
                          static_cast<float>(0.5 * win.height + above * s.y)};
  return {text, centre, s.x, s.x};
}
}  // namespace

Placement pauseTitle(eng::Size win) {
  return line(kPausedTitle, 24, win);
}

Placement pauseHint(eng::Size win) {
  return line(kPausedHint, -24, win);
}

Band pauseBand(eng::Size win) {
  const Scales s = scalesFor(win);
  const double height = 130 * s.y;
  // The band is centred, from y = 335 to 465 in a window 800 high. Its edges are at least 1 thick:
  // at a height of 300 the scaled value would be only 0.75.
  return {static_cast<float>(0.5 * win.height - 0.5 * height), static_cast<float>(height),
          static_cast<float>(std::max(1.0, 2 * s.y))};
}

namespace {
// The veil over the whole window and the band with its two edges.
class Veil : public eng::Layer {
 public:
  explicit Veil(eng::Size win) : win_(win) { setColour(kPauseVeil); }

 protected:
  void draw(eng::Platform& platform, const eng::WorldTransform& world) const override {
    // The base layer draws first, so the band lies over the veil and not under it.
    eng::Layer::draw(platform, world);
    const Band band = pauseBand(win_);
    platform.fillRect(0, band.y, win_.width, band.height, kPauseBand);
    platform.fillRect(0, band.y, win_.width, band.edge, kPauseBandEdge);
    // The upper edge starts its own thickness below the band's top, so both edges stay inside the
    // band.
    platform.fillRect(0, band.y + band.height - band.edge, win_.width, band.edge, kPauseBandEdge);
  }

 private:
  eng::Size win_;
};
}  // namespace

std::shared_ptr<eng::Node> makePauseSign(eng::Size win) {
  auto sign = std::make_shared<Veil>(win);
  sign->addChild(makeTitle(pauseTitle(win)));
  sign->addChild(makeLabel(pauseHint(win), kPausedHintSize));
  return sign;
}

}  // namespace crossrace::menus
