// The desktop window's keys: SDL key events become the engine's, and whole
// matches are played with nothing but SDL key events, sent through the
// window's own event handling on the virtual clock.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "engine/headless/test_driver.h"
#include "engine/sdl/sdl_keys.h"
#include "engine/sdl/sdl_window.h"
#include "host/host_entry.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "rules/moves.h"
#include "rules/turn_chain.h"

namespace {

using eng::Key;
using eng::KeyEvent;

TEST(SdlKeys, TheKeysTheGameAnswersTo) {
  struct Case {
    SDL_Keycode code;
    Uint16 mod;
    bool known;
    KeyEvent event;
  };
  const Case cases[] = {
      {SDLK_TAB, KMOD_NONE, true, {Key::Tab, false}},
      {SDLK_TAB, KMOD_LSHIFT, true, {Key::Tab, true}},
      {SDLK_TAB, KMOD_RSHIFT, true, {Key::Tab, true}},
      {SDLK_UP, KMOD_NONE, true, {Key::Up, false}},
      {SDLK_DOWN, KMOD_NONE, true, {Key::Down, false}},
      {SDLK_LEFT, KMOD_NONE, true, {Key::Left, false}},
      {SDLK_RIGHT, KMOD_NONE, true, {Key::Right, false}},
      {SDLK_RETURN, KMOD_NONE, true, {Key::Enter, false}},
      {SDLK_KP_ENTER, KMOD_NONE, true, {Key::Enter, false}},
      {SDLK_SPACE, KMOD_NONE, true, {Key::Space, false}},
      {SDLK_r, KMOD_NONE, true, {Key::R, false}},
      {SDLK_w, KMOD_NONE, true, {Key::W, false}},
      {SDLK_1, KMOD_NONE, true, {Key::Digit1, false}},
      {SDLK_KP_4, KMOD_NONE, true, {Key::Digit4, false}},
      {SDLK_5, KMOD_NONE, false, {}},
      {SDLK_s, KMOD_NONE, false, {}},  // the shake, handled by the window itself
      {SDLK_ESCAPE, KMOD_NONE, false, {}},
      {SDLK_a, KMOD_NONE, false, {}},
  };
  for (const Case& c : cases) {
    const auto event = eng::sdlKeyEvent(c.code, c.mod);
    ASSERT_EQ(event.has_value(), c.known) << c.code;
    if (event) {
      EXPECT_EQ(*event, c.event) << c.code;
    }
  }
}

// The whole game in a hidden window of the SDL backend, on the virtual
// clock: the test sends SDL key events and the window handles them as it
// handles a player's.
class SdlKeyGame : public ::testing::Test {
 protected:
  void start(std::uint64_t seed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    host_ = std::make_unique<eng::SdlHost>(eng::SdlHostOptions{
        .width = 480, .height = 800, .hidden = true, .softwareRenderer = true, .vsync = false});
    ASSERT_TRUE(host_->ok()) << host_->error();
    eng::SdlPlatform::Options platform;
    platform.assetDir = CROSSRACE_ASSET_DIR;
    platform.audio = false;
    eng::testing::DriverOptions options;
    options.dataDir = dir_.path();
    options.random = std::make_unique<eng::SeededRandom>(seed);
    options.attachView = false;
    options.platform = host_->makePlatform(std::move(platform));
    driver_ = std::make_unique<eng::testing::Driver>(std::move(options));
    ASSERT_TRUE(crossrace::host::surfaceCreated(480, 800));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    driver_.reset();
    host_.reset();
  }

  // One key down, handled by the window's event handling.
  void key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(host_->window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    SDL_Event got{};
    while (SDL_PollEvent(&got)) host_->handleEvent(got, {});
  }

  // Tab until the button of that name has the focus, then Return.
  void pressByKeys(const std::string& label) {
    for (int i = 0; i < 12; ++i) {
      key(SDLK_TAB);
      eng::MenuItem* item = driver_->director().focusedItem();
      ASSERT_NE(item, nullptr);
      if (item->label() == label) {
        key(SDLK_RETURN);
        return;
      }
    }
    FAIL() << "no button named " << label;
  }

  crossrace::MatchLayer* layer() {
    if (auto* l = driver_->layer<crossrace::ComputerMatchLayer>()) return l;
    return driver_->layer<crossrace::PassAndPlayLayer>();
  }

  // Plays until nothing is asked and nothing moves, drawing every frame in
  // the window; returns how many tokens the keys moved.
  int playToTheEnd() {
    using namespace crossrace;
    int moves = 0, rolls = 0;
    for (int step = 0; step < 200000; ++step) {
      MatchLayer* m = layer();
      if (!m) {
        ADD_FAILURE() << "the match screen went";
        return moves;
      }
      bool rollAsked = false;
      for (int p = Blue; p <= Red; ++p)
        rollAsked = rollAsked || (m->diceMenu(p) && m->diceMenu(p)->isShown());
      if (rollAsked) {
        key(rolls++ % 2 == 0 ? SDLK_SPACE : SDLK_r);
        continue;
      }
      const int player = touchTaker(m->state(), m->input(), m->mode());
      if (player != 0) {
        if (moves % 2 == 1) key(SDLK_LEFT);
        const ColourState own = m->state().colour(player);
        const int token = m->keyHighlight();
        const MoveList legal = legalMoves(own);
        EXPECT_NE(std::find_if(legal.begin(), legal.end(),
                               [token](const Move& mv) { return mv.token == token; }),
                  legal.end())
            << "the highlight is on a token that may not move";
        key(moves % 3 == 0 ? SDLK_KP_ENTER : SDLK_RETURN);
        ++moves;
        continue;
      }
      const double next = driver_->nextEvent();
      if (!std::isfinite(next)) return moves;
      driver_->advance(next);
      if (step % 50 == 0) driver_->director().drawFrame();
    }
    ADD_FAILURE() << "the match did not end";
    return moves;
  }

  eng::testing::TempDir dir_;
  std::unique_ptr<eng::SdlHost> host_;
  std::unique_ptr<eng::testing::Driver> driver_;
};

TEST_F(SdlKeyGame, AWholeMatchAgainstThreeComputerColoursByKeys) {
  start(21);
  pressByKeys("Play vs Computer");
  pressByKeys("Three computer opponents");
  ASSERT_NE(driver_->layer<crossrace::ComputerMatchLayer>(), nullptr);
  EXPECT_GT(playToTheEnd(), 10);
  const crossrace::MatchState& state = layer()->state();
  EXPECT_TRUE(state.colour(crossrace::Blue).done || state.finished == 3);
}

TEST_F(SdlKeyGame, AWholeTwoPlayerPassAndPlayMatchByKeys) {
  start(8);
  pressByKeys("Pass and Play");
  key(SDLK_TAB);
  key(SDLK_TAB);
  key(SDLK_TAB, KMOD_LSHIFT);  // on to three players and back to two
  ASSERT_NE(driver_->director().focusedItem(), nullptr);
  ASSERT_EQ(driver_->director().focusedItem()->label(), "Two players");
  key(SDLK_SPACE);
  ASSERT_NE(driver_->layer<crossrace::PassAndPlayLayer>(), nullptr);
  EXPECT_GT(playToTheEnd(), 20);
  const crossrace::MatchState& state = layer()->state();
  EXPECT_TRUE(state.colour(crossrace::Blue).done || state.colour(crossrace::Green).done);
}

}  // namespace
