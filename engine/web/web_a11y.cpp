// The page's keyboard and screen-reader part of the browser backend; its
// page side is engine/web/web_a11y.js.

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/web/web_host.h"
#include "engine/web/web_platform.h"

extern "C" {
void crweb_a11y_attach();
void crweb_a11y_announce(const char* text);
void crweb_a11y_buttons(const char* json);
}

namespace eng {

namespace {
// A JSON string of the text: quotes, backslashes and control characters
// escaped; everything else (UTF-8 included) as it is.
void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendNumber(std::string& out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  out += text;
}
}  // namespace

void WebPlatform::announce(const std::string& text) {
  crweb_a11y_announce(text.c_str());
}

void WebPlatform::showButtons(const std::vector<ScreenButton>& buttons) {
  // The layout's size comes along: the page places the buttons over the
  // picture as it fits the canvas.
  const Size layout = Engine::exists() ? Engine::get().director().getWinSize() : Size{};
  std::string json = "{\"width\":";
  appendNumber(json, layout.width);
  json += ",\"height\":";
  appendNumber(json, layout.height);
  json += ",\"buttons\":[";
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ScreenButton& b = buttons[i];
    if (i > 0) json += ',';
    json += "{\"label\":";
    appendJsonString(json, b.label);
    json += ",\"x\":";
    appendNumber(json, b.x);
    json += ",\"y\":";
    appendNumber(json, b.y);
    json += ",\"w\":";
    appendNumber(json, b.w);
    json += ",\"h\":";
    appendNumber(json, b.h);
    json += b.focused ? ",\"focused\":true}" : ",\"focused\":false}";
  }
  json += "]}";
  crweb_a11y_buttons(json.c_str());
}

namespace web {
void attachKeysAndReader() {
  crweb_a11y_attach();
}
}  // namespace web

}  // namespace eng

extern "C" {

// A key of the engine's (its number in eng::Key), from the page's keydown;
// `repeat` when the browser sends it for a key held down.
EMSCRIPTEN_KEEPALIVE void crweb_key(int key, int shift, int repeat) {
  if (!eng::Engine::exists()) return;
  if (key < static_cast<int>(eng::Key::Tab) || key > static_cast<int>(eng::Key::W)) return;
  const eng::KeyEvent event{static_cast<eng::Key>(key), shift != 0};
  if (repeat != 0 && !eng::keyActsOnRepeat(event)) return;
  eng::Engine::get().director().keyDown(event);
}

// One of the page's own buttons was pressed (a screen reader, or a click
// the page's button got): the screen's button at that index.
EMSCRIPTEN_KEEPALIVE void crweb_press(int index) {
  if (!eng::Engine::exists() || index < 0) return;
  eng::Engine::get().director().pressScreenButton(static_cast<std::size_t>(index));
}

}  // extern "C"
