/*
 * Finds a picture's pixel size from its leading bytes. The file overload loads a prefix and hands
 * it to the byte overload, which tries PNG, then JPEG. The byte helpers check no bounds, so each
 * parser tests the length before reading.
 */
#include "engine/image_size.h"

#include <fstream>
#include <iterator>
#include <string>

namespace eng {

namespace {
unsigned byteAt(std::string_view s, std::size_t i) {
  // Plain char may be signed; without the cast 0xFF would widen to a huge value and match no
  // marker.
  return static_cast<unsigned char>(s[i]);
}
unsigned be16(std::string_view s, std::size_t i) {
  return (byteAt(s, i) << 8) | byteAt(s, i + 1);
}
unsigned long be32(std::string_view s, std::size_t i) {
  return (static_cast<unsigned long>(be16(s, i)) << 16) | be16(s, i + 2);
}

std::optional<PixelSize> png(std::string_view s) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (s.size() < 24 || s.substr(0, 8) != kSignature || s.substr(12, 4) != "IHDR") return {};
  unsigned long w = be32(s, 16), h = be32(s, 20);
  // The cap of 1048576 also keeps both values within int.
  if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) return {};
  return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PixelSize> jpeg(std::string_view s) {
  if (s.size() < 4 || byteAt(s, 0) != 0xFF || byteAt(s, 1) != 0xD8) return {};
  std::size_t i = 2;
  while (i + 4 <= s.size()) {
    if (byteAt(s, i) != 0xFF) return {};
    unsigned marker = byteAt(s, i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone, with no length field to skip.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    unsigned length = be16(s, i + 2);
    if (length < 2) return {};
    bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (i + 9 > s.size()) return {};
      unsigned h = be16(s, i + 5), w = be16(s, i + 7);
      if (w == 0 || h == 0) return {};
      return PixelSize{static_cast<int>(w), static_cast<int>(h)};
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 leads
    // to 20.
    i += 2 + length;
  }
  return {};
}
}  // namespace

std::optional<PixelSize> readPixelSize(std::string_view bytes) {
  if (auto size = png(bytes)) return size;
  return jpeg(bytes);
}

std::optional<PixelSize> readPixelSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  // Headers of the game's pictures sit well inside the first 64 KiB.
  std::string bytes(64 * 1024, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A shorter file leaves zeros at the end; cut them so the parsers' length checks see only real
  // bytes.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return readPixelSize(std::string_view(bytes));
}

}  // namespace eng
