#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas_redraw.h"
#include "engine/platform.h"
#include "engine/scaled_copy_cache.h"

namespace eng {

namespace web_detail {
struct CopyStore;
}

// A picture or a line of text held by the browser backend. The pixels live on
// the JavaScript side (engine/web/web_platform.js): a decoded bitmap for a
// picture, the text itself for a label, which is drawn afresh at each size it
// is shown at.
class WebTexture : public Texture {
 public:
  WebTexture(std::shared_ptr<web_detail::CopyStore> copies, int source, bool label, int width,
             int height);
  ~WebTexture() override;
  WebTexture(const WebTexture&) = delete;
  WebTexture& operator=(const WebTexture&) = delete;

  int source() const { return source_; }
  bool label() const { return label_; }
  std::uint64_t id() const { return id_; }

 private:
  std::shared_ptr<web_detail::CopyStore> copies_;
  int source_;  // the JavaScript side's handle; 0 for an empty label
  bool label_;
  std::uint64_t id_;
};

// Where the game's surface is shown on the page's canvas: scaled to fit,
// centred, with bars where the shapes differ. The bars show the frame's
// background (its first picture covering the whole surface); without one
// they stay black.
struct WebView {
  float surfaceWidth = 480;
  float surfaceHeight = 800;
  float canvasWidth = 480;  // device pixels
  float canvasHeight = 800;
  float scale = 1;
  float offsetX = 0;
  float offsetY = 0;

  void fit(float canvasW, float canvasH);
  // The picture's right and bottom edges on the canvas, in device pixels.
  double pictureRight() const;
  double pictureBottom() const;
  // Whether any of the canvas lies outside the picture.
  bool hasBars() const;
  // A point on the canvas, in device pixels from its top left, in the
  // surface's view coordinates (top left origin).
  Point toSurface(float canvasX, float canvasY) const;
};

// The browser backend: draws on a 2D canvas, text in the page's font, sound
// through Web Audio; the page decodes a picture or a sound when the game first
// asks for it.
class WebPlatform : public Platform {
 public:
  struct Options {
    std::filesystem::path assetDir = "/assets";
    // Total bytes of pre-stretched copies kept on the JavaScript side.
    std::size_t scaledCopyBytes = std::size_t{64} << 20;
    // How a link is opened; nothing is opened when empty.
    std::function<bool(const std::string&)> openUrl;
  };
  explicit WebPlatform(Options options);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  std::shared_ptr<Texture> loadTexture(const std::string& file) override;
  std::shared_ptr<Texture> makeLabel(const std::string& text, const std::string& font,
                                     float pointSize) override;

  void preloadEffect(const std::string& file) override;
  void playEffect(const std::string& file) override;
  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void vibrate(std::int64_t milliseconds) override;
  bool openUrl(const std::string& url) override;
  void filesSaved() override;
  // A page cannot close its tab: it asks whether to leave, and the game
  // runs on (web_leave.cpp).
  bool askToLeave() override;
  // The page fetches the pictures and sounds a group at a time: a screen
  // whose groups are not all there yet waits, and they are fetched first.
  // The page shows the wait, and that a group could not be fetched, until
  // it is over or replaced.
  void whenAssetsPresent(const std::vector<std::string>& groups,
                         std::function<void()> ready) override;
  // The page has received another group: the wait it completes ends.
  void assetsArrived();
  // While set, drawing draws nothing: each picture a frame would draw is
  // named to the page instead, which decodes it first (a picture loaded but
  // not shown yet, a button's pressed state, is decoded after the frame).
  void setProbing(bool on) { probing_ = on; }
  // The page's live region and its own buttons over the canvas (web_a11y.cpp).
  void announce(const std::string& text) override;
  // The page always has its live region: a reader may be listening.
  bool hasScreenReader() const override { return true; }
  void showButtons(const std::vector<ScreenButton>& buttons) override;
  void showScreenName(const std::string& name) override;
  void showChoices(const ScreenChoices& choices) override;

  void beginFrame(float width, float height) override;
  void fillRect(float x, float y, float w, float h, Colour colour) override;
  void drawTexture(const Texture& texture, float cx, float cy, float w, float h) override;
  // The canvas keeps its pixels between frames: a frame draws only what
  // differs from the one shown (canvas_redraw.h), nothing when they are the
  // same.
  void endFrame() override;
  void restoreDrawingState() override;

  // The canvas changed size (device pixels): it was cleared.
  void setCanvasSize(float width, float height);
  // What the canvas shows may no longer be the last frame's calls (a picture
  // decoded since, the font arrived): the next frame draws the whole canvas.
  void forgetShown() { shownWhole_ = false; }
  const WebView& view() const { return view_; }
  std::size_t scaledCopies() const;

 private:
  Options options_;
  std::shared_ptr<web_detail::CopyStore> copies_;
  WebView view_;
  bool backgroundSeen_ = false;  // this frame's background has been drawn
  // The calls of the frame on the canvas, and of the frame being made; the
  // canvas shows the former whole unless a picture was missing from it.
  std::vector<CanvasDraw> shown_;
  std::vector<CanvasDraw> next_;
  bool shownWhole_ = false;
  void replay(const CanvasDraw& d) const;
  bool probing_ = false;
  struct Wait {
    std::string groups;  // comma-separated, as the page's side takes them
    std::function<void()> ready;
  };
  std::optional<Wait> wait_;
};

}  // namespace eng
