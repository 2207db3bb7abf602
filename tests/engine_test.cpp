/*
 * Runs the shared engine suite on the headless backend, then checks that backend's own records,
 * label sizes and redraw decisions. Further tests cover action timing and node lifetime, image
 * header reading and the random sources. Tests that need an engine build a driver on a temporary
 * folder, act through the engine, director or nodes, move the clock with advance where time
 * matters, and read the outcome back from the driver. The timing test plays each case twice, in
 * two equivalent forms, and compares the full records.
 */
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/image_size.h"
#include "engine/random.h"
#include "tests/engine_suite.h"

// Must be defined before the include below, which instantiates the suite with it. The empty
// factory selects the headless backend.
#define ENGINE_SUITE_BACKENDS ::testing::Values(enginesuite::Backend{"Headless", {}})
#include "tests/engine_suite.inc"

namespace {

using eng::testing::Driver;
using eng::testing::DriverOptions;
using eng::testing::TempDir;

// The calls go in through the engine's platform interface and are read back from the driver's view
// of the platform, so both must lead to the same object.
TEST(HeadlessPlatform, RecordsSoundsMusicVibrationUrlsAndNotifications) {
  TempDir dir;
  Driver driver(DriverOptions{.dataDir = dir.path()});
  auto& p = driver.engine().platform();
  p.preloadEffect("dice.mp3");
  p.playEffect("dice.mp3");
  p.playMusic("piano.mp3", true);
  p.pauseMusic();
  p.resumeMusic();
  p.stopMusic();
  p.vibrate(750);
  p.openUrl("market://details?id=x");
  // This one call accounts for both the foreground notification and the single restore expected
  // below.
  driver.surfaceRecreated();
  EXPECT_EQ(driver.platform().preloaded, (std::vector<std::string>{"dice.mp3"}));
  EXPECT_EQ(driver.platform().effects, (std::vector<std::string>{"dice.mp3"}));
  EXPECT_EQ(driver.platform().music,
            (std::vector<std::string>{"play piano.mp3 loop", "pause", "resume", "stop"}));
  EXPECT_EQ(driver.platform().vibrations, (std::vector<std::int64_t>{750}));
  EXPECT_EQ(driver.platform().urls, (std::vector<std::string>{"market://details?id=x"}));
  EXPECT_EQ(driver.notifications, (std::vector<std::string>{"event_come_to_foreground"}));
  EXPECT_EQ(driver.platform().restores, 1);
}

TEST(HeadlessPlatform, RecordsStayBoundedAndKeepTheLatest) {
  TempDir dir;
  Driver driver(DriverOptions{.dataDir = dir.path()});
  auto& p = driver.engine().platform();
  // Ten times the bound and three more, so old entries have to be dropped many times over and the
  // last drop need not fall on the final call.
  const int n = 10 * static_cast<int>(eng::HeadlessPlatform::kKept) + 3;
  for (int i = 0; i < n; ++i) {
    p.playEffect("e" + std::to_string(i));
    p.vibrate(i);
    p.playMusic("m" + std::to_string(i), false);
    p.openUrl("u" + std::to_string(i));
  }
  const auto& h = driver.platform();
  EXPECT_LE(h.effects.size(), eng::HeadlessPlatform::kKept);
  EXPECT_LE(h.vibrations.size(), eng::HeadlessPlatform::kKept);
  EXPECT_LE(h.music.size(), eng::HeadlessPlatform::kKept);
  EXPECT_LE(h.urls.size(), eng::HeadlessPlatform::kKept);
  // The lower limit lets the platform drop old entries in batches, as long as at least half the
  // bound remains.
  EXPECT_GE(h.effects.size(), eng::HeadlessPlatform::kKept / 2);
  EXPECT_EQ(h.effects.back(), "e" + std::to_string(n - 1));
  EXPECT_EQ(h.effects[h.effects.size() - 2], "e" + std::to_string(n - 2)) << "still in order";
  EXPECT_EQ(h.vibrations.back(), n - 1);
  EXPECT_EQ(h.music.back(), "play m" + std::to_string(n - 1));
  // The counters go on through every drop: they tell how many calls were made, not how many are
  // still listed.
  EXPECT_EQ(h.effectsCount, static_cast<std::uint64_t>(n));
  EXPECT_EQ(h.vibrationsCount, static_cast<std::uint64_t>(n));
  EXPECT_EQ(h.musicCount, static_cast<std::uint64_t>(n));
  EXPECT_EQ(h.urlsCount, static_cast<std::uint64_t>(n));
}

TEST(HeadlessPlatform, LabelSizesRoundUpAsTheLibraryCeilingDoes) {
  // Whole, just under and just over whole, and halves: the layout of every
  // screen reads these sizes, so each must match std::ceil of the metrics.
  struct Case {
    std::size_t characters;
    float pointSize;
  };
  // No characters, or a point size of zero, still has to give a texture, only with a width of 0.
  const Case cases[] = {{0, 20.0f}, {1, 20.0f},  {3, 15.0f},  {7, 15.0f},  {1, 0.5f},
                        {2, 0.1f},  {5, 26.0f},  {9, 13.3f},  {40, 24.0f}, {11, 16.75f},
                        {1, 1e-6f}, {3, 33.33f}, {64, 20.1f}, {2, 0.0f}};
  TempDir dir;
  Driver driver(DriverOptions{.dataDir = dir.path()});
  auto& p = driver.engine().platform();
  for (const Case& c : cases) {
    const std::string text(c.characters, 'x');
    auto texture = p.makeLabel(text, "sans", c.pointSize);
    ASSERT_TRUE(texture);
    // The headless metrics are half the point size per character and 1.2 times the point size in
    // height. Five characters at 26 are exactly 65 wide, and 31.2 high rounds up to 32. The
    // product is taken in double, since rounding to float could land on a whole number and change
    // the ceiling.
    const double width = 0.5 * c.pointSize * static_cast<double>(c.characters);
    EXPECT_EQ(texture->width(), static_cast<int>(std::ceil(width)))
        << c.characters << " characters at " << c.pointSize;
    EXPECT_EQ(texture->height(), static_cast<int>(std::ceil(1.2 * c.pointSize)))
        << c.characters << " characters at " << c.pointSize;
  }
}

TEST(HeadlessPlatform, RedrawsOnlyAfterAChange) {
  TempDir dir;
  Driver driver(DriverOptions{.dataDir = dir.path(), .assetDir = enginesuite::testPictures()});
  auto scene = std::make_shared<eng::Scene>();
  driver.director().runWithScene(scene);
  auto s = eng::Sprite::create("red16.png");
  scene->addChild(s);
  // The first frame draws the new scene; the second finds nothing changed since and reports that
  // it drew nothing.
  EXPECT_TRUE(driver.director().drawFrame());
  EXPECT_FALSE(driver.director().drawFrame());
  s->setPosition({5, 5});
  EXPECT_TRUE(driver.director().drawFrame());
  s->setPosition({5, 5});
  EXPECT_FALSE(driver.director().drawFrame()) << "setting the same position changes nothing";
}

// A call after a wait, or after another action, is one action, but it must
// run exactly where a sequence of a delay (or that action) and a call-back
// would: at the same moment, in the same place among the events of that
// moment, with moving nodes where the sequence would have them, whether the
// clock jumps or steps, and not at all once stopped.
TEST(FusedCallbacks, RunWhereASequenceEndingInACallWould) {
  // What comes before the call-back: a plain wait, a move whose progress can be seen, or a
  // sequence that stops all actions of its own node.
  enum class First { Wait, Move, StopsItself };
  struct Case {
    const char* name;
    First first;
    std::vector<double> times;  // one call-back each, scheduled in this order
    int stopped;                // index whose node is stopped at once, or -1
    bool byFrames;
  };
  const std::vector<Case> cases = {
      {"one wait", First::Wait, {0.5}, -1, false},
      {"ties keep the scheduling order", First::Wait, {1.0, 0.25, 1.0, 0.25}, -1, false},
      {"ties by frames", First::Wait, {1.0, 0.25, 1.0, 0.25}, -1, true},
      {"a wait below zero is none", First::Wait, {-1.0, 0.0, 0.1}, -1, false},
      {"a stopped wait never calls", First::Wait, {0.3, 0.3, 0.6}, 1, true},
      {"after moves", First::Move, {0.5, 0.25, 0.5}, -1, false},
      {"after moves by frames", First::Move, {0.5, 0.25, 0.5}, -1, true},
      {"a stopped move never calls", First::Move, {0.4, 0.4}, 0, true},
      {"a first action that stops its node", First::StopsItself, {0.2, 0.3}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Plays the case once on an engine of its own, so the two forms share no state, and returns
    // the calls, the positions and the event times for comparison.
    const auto play = [&c](bool fused) {
      TempDir dir;
      Driver driver(DriverOptions{.dataDir = dir.path()});
      auto scene = std::make_shared<eng::Scene>();
      driver.director().runWithScene(scene);
      std::vector<std::shared_ptr<eng::Node>> nodes;
      // Who was called, the clock then, and where every node stood.
      std::vector<std::pair<int, double>> calls;
      std::vector<float> seen;
      double now = 0.0;
      for (std::size_t i = 0; i < c.times.size(); ++i) {
        auto node = std::make_shared<eng::Node>();
        scene->addChild(node);
        nodes.push_back(node);
        // The index is captured by value because it changes with the loop; the records are
        // captured by reference, so all call-backs write to the same ones.
        const auto note = [&calls, &seen, &now, &nodes, i] {
          calls.emplace_back(static_cast<int>(i), now);
          // Reading every node inside the call-back shows which moves had already been applied at
          // that point of the moment, which the clock alone cannot tell.
          for (const auto& n : nodes) seen.push_back(n->getPosition().x);
        };
        const double t = c.times[i];
        if (c.first == First::Wait) {
          node->runAction(fused ? eng::callbackAfter(t, node.get(), note)
                                : eng::sequence({eng::delay(t), eng::callback(node.get(), note)}));
          continue;
        }
        // Each node heads for its own x, 100, 200 or 300, so a mix-up between nodes shows in the
        // recorded positions.
        eng::ActionPtr first = eng::moveTo(t, {100.0f * static_cast<float>(i + 1), 0.0f});
        if (c.first == First::StopsItself) {
          eng::Node* raw = node.get();
          // Its last step stops the node's actions from within, so the note that would follow must
          // not run.
          first =
              eng::sequence({eng::delay(t), eng::callback(raw, [raw] { raw->stopAllActions(); })});
        }
        node->runAction(fused ? eng::callbackWhenDone(first, node.get(), note)
                              : eng::sequence({first, eng::callback(node.get(), note)}));
      }
      // Stopped after everything is scheduled and before the clock moves, so the other nodes'
      // events must be unaffected.
      if (c.stopped >= 0) nodes[static_cast<std::size_t>(c.stopped)]->stopAllActions();
      std::vector<double> nextEvents;
      // The next event is given as time from now and is infinite once nothing is left to run.
      while (std::isfinite(driver.nextEvent())) {
        // Jumping lands on each event in turn; frames of 1/60 s pass through the moments between,
        // where moves are partly done.
        const double step = c.byFrames ? 1.0 / 60.0 : driver.nextEvent();
        // Recorded before advancing: the fused form must also announce the same waiting times as
        // the sequence.
        nextEvents.push_back(driver.nextEvent());
        now += step;
        driver.advance(step);
        for (const auto& n : nodes) seen.push_back(n->getPosition().x);
        // Ends the loop after five seconds, far beyond the longest case, should an action never
        // finish.
        if (now > 5.0) break;
      }
      return std::make_tuple(calls, seen, nextEvents);
    };
    const auto fused = play(true);
    const auto sequenced = play(false);
    // Exact equality, even for clock times and positions: both runs take the same steps, so no
    // tolerance is needed.
    EXPECT_EQ(std::get<0>(fused), std::get<0>(sequenced));
    EXPECT_EQ(std::get<1>(fused), std::get<1>(sequenced));
    EXPECT_EQ(std::get<2>(fused), std::get<2>(sequenced));
    // Comparing the runs would not notice if both lost the same calls, so the number is checked as
    // well. Three waits with one stopped leave 2; a first action that stops its own node leaves 0.
    std::size_t runs = c.times.size() - (c.stopped >= 0 ? 1 : 0);
    if (c.first == First::StopsItself) runs = 0;
    EXPECT_EQ(std::get<0>(fused).size(), runs);
  }
}

// A node nobody else holds lives exactly while any of its actions runs:
// the first action takes the hold for all, the last to end lets it go, and
// an action scheduled from a call-back of the one before keeps it held.
TEST(ActionHold, ANodeLivesWhileAnyOfItsActionsRuns) {
  struct Case {
    const char* name;
    std::vector<double> lengths;  // actions run at once on the node
    int chained;                  // further steps each scheduled by the one before
    double lastEnds;              // when the node's last action ends
  };
  const std::vector<Case> cases = {
      {"one action", {0.5}, 0, 0.5},
      {"the longer of two", {0.25, 1.0}, 0, 1.0},
      {"the longer listed first", {1.0, 0.25}, 0, 1.0},
      {"a chain of steps", {0.25}, 3, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Driver driver(DriverOptions{.dataDir = dir.path()});
    auto scene = std::make_shared<eng::Scene>();
    driver.director().runWithScene(scene);
    // Watches the node without keeping it alive.
    std::weak_ptr<eng::Node> watched;
    // Lives outside the block below because the steps write to it while the clock advances.
    int left = c.chained;
    {
      // The only outside owner; it goes at the end of this block, and from there the actions alone
      // keep the node.
      auto node = std::make_shared<eng::Node>();
      watched = node;
      for (double length : c.lengths) node->runAction(eng::moveTo(length, {1.0f, 1.0f}));
      if (c.chained > 0) {
        // Each step, when it ends, schedules the next until none are left.
        struct Step {
          // A raw pointer, so that the step itself is no owner and cannot hide a missing hold. It
          // is valid when the step runs only if the engine still holds the node then.
          eng::Node* node;
          int* left;
          void operator()() const {
            // With 3 left, the first three calls each schedule another 0.25 and the fourth finds 0
            // and stops: 0.25 + 3 * 0.25 = 1.0, the end given in the table.
            if ((*left)-- > 0)
              node->runAction(eng::callbackWhenDone(eng::delay(0.25), node, Step{node, left}));
          }
        };
        node->runAction(
            eng::callbackWhenDone(eng::delay(c.lengths[0]), node.get(), Step{node.get(), &left}));
      }
    }
    // 1/64 and all the lengths are exact in binary, so the two advances add up to the very end:
    // 0.984375 + 0.015625 = 1.0.
    const double before = c.lastEnds - 1.0 / 64.0;
    driver.advance(before);
    EXPECT_FALSE(watched.expired()) << "held while an action runs";
    driver.advance(c.lastEnds - before);
    EXPECT_TRUE(watched.expired()) << "let go when the last action ends";
    // Nothing may stay registered once the node is gone.
    EXPECT_EQ(driver.engine().actions().running(), 0u);
  }
}

TEST(ImageSize, ReadsPngAndJpegHeadersAndRejectsJunk) {
  auto pictures = enginesuite::testPictures();
  auto png = eng::readPixelSize(pictures / "green40x20.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 40);
  EXPECT_EQ(png->height, 20);
  auto jpg = eng::readPixelSize(pictures / "yellow24.jpg");
  ASSERT_TRUE(jpg);
  EXPECT_EQ(jpg->width, 24);
  // The lengths are passed because the strings hold zero bytes that would end them early. The PNG
  // one stops after 16 bytes, just before the width; the last JPEG one has a frame segment whose
  // stated length of 1 is shorter than the length field itself.
  for (std::string junk : {std::string(), std::string("hello"), std::string("\xFF\xD8\xFF", 3),
                           std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                           std::string("\xFF\xD8\xFF\xC0\x00\x01", 6)}) {
    EXPECT_FALSE(eng::readPixelSize(std::string_view(junk)));
  }
}

TEST(Random, ScriptedValuesComeFirstThenTheSeededFallback) {
  // The second value is the largest of 32 bits and must come through unchanged.
  eng::ScriptedRandom scripted({7, 4294967295u});
  EXPECT_EQ(scripted.next(), 7u);
  EXPECT_EQ(scripted.next(), 4294967295u);
  // The fallback starts at the first value of seed 1: the scripted draws do not use up any of it.
  eng::SeededRandom reference(1);
  EXPECT_EQ(scripted.next(), reference.next());
  // Fallback draws count too: two scripted and one seeded.
  EXPECT_EQ(scripted.drawn(), 3u);
}

TEST(Random, FixedSeedRepeatsDifferentSeedsDiffer) {
  eng::SeededRandom a(42), b(42), c(43);
  std::vector<std::uint32_t> va, vb, vc;
  // The draws are interleaved, so generators sharing state would break the match between the two
  // with seed 42.
  for (int i = 0; i < 8; ++i) {
    va.push_back(a.next());
    vb.push_back(b.next());
    vc.push_back(c.next());
  }
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
}

}  // namespace
