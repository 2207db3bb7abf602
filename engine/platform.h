#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/point.h"
#include "engine/view_fit.h"

namespace eng {

// A picture the backend can draw. The engine only knows its pixel size; the
// backend subclasses it to hold its own handle.
class Texture {
 public:
  Texture(int width, int height) : width_(width), height_(height) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
};

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// The keys the game answers to besides the back key, whatever keyboard the
// backend reads: each backend turns its own key events into these.
enum class Key {
  Tab,
  Up,
  Down,
  Left,
  Right,
  Enter,
  Space,
  R,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  W,
  H
};

struct KeyEvent {
  Key key = Key::Enter;
  bool shift = false;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A button of the running screen as a reader of the screen sees it: its
// name, and the rectangle it is drawn in, in layout coordinates from the
// layout's top left (y down), as a page lays its own elements out.
struct ScreenButton {
  std::string label;
  float x = 0, y = 0, w = 0, h = 0;
  bool focused = false;  // the keyboard's focus is on it
  // A switch, on or off, rather than a plain button.
  bool isSwitch = false;
  bool on = false;
  friend bool operator==(const ScreenButton&, const ScreenButton&) = default;
};

// What a reader is told of the running screen besides its buttons: its
// name (a heading), and the choice it asks for now, if any (the tokens that
// may move), as a named group of choices placed like buttons, `focused` on
// the highlighted one.
struct ScreenChoices {
  std::string label;  // empty while no choice is asked
  std::vector<ScreenButton> choices;
  friend bool operator==(const ScreenChoices&, const ScreenChoices&) = default;
};

// Everything the engine needs from the machine it runs on, behind one narrow
// interface with one implementation per backend. Game code never sees a
// platform header; it reaches these services only through the engine.
class Platform {
 public:
  virtual ~Platform() = default;

  // Pictures by file name from the assets folder; nullptr when the file is
  // missing or cannot be decoded.
  virtual std::shared_ptr<Texture> loadTexture(const std::string& file) = 0;
  // A rendered line of text. Font names are the game's own ("Arial", and
  // "Arial Bold" for its bold face); the backend maps them to whatever font
  // it has.
  virtual std::shared_ptr<Texture> makeLabel(const std::string& text, const std::string& font,
                                             float pointSize) = 0;

  virtual void preloadEffect(const std::string& file) = 0;
  virtual void playEffect(const std::string& file) = 0;
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void vibrate(std::int64_t milliseconds) = 0;
  // Opens a web or store address; false when nothing could open it (no
  // browser to hand it to, a new tab the browser would not open).
  virtual bool openUrl(const std::string& url) = 0;
  // The game is to close (the title's exit button or its back key). A
  // backend whose host closes when the director ends answers false, and the
  // director ends. One that cannot close itself (a page in a browser tab)
  // asks the player whether to leave instead, answers true, and the game
  // runs on until the player has left.
  virtual bool askToLeave() { return false; }
  // A save has completed: every file it wrote is in place. A backend whose
  // files live in memory until copied elsewhere (a browser's) copies them
  // now; one writing straight to disk has nothing to do.
  virtual void filesSaved() {}
  // Runs `ready` once every file of the named asset groups (the groups of
  // assets/manifest.txt) can be loaded. A backend that has them all from the
  // start runs it at once; one that fetches them (the page) runs it later,
  // from its own loop, once they have arrived, and meanwhile plays on. Each
  // call replaces the one before it that has not run yet: only the last
  // `ready` asked for runs.
  virtual void whenAssetsPresent(const std::vector<std::string>& groups,
                                 std::function<void()> ready) {
    (void)groups;
    ready();
  }
  // A short line for a screen reader to speak (what happened in the match,
  // a new status line). A backend without a reader ignores it, and says so
  // with hasScreenReader(), so that nobody words what no one will hear.
  virtual void announce(const std::string&) {}
  virtual bool hasScreenReader() const { return false; }
  // The running screen's buttons changed (or their names, or the focus): a
  // backend that offers them to assistive technology as its own elements
  // replaces the ones it had. The others ignore it.
  virtual void showButtons(const std::vector<ScreenButton>&) {}
  // The running screen's name, and the choice it asks for, changed.
  virtual void showScreenName(const std::string&) {}
  virtual void showChoices(const ScreenChoices&) {}

  // Drawing, in drawing coordinates (origin bottom left, y up) of a surface
  // of the given size. A backend without a screen may ignore all of it.
  virtual void beginFrame(float width, float height) = 0;
  // Where the frame about to begin is shown on the drawing surface, given
  // before every frame. A backend that shows the layout 1:1, or fits it to
  // its window by itself (the desktop window, the page), ignores it.
  virtual void setViewFit(const ViewFit&) {}
  virtual void fillRect(float x, float y, float w, float h, Colour colour) = 0;
  // Draws the texture with its centre at (cx, cy), stretched to w x h.
  virtual void drawTexture(const Texture& texture, float cx, float cy, float w, float h) = 0;
  virtual void endFrame() = 0;
  // The drawing surface was lost and made again: rebuild whatever drawing
  // state the backend keeps.
  virtual void restoreDrawingState() = 0;
};

// Whether a picture or sound name is a plain file name of the assets
// folder. Names come from the game's tables, but a backend must never let
// one climb out of the folder it reads from.
inline bool plainAssetName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace eng
