// The shared engine suite on the SDL backend, then what only this backend
// does: its services, its copy cache and the desktop window's loop.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/scaled_copy_cache.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_window.h"
#include "tests/engine_suite.h"

namespace sdltest {

// Offscreen and silent unless the caller chose otherwise.
inline void useOffscreenDrivers() {
  // The final 0 keeps a value already set in the environment. SDL reads these variables when it
  // starts the video and audio subsystems, so this has to run before a host is made.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// One hidden window for every suite case; it lives until the program ends.
inline eng::SdlHost& sharedHost() {
  // The static is set up once, on the first call. Nothing deletes the host, so its destructor does
  // not run among those of other statics at exit.
  static eng::SdlHost* host = [] {
    useOffscreenDrivers();
    return new eng::SdlHost({.hidden = true, .softwareRenderer = true, .vsync = false});
  }();
  return *host;
}

// Each call gives a new platform on the one shared window, so suite cases do not share platform
// objects.
inline std::unique_ptr<eng::Platform> makeSuitePlatform() {
  eng::SdlPlatform::Options options;
  options.assetDir = enginesuite::testPictures();
  return sharedHost().makePlatform(std::move(options));
}

}  // namespace sdltest

// Defined ahead of the include below, so that the included text can expand it into its list of
// backends.
#define ENGINE_SUITE_BACKENDS \
  ::testing::Values(enginesuite::Backend{"Sdl", &sdltest::makeSuitePlatform})
#include "tests/engine_suite.inc"

namespace {

using eng::Point;
using eng::SdlHost;
using eng::SdlHostOptions;
using eng::SdlPlatform;
using eng::testing::Driver;
using eng::testing::DriverOptions;
using eng::testing::TempDir;

// --- the copy cache, on fake handles ----------------------------------------

struct FakeCopies {
  // Declared before the cache because the release callback appends to it: the vector is built
  // first and destroyed last. The callback captures this, so a FakeCopies must stay where it was
  // made.
  std::vector<int> released;
  eng::ScaledCopyCache<int> cache;
  explicit FakeCopies(std::size_t budget)
      : cache(budget, [this](int handle) { released.push_back(handle); }) {}
};

// The key holds a picture's id and the size wanted. A lookup just records that the size was asked
// for and answers with handle 0 while there is no copy; the caller makes the copy and hands it
// over through store with its size in bytes.
TEST(ScaledCopyCache, MakesACopyOnlyTheSecondTimeASizeIsAskedFor) {
  FakeCopies f(1000);
  eng::CopyKey key{1, 10, 10};
  auto first = f.cache.lookup(key);
  EXPECT_EQ(first.copy, 0);
  EXPECT_FALSE(first.makeNow) << "a size seen once may be a size in passing";
  auto second = f.cache.lookup(key);
  EXPECT_TRUE(second.makeNow);
  f.cache.store(key, 7, 400);
  auto third = f.cache.lookup(key);
  EXPECT_EQ(third.copy, 7);
  EXPECT_FALSE(third.makeNow);
  // This is the first request for that size, so it counts from the start, and the lookup adds no
  // copy of its own.
  EXPECT_FALSE(f.cache.lookup({1, 10, 11}).makeNow) << "another size is another copy";
  EXPECT_EQ(f.cache.copies(), 1u);
}

// Three copies of 400 bytes would make 1200 against a budget of 1000, so one has to go and 800
// remain.
TEST(ScaledCopyCache, OverBudgetReleasesTheLeastRecentlyDrawn) {
  FakeCopies f(1000);
  f.cache.store({1, 1, 1}, 11, 400);
  f.cache.store({2, 1, 1}, 22, 400);
  // A lookup that finds its copy also renews it. Without this line copy 11 would be the oldest and
  // would be released in place of 22.
  EXPECT_EQ(f.cache.lookup({1, 1, 1}).copy, 11);  // 1 is now the most recent
  f.cache.store({3, 1, 1}, 33, 400);
  EXPECT_EQ(f.released, (std::vector<int>{22}));
  EXPECT_EQ(f.cache.bytes(), 800u);
  EXPECT_EQ(f.cache.lookup({1, 1, 1}).copy, 11);
  EXPECT_EQ(f.cache.lookup({3, 1, 1}).copy, 33);
  // The limit is inclusive and is measured against the whole budget, not the space left: 800 bytes
  // are in use here and 1000 still fits.
  EXPECT_FALSE(f.cache.fits(1001));
  EXPECT_TRUE(f.cache.fits(1000));
}

// Four handles go in and each must come out through the callback exactly once, whichever of the
// three ways removes it.
TEST(ScaledCopyCache, ReplacingForgettingAndClearingReleaseEveryCopyOnce) {
  FakeCopies f(10000);
  f.cache.store({1, 1, 1}, 11, 10);
  f.cache.store({1, 2, 2}, 12, 10);
  f.cache.store({2, 1, 1}, 21, 10);
  f.cache.store({2, 1, 1}, 22, 10);  // a new copy of the same size
  EXPECT_EQ(f.released, (std::vector<int>{21}));
  // Forgetting a picture drops its copies at every size, here 11 and 12.
  f.cache.forget(1);
  // Sorted because the order in which forget releases the sizes is not part of what is checked.
  std::sort(f.released.begin(), f.released.end());
  EXPECT_EQ(f.released, (std::vector<int>{11, 12, 21}));
  EXPECT_EQ(f.cache.copies(), 1u);
  EXPECT_EQ(f.cache.bytes(), 10u);
  // Handle 22 is the one copy left, so clearing brings the released count from three to four.
  f.cache.clear();
  EXPECT_EQ(f.released.size(), 4u);
  EXPECT_EQ(f.cache.copies(), 0u);
  EXPECT_EQ(f.cache.bytes(), 0u);
}

// --- the platform's services ----------------------------------------------------

class SdlPlatformTest : public ::testing::Test {
 protected:
  // Platforms share the hidden window but carry their own options, so a test can change fonts,
  // audio or folders without affecting the next one.
  std::unique_ptr<SdlPlatform> make(SdlPlatform::Options options) {
    return sdltest::sharedHost().makePlatform(std::move(options));
  }
  SdlPlatform::Options pictures() {
    SdlPlatform::Options options;
    options.assetDir = enginesuite::testPictures();
    return options;
  }
  // A new folder for each test. Platforms local to a test body are destroyed before this member,
  // so their files outlast them.
  TempDir dir_;
};

TEST_F(SdlPlatformTest, LoadsPicturesWithTheirPixelSizeAndRejectsNamesOutsideTheFolder) {
  auto platform = make(pictures());
  // The handle belongs to the SDL texture class, so the generic pointer is cast down; a failed
  // load or another type would both end the test at the assertion.
  auto texture =
      std::dynamic_pointer_cast<eng::SdlTexture>(platform->loadTexture("green40x20.png"));
  ASSERT_TRUE(texture);
  EXPECT_NE(texture->handle(), nullptr);
  EXPECT_EQ(texture->width(), 40);
  EXPECT_EQ(texture->height(), 20);
  // Apart from the empty and the missing name, these contain a slash, a backslash or two dots.
  // Each gives a null texture rather than an exception.
  for (const char* bad : {"", "missing.png", "../pictures/red16.png", "sub/red16.png",
                          "sub\\red16.png", "..", "red16.png.."}) {
    EXPECT_EQ(platform->loadTexture(bad), nullptr) << bad;
  }
}

// A font name leads to a list of files tried in order, and a name with no usable file goes on to
// the fallback list.
TEST_F(SdlPlatformTest, FontNamesResolveThroughTheirFilesThenTheFallbacks) {
  const std::filesystem::path liberation = SdlPlatform::defaultFonts().at("Arial").front();
  const std::filesystem::path dejavu = SdlPlatform::defaultFallbackFonts().back();
  // The real font files come from system packages, so the test is skipped where they are not
  // installed.
  if (!std::filesystem::exists(liberation) || !std::filesystem::exists(dejavu))
    GTEST_SKIP() << "needs fonts-liberation and fonts-dejavu-core";
  auto options = pictures();
  // Both lists begin with a file that does not exist, so the search has to step over it in the
  // name's own list and again in the fallbacks to reach the last font.
  options.fonts["Broken"] = {dir_.path() / "missing.ttf"};
  options.fallbackFonts = {dir_.path() / "also-missing.ttf", dejavu};
  auto platform = make(options);
  EXPECT_EQ(platform->fontFileFor("Arial", 22), liberation);
  const std::filesystem::path bold = SdlPlatform::defaultFonts().at("Arial Bold").front();
  EXPECT_NE(bold, liberation);
  EXPECT_EQ(platform->fontFileFor("Arial Bold", 22), bold);
  EXPECT_EQ(platform->fontFileFor("Broken", 22), dejavu);
  EXPECT_EQ(platform->fontFileFor("No Such Face", 22), dejavu);
  // The two faces have different widths, so the label shows which was used.
  auto arial = platform->makeLabel("Touch one of your Token", "Arial", 22);
  auto other = platform->makeLabel("Touch one of your Token", "No Such Face", 22);
  EXPECT_GT(arial->width(), 0);
  EXPECT_GT(arial->height(), 0);
  EXPECT_NE(arial->width(), other->width());
  // The bold face's strokes are wider.
  EXPECT_GT(platform->makeLabel("Touch one of your Token", "Arial Bold", 22)->width(),
            arial->width());
}

// Callers get a label object of size 0 by 0 instead of null, so they can measure and draw it
// without a special case.
TEST_F(SdlPlatformTest, WithoutAnyFontLabelsAreEmptyNotMissing) {
  auto options = pictures();
  options.fonts.clear();
  options.fallbackFonts = {dir_.path() / "missing.ttf"};
  auto platform = make(options);
  auto label = platform->makeLabel("Player 1 Turn", "Arial", 22);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->width(), 0);
  EXPECT_EQ(label->height(), 0);
  EXPECT_TRUE(platform->fontFileFor("Arial", 22).empty());
  // Drawing it is harmless.
  platform->beginFrame(480, 800);
  platform->drawTexture(*label, 10, 10, 0, 0);
  platform->endFrame();
}

// The callback stands in for the system's opener, so no browser starts, and the comparison shows
// the address arrives unchanged. The vector is declared before the platform and so outlives the
// callback's reference to it.
TEST_F(SdlPlatformTest, LinksGoToTheOpener) {
  std::vector<std::string> opened;
  auto options = pictures();
  options.openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  auto platform = make(options);
  platform->openUrl("market://details?id=x");
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=x"}));
}

// A short tone as a WAV file, which both the effect and the music loaders read.
void writeTone(const std::filesystem::path& file, double seconds) {
  // With 0.5 seconds this gives 11025 samples of two bytes, 22050 bytes of sound. The integers are
  // written in the machine's own byte order, which matches WAV on little-endian machines.
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(rate * seconds);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36, plus the samples.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  // A square wave: the sign changes every 25 samples, so a full cycle takes 50, and 22050 / 50
  // gives 441 Hz. The cast keeps the two's complement bits of -8000.
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>((i / 25) % 2 ? 8000 : -8000));
}

TEST_F(SdlPlatformTest, EffectsLoadOnceAndPlayMusicLoopsPausesResumesAndStops) {
  sdltest::useOffscreenDrivers();
  writeTone(dir_.path() / "tick.wav", 0.5);
  writeTone(dir_.path() / "tune.wav", 0.5);
  SdlPlatform::Options options;
  options.assetDir = dir_.path();
  auto platform = make(options);
  EXPECT_FALSE(platform->audioOpen()) << "the device opens with the first sound";
  // Preloading counts as the first use of sound and opens the device. Loading the same name again
  // must leave one effect in the table.
  platform->preloadEffect("tick.wav");
  ASSERT_TRUE(platform->audioOpen()) << SDL_GetError();
  platform->preloadEffect("tick.wav");
  EXPECT_EQ(platform->effectsLoaded(), 1u);
  // Neither name gives a sound: one file is absent, the other name leads out of the folder.
  // Mix_Playing(-1) counts the busy channels, so 0 shows that none was taken.
  platform->playEffect("missing.wav");
  platform->playEffect("../tick.wav");
  EXPECT_EQ(Mix_Playing(-1), 0);
  // The tone lasts half a second, so both plays are still sounding when the channels are counted.
  platform->playEffect("tick.wav");
  platform->playEffect("tick.wav");
  EXPECT_EQ(Mix_Playing(-1), 2) << "each effect on a free channel";

  platform->playMusic("tune.wav", true);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  platform->pauseMusic();
  EXPECT_EQ(Mix_PausedMusic(), 1);
  platform->resumeMusic();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  // A looping tune is still playing well past its length.
  SDL_Delay(700);
  // The tune lasts 500 ms and the wait is 700 ms, so a single pass would have ended by now.
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  platform->stopMusic();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  platform->playMusic("missing.wav", false);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// The file exists and is readable, so the silence comes from the audio option and not from a
// failed load. Music control without any music must also do nothing.
TEST_F(SdlPlatformTest, WithoutAudioEverySoundCallIsSilent) {
  writeTone(dir_.path() / "tick.wav", 0.1);
  SdlPlatform::Options options;
  options.assetDir = dir_.path();
  options.audio = false;
  auto platform = make(options);
  platform->preloadEffect("tick.wav");
  platform->playEffect("tick.wav");
  platform->playMusic("tick.wav", true);
  platform->pauseMusic();
  platform->resumeMusic();
  platform->stopMusic();
  platform->vibrate(300);
  EXPECT_FALSE(platform->audioOpen());
  EXPECT_EQ(platform->effectsLoaded(), 0u);
}

// The texture is held outside the inner block, where the platform goes first and then its host.
// Its size must stay readable afterwards, and dropping the last reference must not reach for the
// destroyed renderer.
TEST_F(SdlPlatformTest, TexturesOutlivingTheirPlatformAndHostAreSafe) {
  sdltest::useOffscreenDrivers();
  std::shared_ptr<eng::Texture> kept;
  {
    // A host of its own, since the shared one is not destroyed while tests run.
    SdlHost host({.width = 32, .height = 32, .hidden = true, .softwareRenderer = true});
    ASSERT_TRUE(host.ok()) << host.error();
    auto platform = host.makePlatform(pictures());
    kept = platform->loadTexture("red16.png");
    ASSERT_TRUE(kept);
  }
  // Under AddressSanitizer this proves the texture no longer touches the
  // renderer its host destroyed.
  EXPECT_EQ(kept->width(), 16);
  kept.reset();
}

// --- the desktop window -------------------------------------------------------

class HostTest : public ::testing::Test {
 protected:
  // The surface is 100 by 200 units, a portrait shape. Tests choose the window size separately,
  // which gives them scaling and side bars.
  static constexpr int kW = 100;
  static constexpr int kH = 200;
  // Builds the chain from the bottom up: host, platform, driver, then a scene whose layer records
  // its input as strings. The surface size and the hidden, software and vsync settings are
  // overwritten here, so a test passes just its window size, limits and keys.
  void start(SdlHostOptions options = {}) {
    sdltest::useOffscreenDrivers();
    options.width = kW;
    options.height = kH;
    options.hidden = true;
    options.softwareRenderer = true;
    options.vsync = false;
    host_ = std::make_unique<SdlHost>(options);
    ASSERT_TRUE(host_->ok()) << host_->error();
    SdlPlatform::Options platformOptions;
    platformOptions.assetDir = enginesuite::testPictures();
    DriverOptions driverOptions;
    driverOptions.width = kW;
    driverOptions.height = kH;
    driverOptions.dataDir = dir_.path();
    driverOptions.platform = host_->makePlatform(std::move(platformOptions));
    driver_ = std::make_unique<Driver>(std::move(driverOptions));
    scene_ = std::make_shared<eng::Scene>();
    layer_ = std::make_shared<enginesuite::RecordingLayer>();
    layer_->setTouchEnabled(true);
    layer_->setKeypadEnabled(true);
    layer_->setAccelerometerEnabled(true);
    scene_->addChild(layer_);
    driver_->director().runWithScene(scene_);
    // Opening a window queues events of its own, and a focus change among them could pause the
    // loop. They are dropped last, so a test's run starts with the events it pushes itself.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Releases in the reverse order of start, as the driver holds a platform made by the host. It
  // may run twice, once by hand and once by the framework, since resetting an empty pointer does
  // nothing.
  void TearDown() override {
    layer_.reset();
    scene_.reset();
    driver_.reset();
    host_.reset();
  }
  Uint32 windowId() const { return SDL_GetWindowID(host_->window()); }
  // Positions are in window coordinates. A motion event carries the left-button mask every time,
  // so one that gives no touch is ignored for want of an earlier press. The last parameter marks
  // events that SDL derives from a finger.
  void pushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = windowId();
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.windowID = windowId();
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // Finger positions are fractions of the window from 0 to 1, unlike the mouse's coordinates.
  void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.windowID = windowId();
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // Sends the press alone, with no release; the repeat flag is what SDL sets while a key is held
  // down.
  void pushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId();
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  // Runs the loop over the events already queued, until a limit given to start is reached or the
  // loop is told to stop. Without callbacks the host uses its own pause and resume.
  eng::SdlRunStats turn(const eng::SdlHostCallbacks& callbacks = {}) {
    return host_->run(callbacks);
  }

  // Declared first and so destroyed last: the driver keeps its data in this folder.
  TempDir dir_;
  std::unique_ptr<SdlHost> host_;
  std::unique_ptr<Driver> driver_;
  std::shared_ptr<eng::Scene> scene_;
  std::shared_ptr<enginesuite::RecordingLayer> layer_;
};

TEST_F(HostTest, MouseAndFingersBecomeTouchesInSurfaceUnitsOnAScaledWindow) {
  // The window is twice the surface: positions come back halved.
  start({.windowWidth = 2 * kW, .windowHeight = 2 * kH, .maxFrames = 1});
  pushMouse(SDL_MOUSEMOTION, 10, 10);  // no button held: not a touch
  // On the 200 by 400 window (20, 40) halves to (10, 20), and counting y from the bottom gives 200
  // - 20 = 180.
  pushMouse(SDL_MOUSEBUTTONDOWN, 20, 40);
  pushMouse(SDL_MOUSEMOTION, 40, 80);
  pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch
  pushMouse(SDL_MOUSEBUTTONUP, 60, 120);
  // Half the width and a quarter of the height are (50, 50) on the surface, so y becomes 150. From
  // here finger 7 owns the touch, and the moves of finger 8 leave no trace.
  pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  pushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
  pushFinger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
  pushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
  pushFinger(SDL_FINGERUP, 7, 0.1f, 0.9f);
  turn();
  // Drawing coordinates: y counts up from the bottom of the 200-unit surface.
  EXPECT_EQ(layer_->events,
            (std::vector<std::string>{"began 10,180", "moved 20,160", "ended 30,140",
                                      "began 50,150", "moved 25,100", "ended 10,20"}));
}

// A landscape window shows the portrait surface fitted in its middle (here
// 1:1, from x 150 to 250): positions on it come back in surface units, and
// a press on a bar is nobody's touch.
TEST_F(HostTest, ALandscapeWindowShowsThePortraitSurfaceFittedWithBarsThatTakeNoTouch) {
  // The height allows a scale of 200 / 200 = 1 and the width one of 4; the smaller wins. That
  // leaves 400 - 100 = 300 units of bar, 150 on each side.
  start({.windowWidth = 4 * kW, .windowHeight = kH, .maxFrames = 1});
  auto sprite = eng::Sprite::create("red16.png");
  sprite->setPosition({50, 100});
  layer_->addChild(sprite);
  // Taking off the left bar, 160 becomes 10 and the release at 240 becomes 90.
  pushMouse(SDL_MOUSEBUTTONDOWN, 160, 20);
  pushMouse(SDL_MOUSEBUTTONUP, 240, 190);
  pushMouse(SDL_MOUSEBUTTONDOWN, 50, 100);  // the left bar
  // The pointer is now over the surface, but the press began on a bar, so neither this move nor
  // the release may turn into a touch.
  pushMouse(SDL_MOUSEMOTION, 200, 100);
  pushMouse(SDL_MOUSEBUTTONUP, 200, 100);
  pushFinger(SDL_FINGERDOWN, 3, 0.9f, 0.5f);  // the right bar
  pushFinger(SDL_FINGERUP, 3, 0.5f, 0.5f);
  turn();
  EXPECT_EQ(layer_->events, (std::vector<std::string>{"began 10,180", "ended 90,10"}));
  auto file = dir_.path() / "wide.png";
  ASSERT_TRUE(host_->saveScreenshot(file));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr);
  // The loader picks a pixel format to suit the file. Converting to ARGB8888 makes each pixel one
  // 32-bit value with a known layout.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, kW) << "the surface's part of the window, its portrait shape kept";
  EXPECT_EQ(shot->h, kH);
  // The pitch is in bytes, so dividing by 4 gives pixels per row. This reads row 100, column 50,
  // the middle of the sprite, and the mask drops alpha.
  EXPECT_EQ(static_cast<const std::uint32_t*>(shot->pixels)[100 * shot->pitch / 4 + 50] & 0xFFFFFF,
            0xFF0000u);
  SDL_FreeSurface(shot);
}

// Three keys mean back. The shake key sends three accelerometer readings, rest, a jolt of 2.5 and
// rest again, so that a shake detector sees a change. The repeated Escape and the two unbound
// letters add nothing.
TEST_F(HostTest, BackKeysAndTheShakeKey) {
  start({.shakeKey = SDLK_z, .maxFrames = 1});
  pushKey(SDLK_ESCAPE);
  pushKey(SDLK_BACKSPACE);
  pushKey(SDLK_AC_BACK);
  pushKey(SDLK_ESCAPE, /*repeat=*/true);
  pushKey(SDLK_a);
  pushKey(SDLK_s);  // not the shake key of this window
  pushKey(SDLK_z);
  turn();
  EXPECT_EQ(layer_->events,
            (std::vector<std::string>{"back", "back", "back", "accel 0.000000 0.000000 -1.000000",
                                      "accel 2.500000 0.000000 -1.000000",
                                      "accel 0.000000 0.000000 -1.000000"}));
}

// A held key's repeats: the focus moves go on (Tab, the arrows), while the
// keys that press, roll, pick, shake or go back act once per press.
TEST_F(HostTest, AHeldKeyRepeatsOnlyTheFocusMoves) {
  start({.shakeKey = SDLK_z, .maxFrames = 1});
  struct Held {
    SDL_Keycode key;
    const char* event;  // what one press gives the screen
    bool repeats;
  };
  const Held keys[] = {
      {SDLK_TAB, "key 0", true},    {SDLK_UP, "key 1", true},    {SDLK_DOWN, "key 2", true},
      {SDLK_LEFT, "key 3", true},   {SDLK_RIGHT, "key 4", true}, {SDLK_RETURN, "key 5", false},
      {SDLK_SPACE, "key 6", false}, {SDLK_r, "key 7", false},    {SDLK_1, "key 8", false},
      {SDLK_ESCAPE, "back", false}, {SDLK_z, nullptr, false},
  };
  // Built in the order the keys are pushed: five focus keys three times each, five others once,
  // and three readings for the single shake, 23 entries in all.
  std::vector<std::string> expected;
  for (const Held& k : keys) {
    pushKey(k.key);
    pushKey(k.key, /*repeat=*/true);
    pushKey(k.key, /*repeat=*/true);
    const int times = k.repeats ? 3 : 1;
    for (int i = 0; i < times; ++i) {
      // A null event marks the shake key, whose press yields three readings instead of one string.
      if (k.event) {
        expected.push_back(k.event);
      } else {
        expected.insert(expected.end(),
                        {"accel 0.000000 0.000000 -1.000000", "accel 2.500000 0.000000 -1.000000",
                         "accel 0.000000 0.000000 -1.000000"});
      }
    }
  }
  turn();
  EXPECT_EQ(layer_->events, expected);
}

// Minimised or out of focus, the window pauses once. Coming back it stays
// paused (its pause sign still showing) until the player clicks, touches or
// presses a key; that press only goes on, and reaches no screen, nor does
// the release that follows it.
TEST_F(HostTest, APausedWindowGoesOnAtTheFirstPressAfterComingBackAndThePressActsOnNothing) {
  enum class Press { Click, Touch, Key };
  const std::pair<Press, const char*> presses[] = {
      {Press::Click, "a click"}, {Press::Touch, "a touch"}, {Press::Key, "a key"}};
  for (const auto& [press, what] : presses) {
    SCOPED_TRACE(what);
    // Each round builds a new window, and one frame per run lets the test look at the state
    // between batches of events.
    start({.maxFrames = 1});
    std::vector<std::string> log;
    eng::SdlHostCallbacks callbacks;
    callbacks.onPause = [&] { log.push_back("pause"); };
    callbacks.onResume = [&] { log.push_back("resume"); };
    // Two reasons to pause and two to come back arrive in one batch; the log must show a single
    // pause and no resume.
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    turn(callbacks);
    EXPECT_EQ(log, (std::vector<std::string>{"pause"})) << "coming back alone goes on";
    switch (press) {
      case Press::Click:
        pushMouse(SDL_MOUSEBUTTONDOWN, 20, 40);
        pushMouse(SDL_MOUSEMOTION, 30, 40);
        pushMouse(SDL_MOUSEBUTTONUP, 30, 40);
        break;
      case Press::Touch:
        pushFinger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
        pushFinger(SDL_FINGERUP, 4, 0.5f, 0.5f);
        break;
      case Press::Key:
        // Escape would normally be recorded as back, so an empty event list shows that the press
        // was swallowed.
        pushKey(SDLK_ESCAPE);
        break;
    }
    turn(callbacks);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(layer_->events, std::vector<std::string>{}) << "the press reached the screen";
    // The next press is the screen's again, and losing the focus pauses anew.
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 40);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    turn(callbacks);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "pause"}));
    EXPECT_EQ(layer_->events, (std::vector<std::string>{"began 20,160"}));
    // Done by hand so that the next round's start does not replace the host while the old driver
    // still holds its platform.
    TearDown();
  }
}

TEST_F(HostTest, WithoutCallbacksTheDirectorPausesAndResumes) {
  start({.maxFrames = 1});
  pushWindow(SDL_WINDOWEVENT_MINIMIZED);
  turn();
  EXPECT_TRUE(driver_->director().isPaused());
  pushWindow(SDL_WINDOWEVENT_RESTORED);
  turn();
  EXPECT_TRUE(driver_->director().isPaused());
  // This key has no meaning of its own in the loop, yet it is enough to resume; restoring the
  // window above was not.
  pushKey(SDLK_a);
  turn();
  EXPECT_FALSE(driver_->director().isPaused());
}

TEST_F(HostTest, QuitOrTheDirectorEndingLeavesTheLoop) {
  // The five seconds are a backstop: if leaving the loop failed, the time checks would report it
  // instead of the test hanging.
  start({.maxSeconds = 5});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  auto stats = turn();
  EXPECT_LT(stats.seconds, 1.0);
  // The quit event was waiting before the run, so the loop must stop before it counts a single
  // turn.
  EXPECT_EQ(stats.loops, 0u);

  // The same host runs again after a quit. This time the end comes from inside, from an action
  // 0.05 seconds into the run.
  layer_->runAction(eng::sequence(
      {eng::delay(0.05), eng::callback(layer_.get(), [this] { driver_->director().end(); })}));
  stats = turn();
  EXPECT_LT(stats.seconds, 1.0);
  EXPECT_TRUE(driver_->director().hasEnded());
}

TEST_F(HostTest, AnIdleWindowDrawsOnceAndSleeps) {
  // Waits of 0.1 seconds in a run of 0.6 make about 6 turns; the bound of 12 below leaves room for
  // stray wake-ups.
  start({.idleWaitSeconds = 0.1, .maxSeconds = 0.6});
  auto sprite = eng::Sprite::create("red16.png");
  sprite->setPosition({50, 100});
  layer_->addChild(sprite);
  auto stats = turn();
  EXPECT_EQ(stats.framesDrawn, 1u);
  // About one turn per wait; a loop that spins would turn thousands of times.
  EXPECT_LE(stats.loops, 12u);
  EXPECT_GE(stats.seconds, 0.6);
}

TEST_F(HostTest, TheRunningTimeGoesOnThroughAnIdleSpell) {
  start({.idleWaitSeconds = 0.1, .maxSeconds = 0.6});
  auto sprite = eng::Sprite::create("red16.png");
  layer_->addChild(sprite);
  // The clock may already have advanced during start, so the difference is what gets compared. The
  // tolerance is a little more than one idle wait.
  const double before = driver_->director().runningTime();
  auto stats = turn();
  // Nothing moved, but the time a player spends looking at the screen is
  // part of the game's: a match's length counts it.
  EXPECT_NEAR(driver_->director().runningTime() - before, stats.seconds, 0.15);
}

TEST_F(HostTest, AnimationsArePacedByTheFrameInterval) {
  start({.maxSeconds = 0.5});
  driver_->director().setAnimationInterval(1.0 / 60.0);
  auto sprite = eng::Sprite::create("red16.png");
  layer_->addChild(sprite);
  // 1000 units in 10 seconds is 100 per second, which makes the position readable as elapsed time:
  // about 50 after half a second.
  sprite->runAction(eng::moveTo(10.0, {1000, 0}));
  auto stats = turn();
  // The lower bound is loose for slow machines; the upper one catches a loop that draws without
  // waiting for the interval.
  EXPECT_GE(stats.framesDrawn, 15u);
  EXPECT_LE(stats.framesDrawn, 40u) << "about 30 frames in half a second at 60 per second";
  // The clock follows real time.
  EXPECT_NEAR(sprite->getPosition().x, 100.0 * stats.seconds, 10.0);
}

// SDL calls this on its timer thread, so it just queues an event and leaves the sprite to the
// loop's own thread. Returning 0 stops the timer after one shot.
Uint32 pushUserEventLater(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
  return 0;
}

TEST_F(HostTest, AnAnimationStartedByInputAfterAnIdleSpellStartsFromZero) {
  start({.idleWaitSeconds = 0.1, .maxSeconds = 0.6});
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  auto sprite = eng::Sprite::create("red16.png");
  layer_->addChild(sprite);
  eng::SdlHostCallbacks callbacks;
  Uint64 startedAt = 0;
  // Returning true marks the event as handled; false leaves every other event to the host. The
  // start time is taken next to runAction, so the expected distance is measured from the same
  // moment.
  callbacks.onEvent = [&](const SDL_Event& e) {
    if (e.type != SDL_USEREVENT) return false;
    startedAt = SDL_GetPerformanceCounter();
    sprite->runAction(eng::moveTo(1.0, {100, 0}));
    return true;
  };
  // At 300 ms the loop has already sat idle for several waits, which is the gap that must not be
  // added to the new action.
  SDL_TimerID timer = SDL_AddTimer(300, pushUserEventLater, nullptr);
  auto stats = turn(callbacks);
  SDL_RemoveTimer(timer);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  // Zero means the timer's event never reached the callback, in which case the distances below
  // would say nothing.
  ASSERT_NE(startedAt, 0u);
  double moving = static_cast<double>(SDL_GetPerformanceCounter() - startedAt) /
                  static_cast<double>(SDL_GetPerformanceFrequency());
  // The move ran for the time since it started, not since the last frame
  // before the idle spell.
  EXPECT_NEAR(sprite->getPosition().x, 100.0 * moving, 8.0);
  // With a start near 0.3 seconds in a run of 0.6, the sprite should be near 30. This bound is 100
  // * 0.4 = 40, whereas counting the idle spell would put it near 60.
  EXPECT_LT(sprite->getPosition().x, 100.0 * (stats.seconds - 0.2));
}

TEST_F(HostTest, ScreenshotsShowTheCurrentFrameAtWindowResolution) {
  // No loop is run in this test, so saving the picture has to draw the scene itself.
  start({.windowWidth = 2 * kW, .windowHeight = 2 * kH});
  auto sprite = eng::Sprite::create("red16.png");
  sprite->setPosition({50, 100});
  layer_->addChild(sprite);
  // The file's extension selects the format, and both must give the same pixels.
  for (const char* name : {"shot.png", "shot.bmp"}) {
    auto file = dir_.path() / name;
    ASSERT_TRUE(host_->saveScreenshot(file)) << name;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << name;
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 2 * kW);
    EXPECT_EQ(shot->h, 2 * kH);
    auto pixel = [&](int x, int y) {
      return static_cast<const std::uint32_t*>(shot->pixels)[y * shot->pitch / 4 + x] & 0xFFFFFF;
    };
    // At twice the scale the 16-pixel sprite covers 32 pixels around (100, 200), so 16 each way
    // from the centre. An offset of 15 is still red, and 17 is already background.
    EXPECT_EQ(pixel(100, 200), 0xFF0000u) << name;  // the sprite, scaled with the window
    EXPECT_EQ(pixel(100 - 15, 200 + 15), 0xFF0000u) << name;
    EXPECT_EQ(pixel(100 - 17, 200), 0x000000u) << name;
    EXPECT_EQ(pixel(0, 0), 0x000000u) << name;
    SDL_FreeSurface(shot);
  }
}

}  // namespace
