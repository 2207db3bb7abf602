// The bars around a fitted frame: the surround colour of the frame's
// background (its first picture covering the whole layout), black without
// one, and the picture between them left as drawn.

#include <string>
#include <vector>

#include "tests/gles/gles_fixture.h"

namespace glestest {
namespace {

using eng::gles::GlesPlatform;
using eng::gles::PbufferContext;

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

constexpr float kLayoutW = 20;
constexpr float kLayoutH = 40;

// One drawing call in layout units; an empty file fills the rectangle green.
struct Draw {
  std::string file;
  float cx, cy, w, h;
};

const Draw kRedOver{"red16.png", 10, 20, 20, 40};

// Draws one frame of `draws` on a fresh surface of w x h and reads it back.
Frame drawn(int w, int h, const std::vector<Draw>& draws) {
  auto context = PbufferContext::make(w, h);
  EXPECT_TRUE(context) << w << "x" << h;
  if (!context) return {};
  GlesPlatform platform(platformOptions(testPictures()));
  std::vector<std::shared_ptr<eng::Texture>> textures;
  for (const Draw& d : draws) {
    textures.push_back(d.file.empty() ? nullptr : platform.loadTexture(d.file));
    EXPECT_TRUE(d.file.empty() || textures.back()) << d.file;
  }
  platform.setViewFit(eng::fitLayout(kLayoutW, kLayoutH, w, h));
  platform.beginFrame(kLayoutW, kLayoutH);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const Draw& d = draws[i];
    if (textures[i]) {
      platform.drawTexture(*textures[i], d.cx, d.cy, d.w, d.h);
    } else {
      platform.fillRect(d.cx - d.w / 2, d.cy - d.h / 2, d.w, d.h, {0, 255, 0, 255});
    }
  }
  platform.endFrame();
  return fromImage(platform.readFrame());
}

TEST(GlesBars, ShowTheSurroundColourOfTheFramesFirstPictureOverTheWholeLayout) {
  const struct {
    const char* what;
    std::vector<Draw> draws;
    Rgb bar;
  } cases[] = {
      {"the background's surround", {kRedOver}, kRed},
      {"a smaller picture first is no background",
       {{"blue30.png", 10, 20, 10, 10}, kRedOver},
       kRed},
      {"the first covering picture wins", {kRedOver, {"blue30.png", 10, 20, 20, 40}}, kRed},
      {"mirrored, it still covers", {{"red16.png", 10, 20, -20, -40}}, kRed},
      {"larger than the layout", {{"red16.png", 10, 20, 30, 50}}, kRed},
      {"short by less than half a pixel", {{"red16.png", 10, 20, 19.2f, 39.2f}}, kRed},
      {"short by more than half a pixel", {{"red16.png", 10, 20, 18.8f, 40}}, kBlack},
      {"a pixel off to the side", {{"red16.png", 11, 20, 20, 40}}, kBlack},
      {"a pixel off upwards", {{"red16.png", 10, 21, 20, 40}}, kBlack},
      {"a filled rectangle is no picture", {{"", 10, 20, 20, 40}}, kBlack},
      {"nothing drawn", {}, kBlack},
  };
  // Bars left and right, then above and below.
  const struct {
    int w, h;
    int x, y;  // the 20x40 picture's top left on the surface
  } surfaces[] = {{60, 40, 20, 0}, {20, 60, 0, 10}};
  for (const auto& c : cases) {
    const Frame plain = drawn(20, 40, c.draws);
    ASSERT_EQ(plain.w, 20) << c.what;
    for (const auto& s : surfaces) {
      const std::string what =
          std::string(c.what) + " on " + std::to_string(s.w) + "x" + std::to_string(s.h);
      const Frame f = drawn(s.w, s.h, c.draws);
      ASSERT_EQ(f.w, s.w) << what;
      int wrongBar = 0, wrongPicture = 0;
      for (int row = 0; row < s.h; ++row) {
        for (int x = 0; x < s.w; ++x) {
          const bool onPicture = x >= s.x && x < s.x + 20 && row >= s.y && row < s.y + 40;
          if (onPicture) {
            wrongPicture += !(f.at(x, row) == plain.at(x - s.x, row - s.y));
          } else {
            wrongBar += !(f.at(x, row) == c.bar);
          }
        }
      }
      EXPECT_EQ(wrongBar, 0) << what << ": bars not " << c.bar << ", e.g. " << f.at(0, 0);
      EXPECT_EQ(wrongPicture, 0) << what << ": the picture differs from its 1:1 drawing";
    }
  }
}

// The background is the frame's own: a frame drawn without one after a
// frame with one has black bars again.
TEST(GlesBars, EachFrameFindsItsOwnBackground) {
  auto context = PbufferContext::make(60, 40);
  ASSERT_TRUE(context);
  GlesPlatform platform(platformOptions(testPictures()));
  auto red = platform.loadTexture("red16.png");
  ASSERT_TRUE(red);
  platform.setViewFit(eng::fitLayout(kLayoutW, kLayoutH, 60, 40));
  platform.beginFrame(kLayoutW, kLayoutH);
  platform.drawTexture(*red, 10, 20, 20, 40);
  platform.endFrame();
  EXPECT_EQ(fromImage(platform.readFrame()).at(0, 0), kRed);
  platform.beginFrame(kLayoutW, kLayoutH);
  platform.drawTexture(*red, 10, 20, 10, 10);
  platform.endFrame();
  const Frame f = fromImage(platform.readFrame());
  EXPECT_TRUE(f.filled(0, 0, 20, 40, kBlack));
  EXPECT_TRUE(f.filled(40, 0, 60, 40, kBlack));
}

}  // namespace
}  // namespace glestest
