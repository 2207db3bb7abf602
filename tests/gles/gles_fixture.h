#pragma once

// What the GLES tests share: one pbuffer context for the whole program, a
// platform factory on it, and frames read back from either backend.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/gles/desktop/sdl_codecs.h"
#include "engine/gles/egl_context.h"
#include "engine/gles/gles_platform.h"

namespace glestest {

inline std::filesystem::path testPictures() {
  return std::filesystem::path(CROSSRACE_TEST_DATA) / "pictures";
}

// The context every case draws into, made on first use; it lives until the
// program ends. Size it for the largest surface a case uses.
inline eng::gles::PbufferContext& sharedContext() {
  static eng::gles::PbufferContext* context = [] {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    std::string error;
    auto made = eng::gles::PbufferContext::make(480, 800, &error);
    if (!made) {
      ADD_FAILURE() << "no GLES context: " << error;
      std::abort();
    }
    return made.release();
  }();
  return *context;
}

inline eng::gles::GlesPlatform::Options platformOptions(const std::filesystem::path& assets) {
  eng::gles::GlesPlatform::Options options;
  options.assets = std::make_shared<eng::gles::FolderAssetReader>(assets);
  options.decoder = std::make_shared<eng::gles::SdlImageDecoder>();
  options.text = std::make_shared<eng::gles::SdlTextRasteriser>();
  options.contextCurrent = [] { return eng::gles::hasCurrentContext(); };
  return options;
}

inline std::unique_ptr<eng::gles::GlesPlatform> makePlatform(
    const std::filesystem::path& assets = testPictures()) {
  sharedContext().makeCurrent();
  return std::make_unique<eng::gles::GlesPlatform>(platformOptions(assets));
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
  }
};

// A frame as read back: rows top-down.
struct Frame {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Rgb at(int x, int row) const { return px.at(static_cast<std::size_t>(row * w + x)); }
  int count(Rgb c) const {
    int n = 0;
    for (const Rgb& p : px) n += p == c;
    return n;
  }
  bool filled(int x0, int r0, int x1, int r1, Rgb c) const {
    for (int row = r0; row < r1; ++row)
      for (int x = x0; x < x1; ++x)
        if (!(at(x, row) == c)) return false;
    return true;
  }
  friend bool operator==(const Frame&, const Frame&) = default;
};

inline Frame fromImage(const eng::gles::Image& image) {
  Frame f;
  f.w = image.width;
  f.h = image.height;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    f.px.push_back({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
  return f;
}

}  // namespace glestest
