// The game on surfaces of other sizes, through the host entry and the
// director's touch path as the phone host drives them: the portrait picture
// fitted and centred, the bars in the surround colour of the background
// picture showing, every touch converted by the same fit, and the screen kept
// across surfaces.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/test_driver.h"
#include "engine/node.h"
#include "engine/surround_colour.h"
#include "host/host_entry.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "tests/gles/gles_fixture.h"

namespace glestest {
namespace {

using eng::gles::GlesPlatform;
using eng::gles::PbufferContext;

const Rgb kBlack{0, 0, 0};
constexpr int kLayoutW = 480;
constexpr int kLayoutH = 800;

// A surface and where the 480x800 picture must land on it, worked out by
// hand: scaled by the smaller of the two ratios, centred, whole pixels.
struct SurfaceCase {
  int w, h;
  int x, y, pw, ph;  // the picture, in surface pixels from the top left
  // A point on a bar (-1: the surface has none). On 800x480 it is where a
  // 1:1 conversion would still find the first play button.
  int barX, barY;
};

constexpr SurfaceCase kPortrait{480, 800, 0, 0, 480, 800, -1, -1};
constexpr SurfaceCase kLandscape{800, 480, 256, 0, 288, 480, 240, 180};
constexpr SurfaceCase kTall{1080, 1920, 0, 60, 1080, 1800, 540, 30};

// What the bars around a screen must show: the surround colour of its
// background picture, from the picture file's own pixels through the
// decoder the backend uses.
Rgb surroundOf(const std::string& file) {
  std::ifstream in(std::filesystem::path(CROSSRACE_ASSET_DIR) / file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const auto image = eng::gles::SdlImageDecoder().decode(bytes);
  if (!image) {
    ADD_FAILURE() << "cannot decode " << file;
    return kBlack;
  }
  const eng::Colour c = eng::surroundColour(image->rgba, image->width, image->height);
  return {c.r, c.g, c.b};
}

// The title's background.
const char* const kTitleBackground = "backgroundA.jpg";

bool nearly(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Every bar pixel of the frame of `c` (none where the fit is 1:1) shows the
// colour `bar`.
void expectBars(const Frame& frame, const SurfaceCase& c, Rgb bar) {
  ASSERT_EQ(frame.w, c.w);
  ASSERT_EQ(frame.h, c.h);
  int wrongBar = 0;
  for (int row = 0; row < c.h; ++row) {
    for (int x = 0; x < c.w; ++x) {
      const bool onPicture = x >= c.x && x < c.x + c.pw && row >= c.y && row < c.y + c.ph;
      if (!onPicture && !nearly(frame.at(x, row), bar, 1)) {
        if (++wrongBar <= 3) {
          ADD_FAILURE() << "bar pixel " << x << "," << row << " shows " << frame.at(x, row)
                        << ", not " << bar;
        }
      }
    }
  }
  EXPECT_EQ(wrongBar, 0) << "bar pixels not in the background's surround colour " << bar;
}

// The frame of `c` against the same screen drawn 1:1: the bars in the colour
// `bar`, and wherever the 1:1 picture is flat, the fitted one shows that
// colour at the fitted place.
void expectFitted(const Frame& frame, const Frame& reference, const SurfaceCase& c, Rgb bar) {
  ASSERT_EQ(reference.w, kLayoutW);
  ASSERT_EQ(reference.h, kLayoutH);
  expectBars(frame, c, bar);
  // The picture reaches each of its edges: the title's background has no
  // black there.
  int blackEdge = 0;
  for (int row = c.y; row < c.y + c.ph; ++row) {
    blackEdge += frame.at(c.x, row) == kBlack;
    blackEdge += frame.at(c.x + c.pw - 1, row) == kBlack;
  }
  for (int x = c.x; x < c.x + c.pw; ++x) {
    blackEdge += frame.at(x, c.y) == kBlack;
    blackEdge += frame.at(x, c.y + c.ph - 1) == kBlack;
  }
  EXPECT_LT(blackEdge, (c.pw + c.ph) / 10) << "the picture's edge pixels are mostly drawn";

  constexpr int kFlat = 3;  // layout pixels around a sample that must match it
  int checked = 0, wrong = 0;
  for (int ly = kFlat; ly < kLayoutH - kFlat; ly += 7) {
    for (int lx = kFlat; lx < kLayoutW - kFlat; lx += 7) {
      const Rgb centre = reference.at(lx, ly);
      bool flat = true;
      for (int dy = -kFlat; dy <= kFlat && flat; ++dy)
        for (int dx = -kFlat; dx <= kFlat && flat; ++dx)
          flat = nearly(reference.at(lx + dx, ly + dy), centre, 2);
      if (!flat) continue;
      const int sx = c.x + (2 * lx + 1) * c.pw / (2 * kLayoutW);
      const int sy = c.y + (2 * ly + 1) * c.ph / (2 * kLayoutH);
      ++checked;
      if (!nearly(frame.at(sx, sy), centre, 10)) {
        if (++wrong <= 5) {
          ADD_FAILURE() << "layout " << lx << "," << ly << " shows " << centre << " 1:1 but "
                        << frame.at(sx, sy) << " at " << sx << "," << sy;
        }
      }
    }
  }
  EXPECT_GT(checked, 500) << "enough flat places to compare";
  EXPECT_EQ(wrong, 0) << "of " << checked;
}

// Where a button of the layout lies on the surface, by the hand-worked fit.
eng::Point onSurface(eng::Node* node, const SurfaceCase& c) {
  const eng::WorldTransform world = node->worldTransform();
  const float viewY = static_cast<float>(kLayoutH) - world.y;
  return {static_cast<float>(c.x) + world.x * static_cast<float>(c.pw) / kLayoutW,
          static_cast<float>(c.y) + viewY * static_cast<float>(c.ph) / kLayoutH};
}

void tapSurface(eng::testing::Driver& driver, eng::Point at) {
  driver.director().touchBegan(at);
  driver.director().touchEnded(at);
  driver.advance(0.1);
}

class SurfaceFit : public ::testing::Test {
 protected:
  void TearDown() override {
    driver_.reset();
    context_.reset();
  }

  // The first surface: its context is current when the engine and the game
  // are made, as in a phone's surface-created call.
  Frame start(const SurfaceCase& c) {
    context_ = PbufferContext::make(c.w, c.h);
    EXPECT_TRUE(context_) << c.w << "x" << c.h;
    auto made = std::make_unique<GlesPlatform>(platformOptions(CROSSRACE_ASSET_DIR));
    platform_ = made.get();
    driver_ = std::make_unique<eng::testing::Driver>(
        eng::testing::DriverOptions{.width = kLayoutW,
                                    .height = kLayoutH,
                                    .dataDir = data_.path(),
                                    .assetDir = CROSSRACE_ASSET_DIR,
                                    .attachView = false,
                                    .platform = std::move(made)});
    return draw(c);
  }

  // A new surface of the case's size, with its own context, as a phone
  // makes one on rotation; the frame drawn on it.
  Frame surface(const SurfaceCase& c) {
    context_.reset();
    context_ = PbufferContext::make(c.w, c.h);
    EXPECT_TRUE(context_) << c.w << "x" << c.h;
    return draw(c);
  }

  Frame draw(const SurfaceCase& c) {
    EXPECT_TRUE(crossrace::host::surfaceCreated(c.w, c.h));
    driver_->director().drawFrame(true);
    return fromImage(platform_->readFrame());
  }

  // On the title: a tap on a bar changes nothing, a tap on the first play
  // button opens the number of players, and back returns to a title.
  void playButtonWorks(const SurfaceCase& c) {
    eng::Scene* title = driver_->scene();
    ASSERT_NE(driver_->layer<crossrace::MainMenu>(), nullptr);
    if (c.barX >= 0) {
      tapSurface(*driver_, {static_cast<float>(c.barX), static_cast<float>(c.barY)});
      EXPECT_EQ(driver_->scene(), title) << "a tap on a bar hits nothing";
    }
    eng::MenuItem* play = eng::testing::itemWithPicture(title, "playAI.jpg");
    ASSERT_NE(play, nullptr);
    tapSurface(*driver_, onSurface(play, c));
    EXPECT_NE(driver_->layer<crossrace::NumPlayersLayer>(), nullptr)
        << "the play button opened the number of players";
    driver_->backKey();
    driver_->advance(0.1);
    ASSERT_NE(driver_->layer<crossrace::MainMenu>(), nullptr);
  }

  eng::testing::TempDir data_;
  std::unique_ptr<PbufferContext> context_;
  GlesPlatform* platform_ = nullptr;
  std::unique_ptr<eng::testing::Driver> driver_;
};

TEST_F(SurfaceFit, EachNewSurfaceShowsTheSamePortraitScreenFittedAndTakesItsTouches) {
  start(kPortrait);
  ASSERT_NE(driver_->layer<crossrace::MainMenu>(), nullptr);
  const SurfaceCase sequence[] = {kPortrait, kLandscape, kTall, kPortrait};
  const Rgb titleBar = surroundOf(kTitleBackground);
  ASSERT_FALSE(nearly(titleBar, kBlack, 8)) << "bars of another colour than black: " << titleBar;
  for (const SurfaceCase& c : sequence) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The screen as it is, drawn 1:1, then the same screen on the new
    // surface: the very scene, the layout as first set.
    const Frame reference = surface(kPortrait);
    eng::Scene* before = driver_->scene();
    const Frame frame = surface(c);
    EXPECT_EQ(driver_->scene(), before) << "a new surface keeps the screen";
    EXPECT_EQ(driver_->director().getWinSize().width, kLayoutW);
    EXPECT_EQ(driver_->director().getWinSize().height, kLayoutH);
    ASSERT_FALSE(eng::testing::spritesShowing(driver_->scene(), kTitleBackground).empty());
    expectFitted(frame, reference, c, titleBar);
    if (c.w == kLayoutW && c.h == kLayoutH) {
      EXPECT_EQ(frame, reference) << "1:1 is unchanged";
    }
    playButtonWorks(c);
  }
  EXPECT_TRUE(platform_->missingPictures().empty());
}

// A match under way stays under way on another surface, and its buttons
// take touches where the fit draws them.
TEST_F(SurfaceFit, AMatchUnderWayKeepsGoingOnARotatedSurface) {
  start(kPortrait);
  tapSurface(*driver_,
             onSurface(eng::testing::itemWithPicture(driver_->scene(), "playAI.jpg"), kPortrait));
  eng::MenuItem* one = eng::testing::itemWithPicture(driver_->scene(), "oneAI.png");
  ASSERT_NE(one, nullptr);
  tapSurface(*driver_, onSurface(one, kPortrait));
  eng::Scene* match = driver_->scene();
  ASSERT_NE(eng::testing::itemWithPicture(match, "saveGame.png"), nullptr) << "a match is shown";

  // The match's background, by the board the settings name.
  std::string background;
  for (const char* file : {"GreyA.jpg", "BrownA.jpg", "BlackA.jpg"}) {
    if (!eng::testing::spritesShowing(match, file).empty()) background = file;
  }
  ASSERT_FALSE(background.empty()) << "the match shows one of the board backgrounds";
  const Rgb matchBar = surroundOf(background);
  ASSERT_FALSE(nearly(matchBar, kBlack, 1)) << "bars of another colour than black: " << matchBar;
  ASSERT_FALSE(nearly(matchBar, surroundOf(kTitleBackground), 8))
      << "the match's bars tell themselves apart from the title's";
  for (const SurfaceCase& c : {kTall, kPortrait, kLandscape}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Frame frame = surface(c);
    EXPECT_EQ(driver_->scene(), match);
    expectBars(frame, c, matchBar);
  }
  // The in-game menu's first button leaves the match for the title.
  eng::MenuItem* menu = eng::testing::itemWithPicture(match, "menu.png");
  ASSERT_NE(menu, nullptr);
  tapSurface(*driver_, onSurface(menu, kLandscape));
  EXPECT_NE(driver_->layer<crossrace::MainMenu>(), nullptr) << "the menu button took the tap";
}

// The first surface landscape: the layout is still portrait (its sides
// swapped), shown fitted.
TEST_F(SurfaceFit, AFirstSurfaceInLandscapeStillLaysTheGameOutInPortrait) {
  const Frame frame = start(kLandscape);
  EXPECT_EQ(driver_->director().getWinSize().width, kLayoutW);
  EXPECT_EQ(driver_->director().getWinSize().height, kLayoutH);
  eng::Scene* title = driver_->scene();
  const Frame reference = surface(kPortrait);
  EXPECT_EQ(driver_->scene(), title);
  expectFitted(frame, reference, kLandscape, surroundOf(kTitleBackground));
  surface(kLandscape);
  playButtonWorks(kLandscape);
}

}  // namespace
}  // namespace glestest
