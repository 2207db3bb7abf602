// What the SDL backend actually puts on the screen: small scenes drawn
// offscreen with the software renderer and read back pixel by pixel.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "engine/engine.h"
#include "engine/headless/test_driver.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"

namespace {

using eng::Point;

// Defaulted equality compares all three channels exactly, and the stream operator lets a failed
// check print a colour as a triple such as (255,0,0). Alpha is not kept.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
  }
};

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kMagenta{255, 0, 255};

// A frame as read back: rows top-down, as SDL keeps them.
struct Frame {
  int w = 0, h = 0;
  std::vector<std::uint32_t> argb;
  // The index runs along rows: in a frame 64 wide, column 10 of row 2 is element 138. The vector's
  // bounds check catches only an index past the end, so x must stay below w or the pixel comes
  // from a later row.
  Rgb at(int x, int row) const {
    std::uint32_t p = argb.at(static_cast<std::size_t>(row * w + x));
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
  }
  // Only exact matches count, so a blended or softened pixel belongs to neither of the colours it
  // was mixed from.
  int count(Rgb c) const {
    int n = 0;
    for (int row = 0; row < h; ++row)
      for (int x = 0; x < w; ++x) n += at(x, row) == c;
    return n;
  }
  // Every pixel of the box (columns x0..x1-1, rows r0..r1-1) has the colour.
  bool filled(int x0, int r0, int x1, int r1, Rgb c) const {
    for (int row = r0; row < r1; ++row)
      for (int x = x0; x < x1; ++x)
        if (!(at(x, row) == c)) return false;
    return true;
  }
};

// A box in read-back terms: columns [x0, x1), rows [r0, r1).
struct Box {
  int x0, r0, x1, r1;
  int area() const { return (x1 - x0) * (r1 - r0); }
};

// Exactly the box has the colour: nothing missing, nothing spilled.
void expectOnly(const Frame& f, Box b, Rgb c, const std::string& what = {}) {
  // The two checks need each other: the first finds holes inside the box, and once it holds, a
  // count equal to the area leaves no pixel of that colour outside.
  EXPECT_TRUE(f.filled(b.x0, b.r0, b.x1, b.r1, c)) << what;
  EXPECT_EQ(f.count(c), b.area()) << what;
}

class PixelTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override { start({}); }

  // Builds the whole stage anew, so a test may call it again after SetUp to get other platform
  // options. Sprites must be added after that call, because scene_ is then a different scene.
  void start(eng::SdlPlatform::Options options, int size = kSize) {
    // The driver owns the platform that the host made, so it goes before the host.
    driver_.reset();
    host_.reset();
    // These must be set before the host brings SDL up. The last argument, 0, keeps a driver
    // already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    host_ = std::make_unique<eng::SdlHost>(eng::SdlHostOptions{
        .width = size, .height = size, .hidden = true, .softwareRenderer = true, .vsync = false});
    ASSERT_TRUE(host_->ok()) << host_->error();
    if (options.assetDir.empty())
      options.assetDir = std::filesystem::path(CROSSRACE_TEST_DATA) / "pictures";
    auto platform = host_->makePlatform(std::move(options));
    // Borrowed: ownership moves on into the driver below, so this pointer is good only while
    // driver_ lives.
    platform_ = platform.get();
    eng::testing::DriverOptions driverOptions;
    // The driver gets the same size as the window, so one scene unit is one pixel and the expected
    // boxes can be worked out directly from positions.
    driverOptions.width = static_cast<float>(size);
    driverOptions.height = static_cast<float>(size);
    driverOptions.dataDir = dir_.path();
    driverOptions.assetDir = platform_->assetDir();
    driverOptions.platform = std::move(platform);
    driver_ = std::make_unique<eng::testing::Driver>(std::move(driverOptions));
    scene_ = std::make_shared<eng::Scene>();
    driver_->director().runWithScene(scene_);
  }

  void TearDown() override {
    scene_.reset();
    driver_.reset();
    host_.reset();
  }

  // Draws the scene and reads it back before it is shown.
  Frame draw() {
    Frame f;
    // The read happens before presenting because SDL does not promise the back buffer's contents
    // afterwards. The hook holds a reference to the local f, so it is cleared again before this
    // method returns.
    platform_->setBeforePresent([&f](SDL_Renderer* r) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(r, &w, &h);
      f.w = w;
      f.h = h;
      f.argb.assign(static_cast<std::size_t>(w * h), 0);
      // The pitch is in bytes, four per pixel. A failed read leaves a frame of size 0 x 0, for
      // which count returns 0, so a check for a box with any area fails.
      if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, f.argb.data(), w * 4) != 0)
        f.w = f.h = 0;
    });
    driver_->director().drawFrame(true);
    platform_->setBeforePresent({});
    return f;
  }

  // Without a parent the sprite goes straight into the current scene. The returned pointer lets a
  // test move, scale or reorder it between frames.
  std::shared_ptr<eng::Sprite> sprite(const std::string& file, Point at, int z = 0,
                                      eng::Node* parent = nullptr) {
    auto s = eng::Sprite::create(file);
    s->setPosition(at);
    (parent ? parent : scene_.get())->addChild(s, z);
    return s;
  }

  // The directory outlasts every call of start, so pictures written there before a restart can be
  // loaded after it.
  eng::testing::TempDir dir_;
  std::unique_ptr<eng::SdlHost> host_;
  eng::SdlPlatform* platform_ = nullptr;
  std::unique_ptr<eng::testing::Driver> driver_;
  std::shared_ptr<eng::Scene> scene_;
};

TEST_F(PixelTest, ASpriteIsCentredOnItsPosition) {
  sprite("red16.png", {32, 32});
  Frame f = draw();
  ASSERT_EQ(f.w, kSize);
  // 16 pixels centred on 32 reach from 24 up to, but not including, 40 on both axes.
  expectOnly(f, {24, 24, 40, 40}, kRed);
  sprite("green40x20.png", {20, 50});
  // 40 x 20 centred on x 20, y 50: columns 0..39, drawing rows 40..59,
  // which are read-back rows 4..23.
  f = draw();
  expectOnly(f, {0, 4, 40, 24}, kGreen);
}

TEST_F(PixelTest, TheOriginIsTheBottomLeftCorner) {
  sprite("red16.png", {8, 8});
  Frame f = draw();
  // Centred on y 8, the sprite covers drawing rows 0..15, which are read-back rows 48..63.
  expectOnly(f, {0, kSize - 16, 16, kSize}, kRed);
  EXPECT_EQ(f.at(0, 0), kBlack);
}

TEST_F(PixelTest, HigherZDrawsLaterAndWinsWhereTheyOverlap) {
  // Blue is added first but has the higher z, so insertion order alone would give the opposite
  // picture.
  auto blue = sprite("blue30.png", {32, 32}, 1);
  auto red = sprite("red16.png", {32, 32}, 0);
  Frame f = draw();
  EXPECT_EQ(f.count(kRed), 0) << "blue above covers red entirely";
  expectOnly(f, {17, 17, 47, 47}, kBlue);
  scene_->reorderChild(blue.get(), -1);
  f = draw();
  expectOnly(f, {24, 24, 40, 40}, kRed);
  // Red now hides 256 of blue's 900 pixels, leaving 644.
  EXPECT_EQ(f.count(kBlue), 30 * 30 - 16 * 16);
}

TEST_F(PixelTest, ReinsertionDrawsAboveASiblingOfTheSameZ) {
  auto red = sprite("red16.png", {32, 32});
  auto blue = sprite("blue30.png", {32, 32});
  Frame f = draw();
  EXPECT_EQ(f.count(kRed), 0) << "the later sibling draws on top";
  // The z stays 0, yet the call still matters: it puts red behind blue in the sibling order, and
  // so later in drawing.
  scene_->reorderChild(red.get(), 0);
  f = draw();
  expectOnly(f, {24, 24, 40, 40}, kRed);
}

TEST_F(PixelTest, ScaleXAndYEachStretchTheirOwnAxis) {
  struct Case {
    double sx, sy;
    Box box;
  } cases[] = {
      {1.0, 1.0, {24, 24, 40, 40}}, {2.0, 1.0, {16, 24, 48, 40}}, {1.0, 2.0, {24, 16, 40, 48}},
      {0.5, 1.5, {28, 20, 36, 44}}, {3.0, 0.5, {8, 28, 56, 36}},
  };
  // One sprite goes through all the cases, so a stretched copy left from the previous scale must
  // not be used for the next one.
  auto s = sprite("red16.png", {32, 32});
  for (const auto& c : cases) {
    s->setScaleX(c.sx);
    s->setScaleY(c.sy);
    // Twice: the first draw stretches, later ones use the stretched copy.
    for (int pass = 0; pass < 3; ++pass) {
      Frame f = draw();
      expectOnly(f, c.box, kRed,
                 "scale " + std::to_string(c.sx) + " x " + std::to_string(c.sy) + " pass " +
                     std::to_string(pass));
    }
  }
}

TEST_F(PixelTest, AParentsScaleAppliesToPositionsAndSizes) {
  auto parent = std::make_shared<eng::Node>();
  parent->setScaleX(2.0);
  parent->setScaleY(0.5);
  scene_->addChild(parent);
  // The parent's scale turns the position (16, 64) into (16 * 2, 64 * 0.5).
  sprite("red16.png", {16, 64}, 0, parent.get());
  // Centre (32, 32), 32 wide, 8 high.
  Frame f = draw();
  expectOnly(f, {16, 28, 48, 36}, kRed);
}

TEST_F(PixelTest, HiddenSpritesAndChildrenOfHiddenParentsDrawNothing) {
  auto parent = std::make_shared<eng::Node>();
  scene_->addChild(parent);
  // This sprite's own visible flag is never touched; only its parent hides it and brings it back.
  auto inner = sprite("red16.png", {16, 16}, 0, parent.get());
  auto alone = sprite("blue30.png", {45, 45});
  alone->setVisible(false);
  parent->setVisible(false);
  Frame f = draw();
  EXPECT_EQ(f.count(kBlack), kSize * kSize);
  parent->setVisible(true);
  f = draw();
  EXPECT_EQ(f.count(kRed), 256);
  EXPECT_EQ(f.count(kBlue), 0);
}

TEST_F(PixelTest, AColourLayerFillsTheSurfaceAndBlendsByItsAlpha) {
  auto below = std::make_shared<eng::Layer>();
  below->setColour({0, 0, 255, 255});
  scene_->addChild(below);
  Frame f = draw();
  EXPECT_EQ(f.count(kBlue), kSize * kSize);
  auto veil = std::make_shared<eng::Layer>();
  veil->setColour({255, 0, 0, 128});
  scene_->addChild(veil, 1);
  f = draw();
  Rgb mixed = f.at(10, 10);
  // With alpha 128, red gives 255 * 128 / 255 = 128 and the blue below keeps 127. The tolerance of
  // 2 allows for rounding in the blend.
  EXPECT_NEAR(mixed.r, 128, 2);
  EXPECT_EQ(mixed.g, 0);
  EXPECT_NEAR(mixed.b, 127, 2);
  // The sampled pixel stands for the whole surface only if every other pixel has the same mix.
  EXPECT_EQ(f.count(mixed), kSize * kSize);
}

TEST_F(PixelTest, JpegAndPngPicturesDrawTheirColours) {
  sprite("yellow24.jpg", {12, 52});
  sprite("magenta24.png", {52, 12});
  Frame f = draw();
  Rgb yellow = f.at(12, 12);
  // JPEG is lossy, so yellow is checked by thresholds, while the PNG's magenta must match exactly.
  EXPECT_GT(yellow.r, 240);
  EXPECT_GT(yellow.g, 240);
  EXPECT_LT(yellow.b, 16);
  expectOnly(f, {40, 40, 64, 64}, kMagenta);
}

// A picture whose right half is transparent, to check that blending survives
// stretching and the stretched copies.
std::filesystem::path writeHalfTransparent(const std::filesystem::path& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  // The pitch is in bytes and may include padding, so it is divided by 4 to step in pixels instead
  // of assuming rows of 16.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[y * s->pitch / 4 + x] = x < 8 ? 0xFF00FF00u : 0x00000000u;
  auto file = dir / "half.png";
  IMG_SavePNG(s, file.string().c_str());
  SDL_FreeSurface(s);
  return file;
}

TEST_F(PixelTest, TransparentPartsShowWhatIsBelowAtAnyScale) {
  writeHalfTransparent(dir_.path());
  eng::SdlPlatform::Options options;
  options.assetDir = dir_.path();
  start(options);
  auto below = std::make_shared<eng::Layer>();
  below->setColour({255, 0, 0, 255});
  scene_->addChild(below);
  auto s = sprite("half.png", {32, 32}, 1);
  Frame f = draw();
  expectOnly(f, {24, 24, 32, 40}, kGreen, "at its own size");
  // The clear half must not count as drawn: only the 8 x 16 green pixels are missing from the red.
  EXPECT_EQ(f.count(kRed), kSize * kSize - 8 * 16);
  s->setScale(2.0);
  for (int pass = 0; pass < 3; ++pass) {
    f = draw();
    // Linear filtering may soften the one column where green meets clear.
    EXPECT_TRUE(f.filled(16, 16, 31, 48, kGreen)) << "pass " << pass;
    // At double size the picture spans columns 16..47 and changes at 32. Columns 31 and 32, on
    // either side of that edge, are left unchecked.
    EXPECT_TRUE(f.filled(33, 16, 48, 48, kRed)) << "pass " << pass;
    EXPECT_TRUE(f.filled(0, 0, 16, 64, kRed)) << "pass " << pass;
  }
  // Drawing at its own size made no copy, and the three stretched frames shared one.
  EXPECT_EQ(platform_->scaledCopiesMade(), 1u);
}

TEST_F(PixelTest, AStretchedCopyIsMadeOnceThenMadeAgainAfterARestore) {
  auto s = sprite("red16.png", {32, 32});
  s->setScale(2.0);
  for (int i = 0; i < 4; ++i) expectOnly(draw(), {16, 16, 48, 48}, kRed);
  EXPECT_EQ(platform_->scaledCopiesMade(), 1u) << "the first draw stretches, the second copies";
  EXPECT_EQ(platform_->scaledCopies(), 1u);

  driver_->director().restoreDrawingState();
  // scaledCopies tells how many are held now, while scaledCopiesMade keeps adding up, which is why
  // it reads 2 after the next draws.
  EXPECT_EQ(platform_->scaledCopies(), 0u);
  for (int i = 0; i < 3; ++i) expectOnly(draw(), {16, 16, 48, 48}, kRed);
  EXPECT_EQ(platform_->scaledCopiesMade(), 2u);
  platform_->dropScaledCopies();
  expectOnly(draw(), {16, 16, 48, 48}, kRed);
}

TEST_F(PixelTest, ABudgetForOneCopyStillDrawsEveryPictureRight) {
  eng::SdlPlatform::Options options;
  // Exactly the 4096 bytes of red's 32 x 32 copy. Blue's 15 x 15 copy needs 900 more, so both
  // cannot be held together.
  options.scaledCopyBytes = 32 * 32 * 4;
  start(options);
  auto red = sprite("red16.png", {16, 48});
  auto blue = sprite("blue30.png", {44, 16});
  red->setScale(2.0);
  blue->setScale(0.5);  // 15 x 15
  for (int i = 0; i < 4; ++i) {
    Frame f = draw();
    expectOnly(f, {0, 0, 32, 32}, kRed, "frame " + std::to_string(i));
    // An odd width centred on a whole number has its edges on half pixels, so only the number of
    // pixels is checked, not their columns.
    EXPECT_EQ(f.count(kBlue), 15 * 15) << "frame " << i;
  }
  EXPECT_EQ(platform_->scaledCopies(), 1u);
  // Each copy is counted at the size of the larger one, which makes this an upper bound on the
  // bytes held.
  EXPECT_LE(platform_->scaledCopies() * 32 * 32 * 4, options.scaledCopyBytes);
}

TEST_F(PixelTest, AMovingSpriteKeepsItsSize) {
  auto s = sprite("red16.png", {10.3f, 32});
  s->setScaleX(1.3);  // 20.8 wide: always 21 columns, wherever it stands
  for (float x : {10.3f, 20.5f, 30.7f, 41.1f}) {
    s->setPosition({x, 32});
    Frame f = draw();
    // The fraction in x may shift which columns are covered, but their number must stay at 21, or
    // the sprite would seem to pulse as it moves.
    EXPECT_EQ(f.count(kRed), 21 * 16) << "at x " << x;
  }
}

TEST_F(PixelTest, LabelsAreWhiteText) {
  auto label = eng::Label::create("Hi", "Arial", 22);
  // A width of 0 is taken to mean that no font was found, and the test is skipped instead of
  // failing.
  if (label->getContentSize().width == 0) GTEST_SKIP() << "no font on this machine";
  label->setPosition({32, 32});
  scene_->addChild(label);
  Frame f = draw();
  int white = 0, coloured = 0;
  for (int row = 0; row < f.h; ++row) {
    for (int x = 0; x < f.w; ++x) {
      Rgb c = f.at(x, row);
      white += c.r > 240 && c.g > 240 && c.b > 240;
      // White text smoothed against black gives equal channels at every strength, so any
      // difference between them is a colour fringe.
      coloured += c.r != c.g || c.g != c.b;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_EQ(coloured, 0) << "grey edges only, no colour fringes";
  // The text sits within its box around the centre.
  auto size = label->getContentSize();
  // One pixel is added beyond each side: a label 20 wide gives columns 21 and 43. Both must be
  // black from top to bottom, and the checks clamp them to the frame.
  int left = static_cast<int>(32 - size.width / 2) - 1,
      right = static_cast<int>(32 + size.width / 2) + 1;
  for (int row = 0; row < f.h; ++row) {
    EXPECT_EQ(f.at(left < 0 ? 0 : left, row), kBlack);
    EXPECT_EQ(f.at(right >= f.w ? f.w - 1 : right, row), kBlack);
  }
}

}  // namespace
