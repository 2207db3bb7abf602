// The online screen: a match whose every input is the room's. The room here
// is the server's own match (server/native), played through its C
// interface's class; the screen sends only its own colour's inputs and plays
// every step when it comes to ask for it, with the room's values.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>

#include "engine/director.h"
#include "match/online_match_scene.h"
#include "server/native/online_match.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using testing::GameDriver;

// The room: the server's match, and every step it played for the screen's
// device to receive. The room's own colours (all but the screen's) are
// played by the Classic computer as soon as they are asked.
class TestRoom : public RoomLink {
 public:
  explicit TestRoom(int players)
      : match_(
            players,
            [this](RandomPurpose) {
              return drawn_.emplace_back(static_cast<std::uint32_t>(random_()));
            },
            [](const std::string&) {}) {}

  void start(int ownColour) {
    own_ = ownColour;
    match_.start();
    playOthers();
  }
  void send(int player, bool roll, int token) override {
    ++sent;
    ASSERT_EQ(player, own_);
    if (holdSends) {
      held.push_back({roll, player, token, {}});
      return;
    }
    play(player, roll, token);
  }
  void releaseHeld() {
    while (!held.empty()) {
      const RoomStep h = held.front();
      held.pop_front();
      play(h.player, h.roll, h.token);
    }
  }
  // Steps not yet handed to the screen, as the network would hold them.
  std::deque<RoomStep> outbox;
  std::deque<RoomStep> held;
  bool holdSends = false;
  int sent = 0;
  const online::OnlineMatch& match() const { return match_; }

 private:
  void play(int player, bool roll, int token) {
    drawn_.clear();
    const online::Refusal r = roll ? match_.roll(player) : match_.choose(player, token);
    ASSERT_EQ(r, online::Refusal::None);
    outbox.push_back({roll, player, token, drawn_});
    playOthers();
  }
  void playOthers() {
    while (!match_.over() && match_.state().currentPlayer != own_) {
      const int p = match_.state().currentPlayer;
      const bool roll = match_.rollTaker() == p;
      play(p, roll, roll ? 0 : match_.computerToken());
    }
  }
  online::OnlineMatch match_;
  std::mt19937 random_{2027};
  std::vector<std::uint32_t> drawn_;
  int own_ = 0;
};

struct Online {
  explicit Online(int players, int own) : room(players) {
    OnlineMatchLayer::next = {players, own, &room};
    auto scene = OnlineMatchScene::create();
    EXPECT_TRUE(scene);
    eng::Engine::get().director().replaceScene(scene);
    game.advance(0);
    layer = game.layer<OnlineMatchLayer>();
    room.start(own);
  }
  void deliver() {
    while (!room.outbox.empty()) {
      layer->roomStep(room.outbox.front());
      room.outbox.pop_front();
    }
  }
  // The screen's own player acts as a player would, by touch, whenever the
  // screen asks it; the clock runs on between.
  void playBy(int own, double seconds) {
    const double end = now + seconds;
    while (now < end && !matchOver(Mode::PassAndPlay, layer->state())) {
      deliver();
      if (layer->input().roll.rollEnabled && layer->state().currentPlayer == own) {
        const eng::WorldTransform at = layer->diceItem(own)->worldTransform();
        game.tap({at.x, at.y});
      } else if (layer->input().awaitingTouch[idx(own)] && layer->state().currentPlayer == own) {
        const MoveList legal = legalMoves(layer->state().colour(own));
        if (!legal.empty()) game.tap(layer->tokenSprite(own, legal.moves[0].token)->getPosition());
      }
      deliver();
      const double next = game.nextEvent();
      const double step = std::isinf(next) ? 0.05 : std::min(next, 0.5);
      game.advance(step);
      now += step;
    }
  }
  GameDriver game;
  TestRoom room;
  OnlineMatchLayer* layer = nullptr;
  double now = 0;
};

TEST(OnlineScreen, AWholeMatchOnTheScreenIsTheRoomsMatch) {
  for (const auto& [players, own] : {std::pair{2, Blue}, std::pair{3, Yellow}, std::pair{4, Red}}) {
    Online o(players, own);
    o.playBy(own, 4000);
    ASSERT_TRUE(o.room.match().over()) << players;
    ASSERT_TRUE(matchOver(Mode::PassAndPlay, o.layer->state())) << players;
    EXPECT_EQ(o.layer->stepsWaiting(), 0u);
    for (int p = Blue; p <= Red; ++p)
      EXPECT_EQ(o.layer->state().colour(p).progress, o.room.match().state().colour(p).progress)
          << players << " players, colour " << p;
    EXPECT_GT(o.room.sent, 10);
    // The screen shows the room's match with its own timings: it ends within
    // the last finish's pause of the room's virtual time.
    EXPECT_NEAR(o.now, o.room.match().now(), 2.5) << players;
  }
}

TEST(OnlineScreen, OwnInputsWaitForTheRoomAndOtherColoursHaveNoButton) {
  Online o(2, Green);
  o.game.start();
  // Blue is the room's: its roll button never shows here, and its turn is
  // played from the room's steps alone.
  EXPECT_FALSE(o.layer->diceMenu(Blue)->isShown());
  o.room.holdSends = true;
  o.playBy(Green, 30);
  ASSERT_EQ(o.room.held.size(), 1u) << "one roll sent, and not again while it is awaited";
  EXPECT_TRUE(o.room.held.front().roll);
  EXPECT_EQ(o.layer->state().currentPlayer, Green);
  // Nothing rolls here until the room's step comes.
  EXPECT_EQ(o.layer->rollingDie(), nullptr);
  o.room.holdSends = false;
  o.room.releaseHeld();
  o.deliver();
  EXPECT_NE(o.layer->rollingDie(), nullptr);
}

}  // namespace
}  // namespace crossrace
