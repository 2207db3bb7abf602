// What the GLES backend puts on the screen: small scenes drawn into a
// pbuffer on Mesa's software renderer, read back pixel by pixel, checked on
// their own and against the SDL backend's software renderer drawing the
// same scenes.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <functional>

#include "engine/engine.h"
#include "engine/headless/test_driver.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"
#include "tests/gles/gles_fixture.h"

namespace glestest {
namespace {

using eng::Point;

// Draws small scenes through the engine's driver and checks the pixels that come back. A table of
// cases pairs a builder, which fills a scene, with a check on the frame read back. The fixture
// gathers the pictures in a temporary folder, then runs a case through the GLES platform or a
// hidden SDL window. One test applies each case's own check to the GLES frame; the other draws
// both frames and compares them pixel by pixel. Positions count upwards from the bottom left,
// whereas frame rows count down from the top, so the checks flip y.
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kMagenta{255, 0, 255};

// Side of the square scene. One layout unit is one pixel, so an expected box follows directly from
// a sprite's position and size.
constexpr int kSize = 64;

// A box in read-back terms: columns [x0, x1), rows [r0, r1).
struct Box {
  int x0, r0, x1, r1;
  int area() const { return (x1 - x0) * (r1 - r0); }
};

// The box must be filled with the colour, and the count over the whole frame must equal the box's
// area, so one stray pixel of that colour elsewhere fails too.
void expectOnly(const Frame& f, Box b, Rgb c, const std::string& what) {
  EXPECT_TRUE(f.filled(b.x0, b.r0, b.x1, b.r1, c)) << what;
  EXPECT_EQ(f.count(c), b.area()) << what;
}

// A picture whose right half is transparent: blending must survive
// stretching.
void writeHalfTransparent(const std::filesystem::path& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  // The pitch is in bytes and a pixel takes four, hence the division. Columns 0 to 7 become opaque
  // green, 8 to 15 fully transparent.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[y * s->pitch / 4 + x] = x < 8 ? 0xFF00FF00u : 0x00000000u;
  IMG_SavePNG(s, (dir / "half.png").string().c_str());
  SDL_FreeSurface(s);
}

// Returns the sprite so that a case can go on to scale or hide it.
std::shared_ptr<eng::Sprite> sprite(eng::Node& parent, const std::string& file, Point at,
                                    int z = 0) {
  auto s = eng::Sprite::create(file);
  s->setPosition(at);
  parent.addChild(s, z);
  return s;
}

std::shared_ptr<eng::Layer> colourLayer(eng::Node& parent, eng::Colour c, int z) {
  auto layer = std::make_shared<eng::Layer>();
  layer->setColour(c);
  parent.addChild(layer, z);
  return layer;
}

// One scene, with what its GLES frame must show on its own (the SDL frame
// is compared with it separately).
struct SceneCase {
  std::string name;
  std::function<void(eng::Scene&)> build;
  // Gets the frame and the case's name, which labels its failures.
  std::function<void(const Frame&, const std::string&)> expect;
  // Pixels allowed to differ from the SDL frame by more than the small
  // tolerance: where linear filtering meets an edge, the two renderers
  // weigh the neighbouring texels a little differently.
  int softPixels = 0;
};

std::vector<SceneCase> sceneCases() {
  return {
      {"a sprite centred on its position",
       [](eng::Scene& s) {
         sprite(s, "red16.png", {32, 32});
       },
       [](const Frame& f, const std::string& w) {
         expectOnly(f, {24, 24, 40, 40}, kRed, w);
       }},
      {"a non-square picture",
       [](eng::Scene& s) {
         sprite(s, "green40x20.png", {20, 50});
       },
       [](const Frame& f, const std::string& w) {
         // Centre y 50 and height 20 span 40 to 60 from the bottom, which is rows 64 - 60 = 4 to
         // 64 - 40 = 24.
         expectOnly(f, {0, 4, 40, 24}, kGreen, w);
       }},
      {"the origin is the bottom left",
       [](eng::Scene& s) {
         sprite(s, "red16.png", {8, 8});
       },
       [](const Frame& f, const std::string& w) {
         expectOnly(f, {0, kSize - 16, 16, kSize}, kRed, w);
       }},
      {"higher z wins",
       [](eng::Scene& s) {
         // Added first but with the higher z, so drawing in order of adding would leave red on top
         // and fail.
         sprite(s, "blue30.png", {32, 32}, 1);
         sprite(s, "red16.png", {32, 32}, 0);
       },
       [](const Frame& f, const std::string& w) {
         EXPECT_EQ(f.count(kRed), 0) << w;
         expectOnly(f, {17, 17, 47, 47}, kBlue, w);
       }},
      {"scaled 2 x 1",
       [](eng::Scene& s) {
         sprite(s, "red16.png", {32, 32})->setScaleX(2.0);
       },
       [](const Frame& f, const std::string& w) {
         expectOnly(f, {16, 24, 48, 40}, kRed, w);
       }},
      {"scaled 0.5 x 1.5",
       [](eng::Scene& s) {
         auto r = sprite(s, "red16.png", {32, 32});
         r->setScaleX(0.5);
         r->setScaleY(1.5);
       },
       [](const Frame& f, const std::string& w) {
         expectOnly(f, {28, 20, 36, 44}, kRed, w);
       }},
      {"a parent's scale",
       [](eng::Scene& s) {
         auto parent = std::make_shared<eng::Node>();
         parent->setScaleX(2.0);
         parent->setScaleY(0.5);
         s.addChild(parent);
         // The parent's scale applies to the position as well as the size: (16, 64) lands on (32,
         // 32), and 16x16 becomes 32x8.
         sprite(*parent, "red16.png", {16, 64});
       },
       [](const Frame& f, const std::string& w) {
         expectOnly(f, {16, 28, 48, 36}, kRed, w);
       }},
      {"mirrored by a negative scale",
       [](eng::Scene& s) {
         sprite(s, "half.png", {32, 32})->setScaleX(-1.0);
       },
       [](const Frame& f, const std::string& w) {
         // The opaque left half now shows on the right.
         expectOnly(f, {32, 24, 40, 40}, kGreen, w);
       }},
      {"hidden sprites draw nothing",
       [](eng::Scene& s) {
         auto parent = std::make_shared<eng::Node>();
         s.addChild(parent);
         sprite(*parent, "red16.png", {16, 16});
         // Hiding the parent must hide its child, which is still visible by its own flag; the blue
         // sprite below covers the direct case.
         parent->setVisible(false);
         sprite(s, "blue30.png", {45, 45})->setVisible(false);
       },
       [](const Frame& f, const std::string& w) {
         EXPECT_EQ(f.count(kBlack), kSize * kSize) << w;
       }},
      {"a colour layer blends by its alpha",
       [](eng::Scene& s) {
         colourLayer(s, {0, 0, 255, 255}, 0);
         colourLayer(s, {255, 0, 0, 128}, 1);
       },
       [](const Frame& f, const std::string& w) {
         Rgb mixed = f.at(10, 10);
         // Red at alpha 128 over opaque blue gives 255 * 128 / 255 = 128 red and 255 * 127 / 255 =
         // 127 blue; the margin of 2 allows for rounding.
         EXPECT_NEAR(mixed.r, 128, 2) << w;
         EXPECT_EQ(mixed.g, 0) << w;
         EXPECT_NEAR(mixed.b, 127, 2) << w;
         // Every pixel must equal the sampled one, so the layer covers the whole surface evenly.
         EXPECT_EQ(f.count(mixed), kSize * kSize) << w;
       }},
      {"JPEG and PNG colours",
       [](eng::Scene& s) {
         sprite(s, "yellow24.jpg", {12, 52});
         sprite(s, "magenta24.png", {52, 12});
       },
       [](const Frame& f, const std::string& w) {
         // JPEG is lossy, so yellow is sampled at the picture's centre against loose bounds, while
         // the PNG must be exact.
         Rgb yellow = f.at(12, 12);
         EXPECT_GT(yellow.r, 240) << w;
         EXPECT_GT(yellow.g, 240) << w;
         EXPECT_LT(yellow.b, 16) << w;
         expectOnly(f, {40, 40, 64, 64}, kMagenta, w);
       }},
      {"transparent parts show what is below, at twice the size",
       [](eng::Scene& s) {
         colourLayer(s, {255, 0, 0, 255}, 0);
         sprite(s, "half.png", {32, 32}, 1)->setScale(2.0);
       },
       [](const Frame& f, const std::string& w) {
         // At twice the size the opaque half ends at column 32. Columns 31 and 32 are left out
         // because filtering may mix the halves there; over 32 rows they make the 2 * 32 soft
         // pixels allowed below.
         EXPECT_TRUE(f.filled(16, 16, 31, 48, kGreen)) << w;
         EXPECT_TRUE(f.filled(33, 16, 48, 48, kRed)) << w;
         EXPECT_TRUE(f.filled(0, 0, 16, 64, kRed)) << w;
       },
       2 * 32},
      {"a sprite off the pixel grid keeps its size",
       [](eng::Scene& s) {
         // The width is 16 * 1.3 = 20.8, spanning 10.1 to 30.9. That covers the centres of columns
         // 10 to 30, so 21 full columns of pure red are expected.
         sprite(s, "red16.png", {20.5f, 32})->setScaleX(1.3);
       },
       [](const Frame& f, const std::string& w) { EXPECT_EQ(f.count(kRed), 21 * 16) << w; }},
      {"white text",
       [](eng::Scene& s) {
         auto label = eng::Label::create("Hi", "Arial", 22);
         label->setPosition({32, 32});
         s.addChild(label);
       },
       [](const Frame& f, const std::string& w) {
         int white = 0, coloured = 0;
         // Glyph shapes depend on the font, so only colour is judged: enough nearly white pixels,
         // and equal channels everywhere, which lets smoothed edges be grey but not tinted.
         for (const Rgb& c : f.px) {
           white += c.r > 240 && c.g > 240 && c.b > 240;
           coloured += c.r != c.g || c.g != c.b;
         }
         EXPECT_GT(white, 20) << w;
         EXPECT_EQ(coloured, 0) << w;
       }},
  };
}

class GlesPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a value already set in the environment. Both must be in place before
    // drawSdl starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    writeHalfTransparent(assets_.path());
    for (const char* file :
         {"red16.png", "blue30.png", "green40x20.png", "magenta24.png", "yellow24.jpg"}) {
      // The pictures join half.png because a platform is given a single asset folder. The copy
      // throws if the target exists, which the fresh folder of each test rules out.
      std::filesystem::copy_file(testPictures() / file, assets_.path() / file);
    }
  }

  // Takes over the platform, so a caller that still needs it must keep a raw pointer from before
  // the call.
  eng::testing::DriverOptions driverOptions(std::unique_ptr<eng::Platform> platform) {
    eng::testing::DriverOptions options;
    options.width = options.height = static_cast<float>(kSize);
    options.dataDir = data_.path();
    options.assetDir = assets_.path();
    options.platform = std::move(platform);
    return options;
  }

  // Each backend draws the scene three times (the SDL backend stretches on
  // the first draw and copies from then on); the last frame counts.
  Frame drawSdl(const SceneCase& c) {
    eng::SdlHost host(eng::SdlHostOptions{
        .width = kSize, .height = kSize, .hidden = true, .softwareRenderer = true, .vsync = false});
    EXPECT_TRUE(host.ok()) << host.error();
    eng::SdlPlatform::Options options;
    options.assetDir = assets_.path();
    options.audio = false;
    auto platform = host.makePlatform(std::move(options));
    eng::SdlPlatform* sdl = platform.get();
    Frame f;
    // Reads the frame before it is presented, as SDL does not promise the back buffer's contents
    // afterwards. Each pass overwrites f, which is declared ahead of the driver and so outlives
    // the platform holding this reference.
    sdl->setBeforePresent([&f](SDL_Renderer* r) {
      f.w = f.h = kSize;
      std::vector<std::uint32_t> argb(kSize * kSize);
      SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), kSize * 4);
      // Without this, three passes would pile up three frames of pixels.
      f.px.clear();
      for (std::uint32_t p : argb)
        f.px.push_back({static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                        static_cast<int>(p & 0xFF)});
    });
    eng::testing::Driver driver(driverOptions(std::move(platform)));
    auto scene = std::make_shared<eng::Scene>();
    driver.director().runWithScene(scene);
    c.build(*scene);
    for (int pass = 0; pass < 3; ++pass) driver.director().drawFrame(true);
    return f;
  }

  Frame drawGles(const SceneCase& c) {
    auto platform = makePlatform(assets_.path());
    // Valid only while the driver, which owns the platform from the next line on, is alive.
    eng::gles::GlesPlatform* gles = platform.get();
    eng::testing::Driver driver(driverOptions(std::move(platform)));
    auto scene = std::make_shared<eng::Scene>();
    driver.director().runWithScene(scene);
    c.build(*scene);
    Frame f;
    for (int pass = 0; pass < 3; ++pass) {
      driver.director().drawFrame(true);
      Frame again = fromImage(gles->readFrame());
      // The first pass has nothing to be compared with; later ones must equal the one before
      // exactly.
      if (pass > 0) {
        EXPECT_EQ(again, f) << c.name << ": every draw of a still scene is the same";
      }
      f = std::move(again);
    }
    return f;
  }

  eng::testing::TempDir assets_;
  eng::testing::TempDir data_;
};

TEST_F(GlesPixelTest, EachSceneShowsWhatItShould) {
  for (const auto& c : sceneCases()) {
    Frame f = drawGles(c);
    // The size is asserted before the case's check, which indexes pixels by fixed coordinates and
    // would throw on a smaller frame.
    ASSERT_EQ(f.w, kSize) << c.name;
    ASSERT_EQ(f.h, kSize) << c.name;
    c.expect(f, c.name);
  }
}

TEST_F(GlesPixelTest, EachSceneMatchesTheSdlBackendsPixels) {
  // Within two levels per channel everywhere but the few pixels each case
  // allows, and never more than a quarter of the range apart.
  constexpr int kTolerance = 2;
  constexpr int kSoftLimit = 64;
  for (const auto& c : sceneCases()) {
    Frame sdl = drawSdl(c);
    Frame gles = drawGles(c);
    // Guards the loop below, which indexes both frames with one counter.
    ASSERT_EQ(sdl.px.size(), gles.px.size()) << c.name;
    int soft = 0, worst = 0;
    for (std::size_t i = 0; i < sdl.px.size(); ++i) {
      const Rgb a = sdl.px[i], b = gles.px[i];
      // The difference of a pixel is that of its worst channel: (128, 0, 127) against (125, 0,
      // 128) counts as 3, which is over the tolerance and makes it soft.
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, d);
      soft += d > kTolerance;
    }
    // Two separate limits: how many pixels may exceed the tolerance, and how far even those may
    // stray.
    EXPECT_LE(soft, c.softPixels) << c.name << " (worst difference " << worst << ")";
    EXPECT_LE(worst, kSoftLimit) << c.name;
  }
}

}  // namespace
}  // namespace glestest
