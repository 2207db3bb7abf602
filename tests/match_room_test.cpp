// The online screen: a match whose every input is the room's. The room here
// is the server's own match (server/native), played through its C
// interface's class; the screen sends only its own colour's inputs and plays
// every step when it comes to ask for it, with the room's values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>

#include "app/game_store.h"
#include "engine/director.h"
#include "match/announcements.h"
#include "match/online_match_scene.h"
#include "menus/main_menu.h"
#include "rules/texts.h"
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
  void leave() override { ++left; }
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
  int left = 0;
  // Every step the room played, in order.
  std::vector<RoomStep> history;
  const online::OnlineMatch& match() const { return match_; }

 private:
  void play(int player, bool roll, int token) {
    drawn_.clear();
    const online::Refusal r = roll ? match_.roll(player) : match_.choose(player, token);
    ASSERT_EQ(r, online::Refusal::None);
    outbox.push_back({roll, player, token, drawn_});
    history.push_back(outbox.back());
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
  // `reader`: a screen reader listens from the start.
  explicit Online(int players, int own, bool reader = false) : room(players), colours(players) {
    game.platform().recordAnnouncements = reader;
    openScreen(own);
    room.start(own);
  }
  // A fresh online screen for the room, as a device that comes (back) in.
  void openScreen(int own) {
    OnlineMatchLayer::next = {colours, own, &room};
    auto scene = OnlineMatchScene::create();
    EXPECT_TRUE(scene);
    eng::Engine::get().director().replaceScene(scene);
    game.advance(0);
    layer = game.layer<OnlineMatchLayer>();
  }
  void deliver(bool past = false) {
    while (!room.outbox.empty()) {
      RoomStep step = room.outbox.front();
      step.past = past;
      layer->roomStep(step);
      room.outbox.pop_front();
    }
  }
  // The screen's own player acts as a player would, by touch, whenever the
  // screen asks it; the clock runs on between.
  void playBy(int own, double seconds) {
    playUntil(own, seconds, [] { return false; });
  }
  template <class Stop>
  void playUntil(int own, double seconds, Stop stop) {
    const double end = now + seconds;
    while (now < end && !matchOver(Mode::PassAndPlay, layer->state()) && !stop()) {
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
  int colours;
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

bool usable(GameDriver& game, const std::string& file) {
  for (eng::Node* n : eng::testing::allNodes(game.scene())) {
    auto* item = dynamic_cast<eng::MenuItem*>(n);
    if (item && item->normalFile() == file && item->isShown() && item->isEnabled()) return true;
  }
  return false;
}

// A room's match lives in the room: this device neither saves it nor starts
// another one in its place; its player can only leave, and the room hears it.
TEST(OnlineScreen, ItsButtonsLeaveTheRoomAndStartNoLocalMatch) {
  for (const char* file : {"newGame.png", "saveGame.png"}) {
    Online o(2, Blue);
    EXPECT_FALSE(usable(o.game, file)) << file;
  }
  const struct {
    const char* how;
    void (*leave)(GameDriver&);
  } ways[] = {
      {"the Menu button", [](GameDriver& g) { g.press("menu.png"); }},
      {"the back key", [](GameDriver& g) { g.backKey(); }},
  };
  for (const auto& way : ways) {
    Online o(2, Blue);
    o.game.app().match(Mode::PassAndPlay).numPlayers = 3;
    way.leave(o.game);
    o.game.advance(1);
    EXPECT_EQ(o.room.left, 1) << way.how;
    EXPECT_NE(o.game.layer<MainMenu>(), nullptr) << way.how << " leads to the title";
    EXPECT_EQ(o.game.app().match(Mode::PassAndPlay).numPlayers, 3)
        << way.how << " leaves the device's own match as it was";
    EXPECT_FALSE(o.game.fileExists(kMultiAutoFileName)) << way.how << " saves nothing";
  }
}

// The board's look changes in place, one look after another, and stays the
// device's choice; the room's match goes on where it stood.
TEST(OnlineScreen, TheBoardButtonChangesTheLookInPlace) {
  Online o(2, Blue);
  o.playBy(Blue, 60);
  const MatchState before = o.layer->state();
  const int first = o.game.app().board();
  int board = first;
  std::string kept = o.game.readFile(kSettingsFileName);
  for (int press = 1; press <= 6; ++press) {
    o.game.press("newBoard.png");
    o.game.advance(0);
    board = board >= 1 && board < 6 ? board + 1 : 1;
    ASSERT_EQ(o.game.layer<OnlineMatchLayer>(), o.layer) << "press " << press;
    EXPECT_EQ(o.layer->boardSprite()->file(), "Board" + std::to_string(board) + ".jpg");
    EXPECT_EQ(o.layer->backgroundSprite()->file(), board == 3   ? "GreyA.jpg"
                                                   : board == 4 ? "BrownA.jpg"
                                                                : "BlackA.jpg");
    EXPECT_EQ(o.game.app().board(), board);
    const std::string now = o.game.readFile(kSettingsFileName);
    EXPECT_NE(now, kept) << "the choice is kept, press " << press;
    kept = now;
  }
  EXPECT_EQ(board, first) << "six looks, round and back";
  EXPECT_EQ(o.room.left, 0);
  for (int p = Blue; p <= Red; ++p)
    EXPECT_EQ(o.layer->state().colour(p).progress, before.colour(p).progress) << p;
}

// At the end there is no match to play again in the room: the standings
// offer the title alone, and going there leaves the room.
TEST(OnlineScreen, TheStandingsLeadOnlyOutOfTheRoom) {
  Online o(2, Green);
  o.playBy(Green, 4000);
  o.game.advance(10);  // the last place shows for its while
  ASSERT_TRUE(o.layer->standings().shown());
  EXPECT_EQ(o.layer->standings().playAgainItem(), nullptr);
  ASSERT_NE(o.layer->standings().titleItem(), nullptr);
  const eng::WorldTransform at = o.layer->standings().titleItem()->worldTransform();
  o.game.tap({at.x, at.y});
  o.game.advance(1);
  EXPECT_EQ(o.room.left, 1);
  EXPECT_NE(o.game.layer<MainMenu>(), nullptr);
}

// While another colour is asked, this device says whom it waits for, on the
// status line and to the reader; its own colour is asked as in pass-and-play.
TEST(OnlineScreen, AnotherColoursTurnIsWaitedFor) {
  Online o(2, Green, true);
  EXPECT_EQ(o.layer->statusText(), "Waiting for Blue to roll") << "Blue rolls first";
  std::vector<std::string> status;
  o.layer->setListener([&](const MatchEvent& e) {
    if (e.kind == MatchEvent::Kind::Message) status.emplace_back(e.text);
  });
  o.playBy(Green, 4000);
  ASSERT_TRUE(o.room.match().over());
  const std::vector<std::string>& heard = o.game.platform().announced;
  const auto saw = [](const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  EXPECT_TRUE(saw(status, "Waiting for Blue to roll"));
  EXPECT_TRUE(saw(status, "Waiting for Blue to choose a token"));
  EXPECT_TRUE(saw(status, turnText(Mode::PassAndPlay, Green)));
  EXPECT_TRUE(saw(status, chooseText(Mode::PassAndPlay, Green)));
  EXPECT_FALSE(saw(status, turnText(Mode::PassAndPlay, Blue)));
  EXPECT_FALSE(saw(status, chooseText(Mode::PassAndPlay, Blue)));
  EXPECT_TRUE(saw(heard, "Waiting for Blue to roll"));
  EXPECT_TRUE(saw(heard, "Green's turn: press Space to roll"));
  EXPECT_FALSE(saw(heard, "Blue's turn: press Space to roll"));
}

// While another colour chooses its token, this device shows none of that
// colour's choices: no rings round its tokens, no hint, nothing to touch.
TEST(OnlineScreen, AnotherColoursChoiceIsNotOfferedHere) {
  Online o(2, Green, true);
  int seen = 0;
  for (int rounds = 0;
       rounds < 20000 && seen < 3 && !matchOver(Mode::PassAndPlay, o.layer->state()); ++rounds) {
    // The network holds Blue's choice back while the screen asks for it.
    const bool blueChooses =
        o.layer->state().currentPlayer == Blue && o.layer->input().awaitingTouch[idx(Blue)];
    if (blueChooses && o.layer->stepsWaiting() == 0) {
      ++seen;
      EXPECT_EQ(o.layer->marks().shownCount(), 0) << "rings round Blue's tokens on Green's phone";
      const std::size_t heard = o.game.platform().announced.size();
      o.layer->showHint();
      EXPECT_EQ(o.layer->hintMark(), nullptr) << "a hint for Blue's move on Green's phone";
      EXPECT_EQ(o.game.platform().announced.size(), heard);
    }
    while (!o.room.outbox.empty()) {
      const RoomStep& next = o.room.outbox.front();
      if (next.player == Blue && !next.roll && !(blueChooses && o.layer->stepsWaiting() == 0))
        break;
      o.layer->roomStep(next);
      o.room.outbox.pop_front();
    }
    if (o.layer->input().roll.rollEnabled && o.layer->state().currentPlayer == Green) {
      const eng::WorldTransform at = o.layer->diceItem(Green)->worldTransform();
      o.game.tap({at.x, at.y});
    } else if (o.layer->input().awaitingTouch[idx(Green)] &&
               o.layer->state().currentPlayer == Green) {
      const MoveList legal = legalMoves(o.layer->state().colour(Green));
      if (!legal.empty())
        o.game.tap(o.layer->tokenSprite(Green, legal.moves[0].token)->getPosition());
    }
    const double next = o.game.nextEvent();
    o.game.advance(std::isinf(next) ? 0.05 : std::min(next, 0.5));
  }
  EXPECT_GT(seen, 0) << "Blue never had a choice to make";
}

// Steps the room played before this device heard of them are shown at
// once, and those that come after are played as ever.
TEST(OnlineScreen, PastStepsShowAtOnce) {
  const struct {
    const char* how;
    bool midway;  // the screen was showing a step when the past ones came
  } cases[] = {{"a new screen handed the match so far", false},
               {"a screen coming back mid-way through a step", true}};
  for (const auto& c : cases) {
    Online o(2, Blue);
    o.playBy(Blue, 150);
    if (c.midway) {
      // Until this device's roll is answered by several of the room's steps.
      for (int tries = 0; tries < 200 && o.room.outbox.size() < 2; ++tries) {
        o.playUntil(Blue, 60, [&] {
          return o.layer->input().roll.rollEnabled && o.layer->state().currentPlayer == Blue &&
                 o.room.outbox.empty() && o.layer->stepsWaiting() == 0;
        });
        const eng::WorldTransform at = o.layer->diceItem(Blue)->worldTransform();
        o.game.tap({at.x, at.y});
        if (o.room.outbox.size() < 2) o.deliver();
      }
      ASSERT_GE(o.room.outbox.size(), 2u) << c.how;
      o.layer->roomStep(o.room.outbox.front());
      o.room.outbox.pop_front();
      o.game.advance(0.1);
      ASSERT_NE(o.layer->rollingDie(), nullptr) << c.how << ": the roll is showing";
    } else {
      o.room.outbox.clear();
      o.openScreen(Blue);
      for (const RoomStep& step : o.room.history) o.room.outbox.push_back(step);
    }
    const std::uint64_t sounds = o.game.platform().effectsCount;
    o.game.platform().recordAnnouncements = true;
    const std::uint64_t heard = o.game.platform().announcedCount;
    o.deliver(true);
    o.game.advance(0);
    // The reader hears only where the match stands: this device's prompt.
    EXPECT_EQ(o.game.platform().announcedCount, heard + 1) << c.how;
    const std::string prompts[] = {
        readerLine(Mode::PassAndPlay, turnText(Mode::PassAndPlay, Blue)),
        readerLine(Mode::PassAndPlay, chooseText(Mode::PassAndPlay, Blue))};
    EXPECT_NE(std::find(std::begin(prompts), std::end(prompts), o.game.platform().announced.back()),
              std::end(prompts))
        << c.how << ": " << o.game.platform().announced.back();
    EXPECT_EQ(o.layer->stepsWaiting(), 0u) << c.how;
    for (int p = Blue; p <= Red; ++p)
      EXPECT_EQ(o.layer->state().colour(p).progress, o.room.match().state().colour(p).progress)
          << c.how << ", colour " << p;
    EXPECT_EQ(o.layer->state().currentPlayer, Blue) << c.how;
    for (int t = 1; t <= kTokens; ++t)
      EXPECT_EQ(o.layer->tokenSprite(Blue, t)->getPosition(),
                o.layer->progressPoint(Blue, t, o.layer->state().colour(Blue).progress[idx(t)]))
          << c.how << ", token " << t;
    EXPECT_EQ(o.game.platform().effectsCount, sounds) << c.how << ": no sound";
    EXPECT_EQ(o.layer->rollingDie(), nullptr) << c.how;
    EXPECT_TRUE(std::isinf(o.game.nextEvent())) << c.how << ": nothing left to wait for";
    // What comes next is played as ever.
    o.playUntil(Blue, 60, [&] { return o.layer->rollingDie() != nullptr; });
    EXPECT_NE(o.layer->rollingDie(), nullptr) << c.how;
    EXPECT_GT(o.game.platform().effectsCount, sounds) << c.how;
  }
}

}  // namespace
}  // namespace crossrace
