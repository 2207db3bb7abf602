// The page's side of online play: the online screen built for a room, the
// room's steps handed to it, and this device's own inputs handed to the
// page's script (host/web/online.js), which sends them to the room.
//
// The script hands over the room's steps in their order, each as its drawn
// values (crossrace_online_value) and then the step (crossrace_online_step).
// A step's `past` is 1 when the room played it before this device heard of
// it: every step of the match as it stood when the device came (back) into
// the room. The screen shows past steps at once, with no animation, sound or
// wait, and plays the steps after them as the match goes on. When the
// player leaves the screen (its Menu button, the back key, or the
// standings' Title), the script's `crossraceOnline.leave()` is called, where
// the script has one.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/web/web_host.h"
#include "match/online_match_scene.h"
#include "rules/moves.h"
#include "rules/turn_chain.h"
#include "rules/turns.h"

namespace {

using crossrace::OnlineMatchLayer;
using crossrace::OnlineMatchScene;

// clang-format off
EM_JS(void, crossrace_page_send, (int player, int roll, int token), {
  if (globalThis.crossraceOnline) globalThis.crossraceOnline.send(player, roll !== 0, token);
});
EM_JS(void, crossrace_page_leave, (), {
  if (globalThis.crossraceOnline && typeof globalThis.crossraceOnline.leave === "function")
    globalThis.crossraceOnline.leave();
});
// clang-format on

class PageLink : public crossrace::RoomLink {
 public:
  void send(int player, bool roll, int token) override {
    crossrace_page_send(player, roll ? 1 : 0, token);
  }
  void leave() override { crossrace_page_leave(); }
};

PageLink g_link;
std::vector<std::uint32_t> g_values;

OnlineMatchLayer* onlineLayer() {
  if (!eng::Engine::exists()) return nullptr;
  auto* scene = dynamic_cast<OnlineMatchScene*>(eng::Engine::get().director().getRunningScene());
  return scene ? scene->getLayer() : nullptr;
}

}  // namespace

extern "C" {

// The online screen for a room of `players` colours, this device playing
// `ownColour`; 0 when it cannot be built.
EMSCRIPTEN_KEEPALIVE int crossrace_online_begin(int players, int ownColour) {
  if (!eng::Engine::exists() || players < 2 || players > 4 || !crossrace::validPlayer(ownColour))
    return 0;
  OnlineMatchLayer::next = {players, ownColour, &g_link};
  auto scene = OnlineMatchScene::create();
  if (!scene) return 0;
  g_values.clear();
  eng::Engine::get().director().replaceScene(scene);
  eng::web::wake();
  return 1;
}

// A value the room drew for the step that follows.
EMSCRIPTEN_KEEPALIVE void crossrace_online_value(std::uint32_t value) {
  g_values.push_back(value);
}

// The room's step with the values given since the last one, `past` 1 for a
// step the room played before this device heard of it; 0 (the values kept)
// while the online screen is not yet showing.
EMSCRIPTEN_KEEPALIVE int crossrace_online_step(int roll, int player, int token, int past) {
  OnlineMatchLayer* layer = onlineLayer();
  if (!layer) return 0;
  layer->roomStep({roll != 0, player, token, std::move(g_values), past != 0});
  g_values.clear();
  eng::web::wake();
  return 1;
}

// What this device's screen asks its own player now: 1 a roll, 2 a token
// (then `crossrace_online_movable` gives which), 0 nothing; -1 no online
// screen.
EMSCRIPTEN_KEEPALIVE int crossrace_online_asked() {
  OnlineMatchLayer* layer = onlineLayer();
  if (!layer) return -1;
  const int own = layer->ownColour();
  if (layer->state().currentPlayer != own) return 0;
  if (layer->input().roll.rollEnabled) return 1;
  if (crossrace::touchTaker(layer->state(), layer->input(), layer->mode()) == own) return 2;
  return 0;
}

// The own colour's tokens that may move, as bits (token 1 is bit 0).
EMSCRIPTEN_KEEPALIVE int crossrace_online_movable() {
  OnlineMatchLayer* layer = onlineLayer();
  if (!layer) return 0;
  int bits = 0;
  for (const crossrace::Move& m : crossrace::legalMoves(layer->state().colour(layer->ownColour())))
    bits |= 1 << (m.token - 1);
  return bits;
}

// Where a player touches, in the drawing's coordinates (origin bottom
// left): the own roll button (token 0) or one of the own tokens; x when
// `axis` is 0, y otherwise.
EMSCRIPTEN_KEEPALIVE float crossrace_online_spot(int token, int axis) {
  OnlineMatchLayer* layer = onlineLayer();
  if (!layer) return -1;
  const int own = layer->ownColour();
  if (token == 0) {
    eng::MenuItem* item = layer->diceItem(own);
    if (!item) return -1;
    const eng::WorldTransform at = item->worldTransform();
    return axis == 0 ? at.x : at.y;
  }
  if (!crossrace::validToken(token)) return -1;
  const eng::Point p = layer->tokenSprite(own, token)->getPosition();
  return axis == 0 ? p.x : p.y;
}

// The room's steps that came but that the screen has not yet asked for.
EMSCRIPTEN_KEEPALIVE int crossrace_online_waiting() {
  OnlineMatchLayer* layer = onlineLayer();
  return layer ? static_cast<int>(layer->stepsWaiting()) : -1;
}

// Whether the online screen's match has ended here.
EMSCRIPTEN_KEEPALIVE int crossrace_online_over() {
  OnlineMatchLayer* layer = onlineLayer();
  return layer && crossrace::matchOver(layer->mode(), layer->state()) ? 1 : 0;
}
}
