#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// Reads the pixel size from a PNG or JPEG header without decoding the
// picture; nullopt for anything else or a damaged header.
std::optional<PixelSize> readPixelSize(std::string_view bytes);
std::optional<PixelSize> readPixelSize(const std::filesystem::path& file);

}  // namespace eng
