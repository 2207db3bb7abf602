/*
 * Answers which picture a die shows, how likely each roll is, and whether a shake starts one. The
 * picture and chance functions depend on their arguments alone. shakeSample instead carries its
 * latch and armed flag from call to call in the caller's RollInput, so samples must arrive in
 * order.
 */
#include "rules/dice.h"

namespace crossrace {

namespace {

constexpr std::array<std::array<const char*, 6>, 3> kTumble = {{
    {"ca.png", "cb.png", "cc.png", "cd.png", "ce.png", "cf.png"},
    {"cf.png", "ce.png", "cd.png", "cc.png", "cb.png", "ca.png"},
    {"cb.png", "ce.png", "ca.png", "cf.png", "cd.png", "cc.png"},
}};

}  // namespace

const std::array<const char*, 6>& tumbleFrames(int order) {
  const int index = order >= 1 && order <= 3 ? order - 1 : 0;
  return kTumble[static_cast<std::size_t>(index)];
}

const char* faceFile(int value) {
  static constexpr std::array<const char*, 6> kFaces = {"1.jpg", "2.jpg", "3.jpg",
                                                        "4.jpg", "5.jpg", "6.jpg"};
  // Checked before idx, which would turn 0 into a huge unsigned index.
  if (value < 1 || value > 6) return nullptr;
  return kFaces[idx(value)];
}

const char* faceFile(int value, int currentPlayer) {
  if (value == 6 && (currentPlayer == Yellow || currentPlayer == Red)) return "6a.jpg";
  return faceFile(value);
}

Chances firstRollChances(bool allTokensInYard) {
  Chances out;
  // The yard rule: 7 draws in 10 give a six outright, the other 3 roll a
  // plain die.
  const double plain = allTokensInYard ? 3.0 / 10.0 / 6.0 : 1.0 / 6.0;
  for (int value = 1; value <= 6; ++value) {
    // With all in the yard, plain is 0.05, so a six gets 0.05 + 0.7 = 0.75 and the six chances
    // still sum to 1.
    const double extra = allTokensInYard && value == 6 ? 7.0 / 10.0 : 0.0;
    out.outcomes[idx(value)] = {value, plain + extra};
  }
  out.count = 6;
  return out;
}

Chances secondRollChances() {
  Chances out;
  for (int value = 1; value <= 3; ++value) out.outcomes[idx(value)] = {value, 1.0 / 3.0};
  // Ends iteration before the three unfilled outcomes.
  out.count = 3;
  return out;
}

bool shakeSample(RollInput& state, double x, double y, double z) {
  const auto beyond = [](double v, double limit) { return v > limit || v < -limit; };
  const bool hard = beyond(x, state.shakeThreshold) || beyond(y, state.shakeThreshold) ||
                    beyond(z, state.shakeThreshold);
  if (hard) {
    if (!state.shakeLatched) {
      if (state.rollEnabled) state.shakeArmed = true;
      // Latched even while rolling is disabled, so a shake held until rollEnabled turns true
      // cannot arm; a sample within the threshold on all axes must come first.
      state.shakeLatched = true;
    }
  } else {
    state.shakeLatched = false;
  }
  const bool moving =
      beyond(x, state.shakeFloor) || beyond(y, state.shakeFloor) || beyond(z, state.shakeFloor);
  if (moving && state.shakeArmed && state.rollEnabled) {
    state.shakeArmed = false;
    return true;
  }
  return false;
}

}  // namespace crossrace
