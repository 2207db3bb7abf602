// Prints where a script clicking in the real window must click to start a
// four-colour match against the computer and to play Blue's tokens, in the
// 480 x 800 design measured from the TOP left (as X counts), one point a line:
//
//   title_play X Y      the title screen's play-against-the-computer button
//   players_4 X Y       the number-of-players button for three opponents
//   blue_token X Y      every point a Blue token can stand on and be touched:
//                       yard slots, track squares, home lane (no repeats)
//
// The points come from the game's own layout functions, so a change of the
// layout moves the clicks with it.

#include <cstdio>
#include <set>
#include <utility>

#include "menus/menu_layout.h"
#include "rules/board_geometry.h"
#include "rules/match_state.h"

int main() {
  constexpr float kW = 480.0f, kH = 800.0f;
  const eng::Size win{kW, kH};
  auto print = [&](const char* name, eng::Point p) {
    std::printf("%s %.1f %.1f\n", name, static_cast<double>(p.x), static_cast<double>(kH - p.y));
  };
  print("title_play", crossrace::menus::mainMenuButtons(win)[0].position);
  // Mode 1: against the computer; the third button is three opponents.
  print("players_4", crossrace::menus::numPlayersButtons(1, win)[2].position);

  const crossrace::BoardGeometry geo(kW, kH);
  std::set<std::pair<long, long>> seen;
  // The last progress is the finished cell: nothing there can move again.
  for (int progress = 0; progress < 57; ++progress) {
    for (int token = 1; token <= crossrace::kTokens; ++token) {
      const crossrace::BoardPoint p = geo.progressPoint(crossrace::Blue, token, progress);
      if (!seen.insert({static_cast<long>(p.x * 10), static_cast<long>(p.y * 10)}).second) continue;
      print("blue_token", eng::Point{p.x, p.y});
    }
  }
  return 0;
}
