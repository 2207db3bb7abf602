#pragma once

#include <cstdint>

namespace eng {

// A picture the engine has loaded, by its place in the engine's table rather
// than by file name, so showing it again needs no look-up. The empty handle
// stands for a missing picture.
struct TextureHandle {
  std::uint32_t index = 0;
  bool valid() const { return index != 0; }
  friend bool operator==(const TextureHandle&, const TextureHandle&) = default;
};

}  // namespace eng
