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
void crweb_a11y_name(const char* name);
void crweb_a11y_choices(const char* json);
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

namespace {
// The buttons as the page takes them, with the layout's size: the page
// places them over the picture as it fits the canvas.
std::string buttonsJson(const char* field, const std::vector<ScreenButton>& buttons,
                        const std::string& label) {
  const Size layout = Engine::exists() ? Engine::get().director().getWinSize() : Size{};
  std::string json = "{\"label\":";
  appendJsonString(json, label);
  json += ",\"width\":";
  appendNumber(json, layout.width);
  json += ",\"height\":";
  appendNumber(json, layout.height);
  json += ",\"";
  json += field;
  json += "\":[";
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
    if (b.isSwitch) json += b.on ? ",\"switch\":\"on\"" : ",\"switch\":\"off\"";
    json += b.focused ? ",\"focused\":true}" : ",\"focused\":false}";
  }
  json += "]}";
  return json;
}
}  // namespace

void WebPlatform::showButtons(const std::vector<ScreenButton>& buttons) {
  crweb_a11y_buttons(buttonsJson("buttons", buttons, "").c_str());
}

void WebPlatform::showScreenName(const std::string& name) {
  crweb_a11y_name(name.c_str());
}

void WebPlatform::showChoices(const ScreenChoices& choices) {
  crweb_a11y_choices(buttonsJson("choices", choices.choices, choices.label).c_str());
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
  if (key < static_cast<int>(eng::Key::Tab) || key > static_cast<int>(eng::Key::H)) return;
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

// One of the page's own buttons took the page's focus by other means than
// the game's (a screen reader's place, a click): the game's focus goes there.
EMSCRIPTEN_KEEPALIVE void crweb_focus(int index) {
  if (!eng::Engine::exists() || index < 0) return;
  eng::Engine::get().director().focusScreenButton(static_cast<std::size_t>(index));
}

// The same for the page's elements of the choice the screen asks for.
EMSCRIPTEN_KEEPALIVE void crweb_choose(int index) {
  if (!eng::Engine::exists() || index < 0) return;
  eng::Engine::get().director().pressScreenChoice(static_cast<std::size_t>(index));
}

EMSCRIPTEN_KEEPALIVE void crweb_focus_choice(int index) {
  if (!eng::Engine::exists() || index < 0) return;
  eng::Engine::get().director().focusScreenChoice(static_cast<std::size_t>(index));
}

}  // extern "C"
