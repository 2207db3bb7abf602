#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rules/dice.h"

namespace crossrace {
namespace {

// Hands out scripted values in order and counts how many were drawn.
class Script {
 public:
  explicit Script(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
  // The returned function points back to this Script, so the Script must outlive it. Functions
  // from several draw calls share one position and continue through the same list.
  auto draw() {
    return [this] {
      // Running out is recorded as a failure, but 0 is still returned, so the code under test can
      // finish without reading past the end.
      EXPECT_LT(used_, values_.size()) << "drew more values than scripted";
      return used_ < values_.size() ? values_[used_++] : 0u;
    };
  }
  std::size_t used() const { return used_; }

 private:
  std::vector<std::uint32_t> values_;
  std::size_t used_ = 0;
};

TEST(DiceTest, FirstRollWithEveryTokenInTheYard) {
  // A first draw of 0..6 (mod 10) is a six outright; 7..9 hand over to a draw mod 6.
  for (std::uint32_t first = 0; first <= 9; ++first) {
    // The second value gives 2 mod 6 + 1 = 3, which cannot be confused with the outright six. The
    // count shows whether it was needed.
    Script s({first, 2});
    const int value = drawFirstRollWith(true, s.draw());
    if (first <= 6) {
      EXPECT_EQ(value, 6) << first;
      EXPECT_EQ(s.used(), 1u) << first;
    } else {
      EXPECT_EQ(value, 3) << first;
      EXPECT_EQ(s.used(), 2u) << first;
    }
  }
  // The remainders are unsigned: 4294967295 mod 10 is 5 (a six), mod 6 is 3.
  Script big({4294967295u});
  EXPECT_EQ(drawFirstRollWith(true, big.draw()), 6);
  // Read as signed, 4294967295 would be -1, and its remainder plus one would give 0, a face that
  // no die has.
  Script bigSecond({4294967289u /* mod 10 = 9 */, 4294967295u});
  EXPECT_EQ(drawFirstRollWith(true, bigSecond.draw()), 4);
}

TEST(DiceTest, FirstRollWithATokenOut) {
  const struct {
    std::uint32_t draw;
    int value;
  } cases[] = {{0, 1}, {1, 2}, {5, 6}, {6, 1}, {11, 6}, {4294967295u, 4}};
  // The value is the draw mod 6 plus 1, so 6 wraps to 1 and 11 gives 6. One draw is enough here,
  // as no six is handed out beforehand.
  for (const auto& c : cases) {
    Script s({c.draw});
    EXPECT_EQ(drawFirstRollWith(false, s.draw()), c.value) << c.draw;
    EXPECT_EQ(s.used(), 1u);
  }
}

TEST(DiceTest, SecondRollIsOneToThree) {
  const struct {
    std::uint32_t draw;
    int value;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {5, 3}, {4294967295u, 1}, {4294967294u, 3}};
  // The draw mod 3 plus 1: 5 gives 3, and 4294967295, which divides by 3, gives 1.
  for (const auto& c : cases) {
    Script s({c.draw});
    EXPECT_EQ(drawSecondRollWith(s.draw()), c.value) << c.draw;
  }
}

// The chances a search weighs are those of the draws: every pair of
// remainders a first roll can read (mod 10 for the yard rule, then mod 6)
// taken once, and every remainder of a second roll, give each value exactly
// as often as its chance says.
TEST(DiceTest, ChancesAreThoseOfTheDraws) {
  for (const bool inYard : {true, false}) {
    std::array<int, 7> hits{};
    int drawn = 0;
    for (std::uint32_t rule = 0; rule < 10; ++rule)
      for (std::uint32_t face = 0; face < 6; ++face) {
        Script script({rule, face});
        if (!inYard) script = Script({face});
        ++hits[static_cast<std::size_t>(drawFirstRollWith(inYard, script.draw()))];
        ++drawn;
      }
    double total = 0.0;
    const Chances chances = firstRollChances(inYard);
    ASSERT_EQ(chances.count, 6);
    for (const Chance& c : chances) {
      EXPECT_NEAR(c.probability,
                  static_cast<double>(hits[static_cast<std::size_t>(c.value)]) / drawn, 1e-12)
          << inYard << " " << c.value;
      total += c.probability;
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
  }
  EXPECT_DOUBLE_EQ(firstRollChances(true).outcomes[5].probability, 0.75);
  const Chances second = secondRollChances();
  ASSERT_EQ(second.count, 3);
  for (std::uint32_t r = 0; r < 3; ++r) {
    Script script({r});
    const int value = drawSecondRollWith(script.draw());
    EXPECT_EQ(second.outcomes[static_cast<std::size_t>(value - 1)].value, value);
    EXPECT_DOUBLE_EQ(second.outcomes[static_cast<std::size_t>(value - 1)].probability, 1.0 / 3.0);
  }
}

TEST(DiceTest, TumbleOrders) {
  // One script serves all four calls. The last draw, 3, wraps round to order 1.
  Script s({0, 1, 2, 3});
  EXPECT_EQ(drawTumbleOrderWith(s.draw()), 1);
  EXPECT_EQ(drawTumbleOrderWith(s.draw()), 2);
  EXPECT_EQ(drawTumbleOrderWith(s.draw()), 3);
  EXPECT_EQ(drawTumbleOrderWith(s.draw()), 1);

  const auto join = [](const std::array<const char*, 6>& frames) {
    std::string all;
    for (const char* f : frames) all += std::string(f) + " ";
    return all;
  };
  EXPECT_EQ(join(tumbleFrames(1)), "ca.png cb.png cc.png cd.png ce.png cf.png ");
  EXPECT_EQ(join(tumbleFrames(2)), "cf.png ce.png cd.png cc.png cb.png ca.png ");
  EXPECT_EQ(join(tumbleFrames(3)), "cb.png ce.png ca.png cf.png cd.png cc.png ");
}

TEST(DiceTest, FaceFiles) {
  // Faces 1 to 5 are shared by all players; only the six has a second picture, used for Yellow and
  // Red.
  for (int player = 1; player <= 4; ++player)
    for (int v = 1; v <= 5; ++v) EXPECT_EQ(faceFile(v, player), std::to_string(v) + ".jpg");
  EXPECT_STREQ(faceFile(6, Blue), "6.jpg");
  EXPECT_STREQ(faceFile(6, Green), "6.jpg");
  EXPECT_STREQ(faceFile(6, Yellow), "6a.jpg");
  EXPECT_STREQ(faceFile(6, Red), "6a.jpg");
  // Values outside 1 to 6 give a null pointer, so a caller has to test before using the name.
  EXPECT_EQ(faceFile(0, Blue), nullptr);
  EXPECT_EQ(faceFile(7, Blue), nullptr);
}

TEST(DiceTest, OneShakeRollsOnceWhileRollingIsAllowed) {
  RollInput input;
  input.rollEnabled = true;
  EXPECT_FALSE(shakeSample(input, 0.1, 0.2, 0.9));  // calm
  EXPECT_TRUE(shakeSample(input, 1.6, 0.0, 0.0));   // beyond 1.5 g: rolls at once
  EXPECT_FALSE(input.shakeArmed);
  EXPECT_TRUE(input.shakeLatched);
  EXPECT_FALSE(shakeSample(input, 0.0, -2.0, 0.0));  // still shaking: latched, nothing
  EXPECT_FALSE(shakeSample(input, 0.0, 0.0, 1.0));   // calm again releases the latch
  EXPECT_FALSE(input.shakeLatched);
  EXPECT_TRUE(shakeSample(input, 0.0, 0.0, -1.6));  // a new shake rolls again
}

TEST(DiceTest, ShakeThresholdIsStrict) {
  RollInput input;
  input.rollEnabled = true;
  // Exactly 1.5 on each axis, with both signs, neither rolls nor latches; the value has to be
  // exceeded.
  EXPECT_FALSE(shakeSample(input, 1.5, -1.5, 1.5));
  EXPECT_FALSE(input.shakeLatched);
}

TEST(DiceTest, ShakeWhileRollingIsNotAllowedIsLost) {
  RollInput input;
  EXPECT_FALSE(shakeSample(input, 2.0, 0.0, 0.0));
  // The shake is latched but not armed, so it leaves no roll waiting for the moment when rolling
  // is allowed.
  EXPECT_FALSE(input.shakeArmed);
  EXPECT_TRUE(input.shakeLatched);
  input.rollEnabled = true;                         // the human's turn begins mid-shake
  EXPECT_FALSE(shakeSample(input, 2.0, 0.0, 0.0));  // still the same shake: no roll later
  // A calm sample ends the old shake and must not roll by itself.
  EXPECT_FALSE(shakeSample(input, 0.5, 0.0, 0.0));
}

TEST(DiceTest, ArmedShakeWaitsForAMovingSample) {
  RollInput input;
  input.rollEnabled = true;
  // The flags are set by hand to hold an armed shake. It waits through a sample of all zeros, and
  // then 0.01 on one axis is enough, far below the 1.5 that a new shake needs.
  input.shakeArmed = true;
  input.shakeLatched = true;
  EXPECT_FALSE(shakeSample(input, 0.0, 0.0, 0.0));  // no axis beyond the floor
  EXPECT_TRUE(input.shakeArmed);
  EXPECT_TRUE(shakeSample(input, 0.0, 0.01, 0.0));
}

}  // namespace
}  // namespace crossrace
