#pragma once

// The desktop's (and this machine's tests') decoders for the GLES backend:
// pictures through SDL_image, text through SDL_ttf with the same font files
// and sizes as the SDL backend, so labels measure the same on both.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/gles/gles_platform.h"

struct _TTF_Font;

namespace eng::gles {

class SdlImageDecoder : public ImageDecoder {
 public:
  std::optional<Image> decode(std::span<const std::uint8_t> bytes) override;
};

class SdlTextRasteriser : public TextRasteriser {
 public:
  struct Options {
    // Font files tried for each of the game's font names, in order, then
    // the fallbacks.
    std::map<std::string, std::vector<std::filesystem::path>> fonts = defaultFonts();
    std::vector<std::filesystem::path> fallbackFonts = defaultFallbackFonts();
  };
  static std::map<std::string, std::vector<std::filesystem::path>> defaultFonts();
  static std::vector<std::filesystem::path> defaultFallbackFonts();

  SdlTextRasteriser() : SdlTextRasteriser(Options{}) {}
  explicit SdlTextRasteriser(Options options);
  ~SdlTextRasteriser() override;
  SdlTextRasteriser(const SdlTextRasteriser&) = delete;
  SdlTextRasteriser& operator=(const SdlTextRasteriser&) = delete;

  std::optional<Image> render(const std::string& text, const std::string& font,
                              int pointSize) override;

 private:
  _TTF_Font* open(const std::filesystem::path& file, int pointSize);
  Options options_;
  bool ready_ = false;
  std::map<std::pair<std::string, int>, _TTF_Font*> open_;
};

}  // namespace eng::gles
