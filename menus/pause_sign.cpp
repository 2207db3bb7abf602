#include "menus/pause_sign.h"

#include "menus/menu_nodes.h"

namespace crossrace::menus {

namespace {
// A line centred across the window, `above` design units over its middle.
Placement line(const char* text, double above, eng::Size win) {
  const Scales s = scalesFor(win);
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

std::shared_ptr<eng::Node> makePauseSign(eng::Size win) {
  auto sign = std::make_shared<eng::Layer>();
  sign->setColour(kPauseVeil);
  sign->addChild(makeTitle(pauseTitle(win)));
  sign->addChild(makeLabel(pauseHint(win), kPausedHintSize));
  return sign;
}

}  // namespace crossrace::menus
