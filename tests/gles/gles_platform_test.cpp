// The GLES backend's own duties: pictures through the reader and decoder it
// was handed, labels measured as the SDL backend measures them, names freed
// only on the drawing thread's next frame, and the loss of the context.

#include <GLES2/gl2.h>

#include <fstream>

#include "engine/engine.h"
#include "engine/headless/test_driver.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"
#include "host/host_entry.h"
#include "tests/gles/gles_fixture.h"

namespace glestest {
namespace {

using eng::gles::GlesPlatform;
using eng::gles::GlesTexture;
using eng::gles::PbufferContext;

// A reader that counts what it was asked for.
class CountingReader : public eng::gles::AssetReader {
 public:
  explicit CountingReader(std::filesystem::path folder) : inner_(std::move(folder)) {}
  std::optional<std::vector<std::uint8_t>> read(const std::string& name) override {
    // The name is recorded before the read, so a picture that turns out not to exist still counts
    // as asked for.
    asked.push_back(name);
    return inner_.read(name);
  }
  std::vector<std::string> asked;

 private:
  eng::gles::FolderAssetReader inner_;
};

TEST(GlesPlatform, PicturesComeThroughTheReaderAndDecoderItWasGiven) {
  auto options = platformOptions(testPictures());
  auto reader = std::make_shared<CountingReader>(testPictures());
  // The test keeps its own shared pointer to the reader, so it can still look at the list once the
  // platform has been given the options.
  options.assets = reader;
  // Other cases in this program make contexts of their own, so the shared one is made current
  // again before the platform is built on it.
  sharedContext().makeCurrent();
  GlesPlatform platform(options);
  auto texture = platform.loadTexture("green40x20.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 40);
  EXPECT_EQ(texture->height(), 20);
  EXPECT_EQ(reader->asked, (std::vector<std::string>{"green40x20.png"}));
  for (const char* bad : {"", "../pictures/red16.png", "sub/red16.png", "sub\\red16.png", ".."}) {
    EXPECT_EQ(platform.loadTexture(bad), nullptr) << bad;
  }
  // The count is still the one from green40x20.png: the five bad names were turned away before any
  // read.
  EXPECT_EQ(reader->asked.size(), 1u) << "names outside the assets never reach the reader";
  EXPECT_EQ(platform.loadTexture("missing.png"), nullptr);
  // The list holds exactly one entry, so a rejected name is not recorded as missing; only a
  // well-formed name whose read failed is.
  EXPECT_EQ(platform.missingPictures(), (std::vector<std::string>{"missing.png"}));
}

// A decoder that refuses everything: nothing may be drawn from junk.
class RefusingDecoder : public eng::gles::ImageDecoder {
 public:
  // The empty braces give an empty optional, which means a refusal, and not an Image of zero size.
  std::optional<eng::gles::Image> decode(std::span<const std::uint8_t>) override { return {}; }
};

TEST(GlesPlatform, JunkBytesAndRefusedDecodesAreMissingPictures) {
  // The stream below lives in a block of its own, so the file is flushed and closed before the
  // platform reads it.
  eng::testing::TempDir dir;
  { std::ofstream(dir.path() / "junk.png") << "not a picture"; }
  sharedContext().makeCurrent();
  GlesPlatform platform(platformOptions(dir.path()));
  EXPECT_EQ(platform.loadTexture("junk.png"), nullptr);
  auto options = platformOptions(testPictures());
  // Here the bytes are a real picture and only the decoder says no, so the null texture must come
  // from the refusal and not from the file.
  options.decoder = std::make_shared<RefusingDecoder>();
  GlesPlatform refusing(options);
  EXPECT_EQ(refusing.loadTexture("red16.png"), nullptr);
  EXPECT_EQ(refusing.missingPictures(), (std::vector<std::string>{"red16.png"}));
}

TEST(GlesPlatform, LabelsHaveTheSdlBackendsSizes) {
  // The last argument 0 keeps a driver already set in the environment. The variable has to be in
  // place before the host starts SDL video.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  eng::SdlHost host(eng::SdlHostOptions{
      .width = 64, .height = 64, .hidden = true, .softwareRenderer = true, .vsync = false});
  ASSERT_TRUE(host.ok()) << host.error();
  auto sdl = host.makePlatform({});
  auto gles = makePlatform();
  struct Case {
    const char* text;
    const char* font;
    float points;
  } cases[] = {
      {"Touch one of your Token to Move", "Arial", 22},
      {"Blue : Shake device or tap 'Roll Dice' button", "Arial", 22},
      {"Player 1 Turn", "Arial", 13.6f},
      {"You have won. Game is Over", "Arial", 40},
      {"two\nlines", "Arial", 18},
      {"Match speed", "Arial Bold", 24},
      {"Rolling dice for Player", "No Such Face", 22},
  };
  // The table covers a fractional point size, a line break and a face that does not exist; for the
  // last, both backends must fall back to the same measurements.
  for (const auto& c : cases) {
    auto a = sdl->makeLabel(c.text, c.font, c.points);
    auto b = gles->makeLabel(c.text, c.font, c.points);
    // Without this check two backends that both failed to measure would agree at zero and pass.
    EXPECT_GT(a->width(), 0) << c.text;
    EXPECT_EQ(a->width(), b->width()) << c.text;
    EXPECT_EQ(a->height(), b->height()) << c.text;
  }
  // Empty text still yields a label object, which is dereferenced here, only with no width.
  EXPECT_EQ(gles->makeLabel("", "Arial", 22)->width(), 0);
}

TEST(GlesPlatform, ADroppedTexturesNameIsDeletedAtTheNextFrame) {
  auto platform = makePlatform();
  auto texture = platform->loadTexture("red16.png");
  ASSERT_TRUE(texture);
  // A texture is uploaded when it is drawn, not when it is loaded, so this frame is what gives it
  // a GL name to test.
  platform->beginFrame(64, 64);
  platform->drawTexture(*texture, 32, 32, 16, 16);
  platform->endFrame();
  // The name is copied out now because the texture object is gone after the reset, while GL can
  // still be asked about the number.
  const GLuint name = dynamic_cast<GlesTexture&>(*texture).name();
  ASSERT_NE(name, 0u);
  EXPECT_EQ(glIsTexture(name), GL_TRUE);
  // Dropped on another thread it would have no context: the name waits.
  texture.reset();
  EXPECT_EQ(glIsTexture(name), GL_TRUE);
  // Starting a frame is what deletes the waiting names; the check comes before endFrame to pin it
  // to that call.
  platform->beginFrame(64, 64);
  EXPECT_EQ(glIsTexture(name), GL_FALSE);
  platform->endFrame();
}

TEST(GlesPlatform, TexturesOutlivingTheirPlatformAreSafe) {
  std::shared_ptr<eng::Texture> kept;
  {
    auto platform = makePlatform();
    kept = platform->loadTexture("red16.png");
    // Drawing gives the texture a GL name, so the later reset has something to release although
    // its platform no longer exists.
    platform->beginFrame(64, 64);
    platform->drawTexture(*kept, 32, 32, 16, 16);
    platform->endFrame();
  }
  EXPECT_EQ(kept->width(), 16);
  kept.reset();
}

TEST(GlesPlatform, WithoutAContextNothingIsCalled) {
  auto options = platformOptions(testPictures());
  // The platform learns about the context only through this callback, so answering false simulates
  // its absence even if an earlier case left one current.
  options.contextCurrent = [] { return false; };
  GlesPlatform platform(options);
  EXPECT_FALSE(platform.ready());
  auto texture = platform.loadTexture("red16.png");
  ASSERT_TRUE(texture) << "pictures load without a context: they upload when drawn";
  platform.beginFrame(64, 64);
  platform.drawTexture(*texture, 32, 32, 16, 16);
  platform.endFrame();
  platform.restoreDrawingState();
  EXPECT_EQ(platform.uploads(), 0u);
  // A restore request is counted even though nothing could be uploaded.
  EXPECT_EQ(platform.restores(), 1);
  EXPECT_TRUE(platform.readFrame().rgba.empty());
}

// --- losing the context -------------------------------------------------------

// A scene of every kind of drawing: opaque and clear pictures, scaled,
// text and a veil.
void buildScene(eng::Scene& scene) {
  // The layer takes the default order and the rest are added at 1, 2 and 3, so the veil comes
  // last. Its alpha of 60 out of 255 lets the scene show through, which makes the pixels depend on
  // blending too.
  auto below = std::make_shared<eng::Layer>();
  below->setColour({0, 0, 255, 255});
  scene.addChild(below);
  auto red = eng::Sprite::create("red16.png");
  red->setPosition({20, 40});
  red->setScale(1.5);
  scene.addChild(red, 1);
  auto green = eng::Sprite::create("green40x20.png");
  green->setPosition({44, 12});
  scene.addChild(green, 1);
  auto label = eng::Label::create("Hi", "Arial", 20);
  label->setPosition({40, 44});
  scene.addChild(label, 2);
  auto veil = std::make_shared<eng::Layer>();
  veil->setColour({255, 255, 0, 60});
  scene.addChild(veil, 3);
}

TEST(GlesSurfaceLoss, ANewContextAfterARestoreShowsTheSamePixels) {
  // Declared before the driver, the context is destroyed after it, so the platform still has a
  // context while it is torn down.
  auto context = PbufferContext::make(64, 64);
  ASSERT_TRUE(context);
  eng::testing::TempDir data;
  auto made = std::make_unique<GlesPlatform>(platformOptions(testPictures()));
  // The driver takes ownership below; this plain pointer stays usable for as long as the driver
  // keeps the platform.
  GlesPlatform* platform = made.get();
  eng::testing::Driver driver({.width = 64,
                               .height = 64,
                               .dataDir = data.path(),
                               .assetDir = testPictures(),
                               .platform = std::move(made)});
  auto scene = std::make_shared<eng::Scene>();
  driver.director().runWithScene(scene);
  buildScene(*scene);
  driver.director().drawFrame(true);
  const Frame before = fromImage(platform->readFrame());
  ASSERT_EQ(before.w, 64);
  EXPECT_NE(before.at(2, 2), (Rgb{0, 0, 0})) << "the scene drew";
  const std::uint64_t uploads = platform->uploads();
  // The two layers are plain colours and need no texture, so they add nothing to the count.
  EXPECT_EQ(uploads, 3u) << "two pictures and a label";

  // Every GL object goes with the context.
  context.reset();
  // The old context was reset first on purpose: assignment alone would build the new one while the
  // old still existed and destroy the old one afterwards.
  context = PbufferContext::make(64, 64);
  ASSERT_TRUE(context);
  driver.director().drawFrame(true);
  const Frame unrestored = fromImage(platform->readFrame());
  EXPECT_NE(unrestored, before) << "without the restore the old objects are gone";

  driver.director().restoreDrawingState();
  EXPECT_TRUE(platform->ready());
  // The count is cumulative, 3 + 3 = 6, and is read before the next draw, so the uploads must come
  // from the restore itself.
  EXPECT_EQ(platform->uploads(), uploads + 3) << "every live texture uploaded again at once";
  driver.director().drawFrame(true);
  EXPECT_EQ(fromImage(platform->readFrame()), before);
}

TEST(GlesSurfaceLoss, TheTitleScreenThroughTheHostEntryLooksTheSameAfterASecondSurface) {
  auto context = PbufferContext::make(240, 400);
  ASSERT_TRUE(context);
  eng::testing::TempDir data;
  auto made = std::make_unique<GlesPlatform>(platformOptions(CROSSRACE_ASSET_DIR));
  GlesPlatform* platform = made.get();
  eng::testing::Driver driver({.width = 240,
                               .height = 400,
                               .dataDir = data.path(),
                               .assetDir = CROSSRACE_ASSET_DIR,
                               .attachView = false,
                               .platform = std::move(made)});
  ASSERT_TRUE(crossrace::host::surfaceCreated(240, 400));
  driver.director().drawFrame(true);
  const Frame before = fromImage(platform->readFrame());
  EXPECT_TRUE(platform->missingPictures().empty());
  // More than 48000 of the 96000 pixels must not be black; otherwise two blank frames would pass
  // the final comparison.
  EXPECT_GT(static_cast<int>(before.px.size()) - before.count(Rgb{0, 0, 0}), 240 * 400 / 2)
      << "the title screen covers most of the surface";
  context.reset();
  context = PbufferContext::make(240, 400);
  ASSERT_TRUE(context);
  ASSERT_TRUE(crossrace::host::surfaceCreated(240, 400));
  // Two surfaceCreated calls give one restore: the first starts the game, and only the second has
  // to bring back lost drawing state.
  EXPECT_EQ(platform->restores(), 1);
  driver.director().drawFrame(true);
  EXPECT_EQ(fromImage(platform->readFrame()), before);
}

}  // namespace
}  // namespace glestest
