#pragma once

// The draw list of real frames, written by the game side of a measurement
// (through the SDL backend's recorder) and read back by a bare SDL program
// that does the same work with plain SDL calls.
//
// The file is a stream of records in the order they happened: a texture made
// (a picture file or a line of text), a sound loaded, and frames. A frame
// holds its number, the time the game took for it and its draws: the clear,
// copies of textures to exact rectangles (with flips and blending) and
// colour fills. Only the frames the game chose to record are in it; loads
// are always recorded.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/sdl_platform.h"

namespace crossrace::bench {

struct Picture {
  bool label = false;
  std::string file;  // a picture file, or
  std::string text;  // a line of text in
  std::string font;  // this font file
  int pointSize = 0;
  int width = 0, height = 0;
};

// One draw: a copy of a picture, or a fill when picture is kFill.
struct Draw {
  static constexpr std::uint32_t kFill = 0xFFFFFFFFu;
  std::uint32_t picture = kFill;
  std::int32_t x = 0, y = 0, w = 0, h = 0;
  std::uint8_t flip = 0, blended = 0;
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Frame {
  std::uint64_t number = 0;
  double engineMs = 0;
  std::vector<Draw> draws;
};

// Writes the file as the game goes. Frames are kept only between
// beginFrame() and endFrame(); loads are written at once.
class DrawListWriter : public eng::SdlDrawRecorder {
 public:
  explicit DrawListWriter(const std::filesystem::path& file);
  ~DrawListWriter() override;
  DrawListWriter(const DrawListWriter&) = delete;
  DrawListWriter& operator=(const DrawListWriter&) = delete;
  bool ok() const { return out_ != nullptr; }

  // The draws from now until endFrame() belong to the frame; draws outside
  // are not kept.
  void beginFrame() {
    recording_ = true;
    frame_.clear();
  }
  void endFrame(std::uint64_t number, double engineMs);
  std::uint64_t framesWritten() const { return frames_; }
  std::size_t pictures() const { return byContent_.size(); }

  void textureMade(const eng::SdlTexture& texture) override;
  void soundLoaded(const std::filesystem::path& file, bool music) override;
  void filled(const Rect& rect, eng::Colour colour) override;
  void copied(const eng::SdlTexture& texture, const Rect& dst, int flip, bool blended) override;

 private:
  std::uint32_t pictureOf(const eng::SdlTexture& texture);
  std::FILE* out_ = nullptr;
  bool recording_ = false;
  std::vector<Draw> frame_;
  std::unordered_map<std::uint64_t, std::uint32_t> byId_;
  std::unordered_map<std::string, std::uint32_t> byContent_;
  std::uint64_t frames_ = 0;
};

// Reads the file in order; each callback may be empty.
struct DrawListReader {
  std::function<void(std::uint32_t index, const Picture&)> onPicture;
  std::function<void(const std::string& file, bool music)> onSound;
  std::function<void(const Frame&)> onFrame;
  // Stops after this many frames (0: all of them).
  std::uint64_t maxFrames = 0;
  // false with a message when the file is missing or damaged.
  bool read(const std::filesystem::path& file, std::string* error);
};

// Median and 99th percentile of a set of times (sorted in place).
struct Quantiles {
  double median = 0, p99 = 0, max = 0;
};
Quantiles quantiles(std::vector<double>& ms);

// Peak resident set of this process (VmHWM), KiB; 0 when unknown.
long peakResidentKiB();

}  // namespace crossrace::bench
