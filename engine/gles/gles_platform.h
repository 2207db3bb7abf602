#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace eng::gles {

// Pixels in memory: rows top-down, four bytes a pixel (R, G, B, A), alpha
// not premultiplied.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// What the backend needs from the machine it runs on, handed in by the host:
// on a desktop files and SDL's decoders, on a phone the application package
// and whatever decoders the phone host brings.

// The bytes of an asset by its plain file name; nothing when it is missing.
class AssetReader {
 public:
  virtual ~AssetReader() = default;
  virtual std::optional<std::vector<std::uint8_t>> read(const std::string& name) = 0;
};

// Turns a PNG or JPEG file's bytes into pixels; nothing when it cannot.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  virtual std::optional<Image> decode(std::span<const std::uint8_t> bytes) = 0;
};

// One line (or several, split at line feeds) of white text on a clear
// ground, in the face the game's font name stands for; nothing without a
// usable face. The backends must agree on the size of every line, since the
// game lays out by it.
class TextRasteriser {
 public:
  virtual ~TextRasteriser() = default;
  virtual std::optional<Image> render(const std::string& text, const std::string& font,
                                      int pointSize) = 0;
};

// Sound, vibration and links: the backend draws, the host does the rest.
// Every call is a silent no-op unless overridden.
class Services {
 public:
  virtual ~Services() = default;
  virtual void preloadEffect(const std::string&) {}
  virtual void playEffect(const std::string&) {}
  virtual void playMusic(const std::string&, bool) {}
  virtual void stopMusic() {}
  virtual void pauseMusic() {}
  virtual void resumeMusic() {}
  virtual void vibrate(std::int64_t) {}
  virtual void openUrl(const std::string&) {}
};

// Assets read from a folder (a desktop, the tests, a phone host's unpacked
// copy). Anything but a regular file counts as missing.
class FolderAssetReader : public AssetReader {
 public:
  explicit FolderAssetReader(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::optional<std::vector<std::uint8_t>> read(const std::string& name) override;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

namespace detail {
struct GlState;
}

// A picture or a line of text held by the backend. Its pixels stay in
// memory, so it can be uploaded again when the context is lost.
class GlesTexture : public Texture {
 public:
  GlesTexture(std::shared_ptr<detail::GlState> state, Image pixels);
  ~GlesTexture() override;

  // The texture name in the current context, 0 before the first upload.
  unsigned name() const { return name_; }
  bool opaque() const { return opaque_; }
  // The mean of its border pixels, opaque: what the bars around it show
  // when it is the frame's background.
  Colour surround() const { return surround_; }

 private:
  friend class GlesPlatform;
  std::shared_ptr<detail::GlState> state_;
  Image pixels_;
  bool opaque_ = true;
  Colour surround_{};
  unsigned name_ = 0;
  unsigned generation_ = 0;
};

// The OpenGL ES 2 backend: draws the node tree with two small shader
// programs, one for pictures and one for filled rectangles, into whatever
// surface is current on the calling thread. Pictures and text become
// textures on their first draw; the surface's loss (restoreDrawingState)
// makes every program and texture again from what the backend keeps.
//
// Every drawing call, and the restore, must come on the thread the context
// is current on. Textures may be made and dropped on any thread that holds
// the engine: they touch GL only when drawn, and a dropped texture's name is
// deleted at the start of the next frame.
class GlesPlatform : public Platform {
 public:
  struct Options {
    std::shared_ptr<AssetReader> assets;
    std::shared_ptr<ImageDecoder> decoder;
    std::shared_ptr<TextRasteriser> text;
    std::shared_ptr<Services> services;
    // Runs after each frame: a desktop window swaps its buffers here; under a
    // phone's GL surface view, which swaps by itself, it stays empty.
    std::function<void()> present;
    // Whether a context is current on the calling thread; when it says no,
    // drawing and restoring do nothing. Empty: always.
    std::function<bool()> contextCurrent;
  };

  explicit GlesPlatform(Options options);
  ~GlesPlatform() override;
  GlesPlatform(const GlesPlatform&) = delete;
  GlesPlatform& operator=(const GlesPlatform&) = delete;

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

  // The frame is laid out in width x height and drawn into the part of the
  // surface the last view fit names (the whole surface when no fit of that
  // layout was given). The rest of the surface, the bars, shows the surround
  // colour of the frame's background: the first picture drawn that covers
  // the whole layout (within half a pixel). A frame without one has black
  // bars.
  void setViewFit(const ViewFit& fit) override { fit_ = fit; }
  void beginFrame(float width, float height) override;
  void fillRect(float x, float y, float w, float h, Colour colour) override;
  void drawTexture(const Texture& texture, float cx, float cy, float w, float h) override;
  void endFrame() override;
  // The context was lost and a new one is current: the programs are built
  // again and every live texture is uploaded again at once.
  void restoreDrawingState() override;

  // The pixels of the whole surface as last drawn (rows top-down), bars
  // included; empty without a context.
  Image readFrame() const;

  // Whether both programs are built in the current context.
  bool ready() const;
  int restores() const { return restores_; }
  // Texture uploads since the start, and live textures now.
  std::uint64_t uploads() const;
  std::size_t liveTextures() const;
  // Pictures asked for that could not be read or decoded, in order.
  const std::vector<std::string>& missingPictures() const { return missing_; }
  Services* services() const { return options_.services.get(); }

 private:
  bool current() const;
  void buildPrograms();
  bool upload(GlesTexture& texture);
  void quad(const float* vertices, bool textured);
  void fillBars(Colour colour);

  Options options_;
  std::shared_ptr<detail::GlState> state_;
  std::vector<std::string> missing_;
  int restores_ = 0;
  // The layout of the frame, in its own units: what drawing positions mean.
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  float layoutWidth_ = 0;
  float layoutHeight_ = 0;
  ViewFit fit_{};
  // The fit this frame is drawn with, and its background's surround colour
  // once a picture covering the layout has been drawn.
  ViewFit frameFit_{};
  std::optional<Colour> barColour_;
  // The surface of the frame, in pixels.
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
};

}  // namespace eng::gles
