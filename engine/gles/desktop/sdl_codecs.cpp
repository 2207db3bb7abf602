/*
 * Turns encoded picture bytes and strings of text into RGBA images through SDL_image and SDL_ttf,
 * answering nullopt on failure. Both routes end in toImage, which copies the pixels out and leaves
 * the surface it was given for the caller to free. The rasteriser starts SDL_ttf when constructed
 * and keeps the fonts it opens, by file and size, until it is destroyed.
 */
#include "engine/gles/desktop/sdl_codecs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>

namespace eng::gles {

namespace {

// Any SDL surface as straight RGBA bytes, rows top-down.
std::optional<Image> toImage(SDL_Surface* surface) {
  if (!surface) return std::nullopt;
  // RGBA32 means the byte order R, G, B, A on any processor. The conversion makes a new surface,
  // which is freed below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return std::nullopt;
  Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  image.rgba.resize(row * static_cast<std::size_t>(rgba->h));
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  // Copied row by row because SDL may pad its rows: pitch can be larger than width * 4.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.rgba.data() + row * static_cast<std::size_t>(y),
                pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row);
  }
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace

std::optional<Image> SdlImageDecoder::decode(std::span<const std::uint8_t> bytes) {
  // SDL takes the length as an int, so larger inputs are refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  // The 1 has SDL_image close rw, on failure as well, so it must not be closed here.
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  auto image = toImage(surface);
  if (surface) SDL_FreeSurface(surface);
  return image;
}

std::map<std::string, std::vector<std::filesystem::path>> SdlTextRasteriser::defaultFonts() {
  // The SDL backend's faces: Liberation Sans has the metrics of the face the
  // game's layouts were made with.
  return {{"Arial", {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
          {"Arial Bold", {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}}};
}

std::vector<std::filesystem::path> SdlTextRasteriser::defaultFallbackFonts() {
  return {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

SdlTextRasteriser::SdlTextRasteriser(Options options) : options_(std::move(options)) {
  // If this fails, render answers nullopt from then on and the destructor skips TTF_Quit.
  ready_ = TTF_Init() == 0;
}

SdlTextRasteriser::~SdlTextRasteriser() {
  // Fonts must be closed before TTF_Quit. Null entries are files that failed to open.
  for (auto& [key, font] : open_) {
    if (font) TTF_CloseFont(font);
  }
  if (ready_) TTF_Quit();
}

TTF_Font* SdlTextRasteriser::open(const std::filesystem::path& file, int pointSize) {
  // The size is part of the key because a font is opened at one size. The map owns the font;
  // callers only borrow it.
  auto key = std::make_pair(file.string(), pointSize);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  // Failures are remembered too, so a missing file is tried once.
  TTF_Font* font = TTF_OpenFont(key.first.c_str(), pointSize);
  open_.emplace(key, font);
  return font;
}

std::optional<Image> SdlTextRasteriser::render(const std::string& text, const std::string& font,
                                               int pointSize) {
  if (!ready_ || text.empty() || pointSize < 1) return std::nullopt;
  std::vector<std::filesystem::path> candidates;
  if (auto it = options_.fonts.find(font); it != options_.fonts.end()) candidates = it->second;
  // A font name not in the options goes straight to the fallbacks.
  candidates.insert(candidates.end(), options_.fallbackFonts.begin(), options_.fallbackFonts.end());
  for (const auto& file : candidates) {
    TTF_Font* face = open(file, pointSize);
    if (!face) continue;
    const SDL_Color white{255, 255, 255, 255};
    // White text carries its shape in the alpha channel. The wrap width of 0 breaks lines only at
    // newlines.
    SDL_Surface* surface = text.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(face, text.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, 0);
    auto image = toImage(surface);
    if (surface) SDL_FreeSurface(surface);
    // The first face that opens settles the result; if it fails to render, later candidates are
    // not tried.
    return image;
  }
  return std::nullopt;
}

}  // namespace eng::gles
