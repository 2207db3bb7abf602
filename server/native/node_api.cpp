// The C interface the room's script calls: one match per handle. Every value
// a match draws is asked of the script (Module.drawFor(handle, purpose)), and
// every line of its transcript is handed to it (Module.lineOf(handle, text)),
// as they happen.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "server/native/online_match.h"

// clang-format off
EM_JS(unsigned, crossrace_draw_for, (int handle, int purpose), {
  return Module.drawFor(handle, purpose) >>> 0;
});
EM_JS(void, crossrace_line_of, (int handle, const char* text), {
  Module.lineOf(handle, UTF8ToString(text));
});
// clang-format on

namespace {

using crossrace::RandomPurpose;
using crossrace::online::OnlineMatch;

std::vector<std::unique_ptr<OnlineMatch>> matches;
std::string lastState;

OnlineMatch* find(int handle) {
  if (handle < 0 || handle >= static_cast<int>(matches.size())) return nullptr;
  return matches[static_cast<std::size_t>(handle)].get();
}

}  // namespace

extern "C" {

// A new match of 2..4 colours; -1 for any other count. The first turn starts
// with crossrace_start.
EMSCRIPTEN_KEEPALIVE int crossrace_new(int players) {
  if (players < 2 || players > 4) return -1;
  std::size_t slot = 0;
  while (slot < matches.size() && matches[slot]) ++slot;
  if (slot == matches.size()) matches.emplace_back();
  const int handle = static_cast<int>(slot);
  matches[slot] = std::make_unique<OnlineMatch>(
      players,
      [handle](RandomPurpose purpose) {
        return static_cast<std::uint32_t>(crossrace_draw_for(handle, static_cast<int>(purpose)));
      },
      [handle](const std::string& line) { crossrace_line_of(handle, line.c_str()); });
  return handle;
}

EMSCRIPTEN_KEEPALIVE void crossrace_free(int handle) {
  if (find(handle)) matches[static_cast<std::size_t>(handle)].reset();
}

EMSCRIPTEN_KEEPALIVE int crossrace_start(int handle) {
  OnlineMatch* m = find(handle);
  if (!m) return -1;
  m->start();
  return 0;
}

// 0 when the input was played, otherwise why it was refused (Refusal).
EMSCRIPTEN_KEEPALIVE int crossrace_roll(int handle, int player) {
  OnlineMatch* m = find(handle);
  return m ? static_cast<int>(m->roll(player)) : -1;
}

EMSCRIPTEN_KEEPALIVE int crossrace_choose(int handle, int player, int token) {
  OnlineMatch* m = find(handle);
  return m ? static_cast<int>(m->choose(player, token)) : -1;
}

// The token Classic (strong: 0) or Strong (strong: 1) moves for the colour asked.
EMSCRIPTEN_KEEPALIVE int crossrace_computer_token(int handle, int strong) {
  OnlineMatch* m = find(handle);
  return m ? m->computerToken(strong != 0) : 0;
}

// The state as JSON, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* crossrace_state(int handle) {
  OnlineMatch* m = find(handle);
  lastState = m ? crossrace::online::stateJson(*m) : std::string("null");
  return lastState.c_str();
}
}
