#include "rules/dice.h"

namespace crossrace {

namespace {

constexpr std::array<std::array<const char*, 6>, 3> kTumble = {{
    {"ca.png", "cb.png", "cc.png", "cd.png", "ce.png", "cf.png"},
    {"cf.png", "ce.png", "cd.png", "cc.png", "cb.png", "ca.png"},
    {"cb.png", "ce.png", "ca.png", "cf.png", "cd.png", "cc.png"},
}};

struct DieFractions {
  double cornerX, cornerY, throwX, throwY;
};
constexpr std::array<DieFractions, 4> kDie = {{
    {37.0 / 480.0, 0.24375, 0.5, 0.75},             // Blue
    {443.0 / 480.0, 0.24375, 41.0 / 480.0, 0.515},  // Yellow
    {443.0 / 480.0, 0.7875, 0.5, 0.26875},          // Green
    {37.0 / 480.0, 0.7875, 436.0 / 480.0, 0.515},   // Red
}};

}  // namespace

int drawTumbleOrder(const RandomDraw& rnd) {
  return reduceDraw(rnd(), 3);
}

const std::array<const char*, 6>& tumbleFrames(int order) {
  const int index = order >= 1 && order <= 3 ? order - 1 : 0;
  return kTumble[static_cast<std::size_t>(index)];
}

const char* faceFile(int value) {
  static constexpr std::array<const char*, 6> kFaces = {"1.jpg", "2.jpg", "3.jpg",
                                                        "4.jpg", "5.jpg", "6.jpg"};
  if (value < 1 || value > 6) return nullptr;
  return kFaces[idx(value)];
}

const char* faceFile(int value, int currentPlayer) {
  if (value == 6 && (currentPlayer == Yellow || currentPlayer == Red)) return "6a.jpg";
  return faceFile(value);
}

DiePlace diePlace(int player, float w, float h) {
  if (!validPlayer(player)) return {};
  const DieFractions& f = kDie[idx(player)];
  return {{w * f.cornerX, h * f.cornerY}, {w * f.throwX, h * f.throwY}};
}

bool shakeSample(RollInput& state, double x, double y, double z) {
  const auto beyond = [](double v, double limit) { return v > limit || v < -limit; };
  const bool hard = beyond(x, state.shakeThreshold) || beyond(y, state.shakeThreshold) ||
                    beyond(z, state.shakeThreshold);
  if (hard) {
    if (!state.shakeLatched) {
      if (state.rollEnabled) state.shakeArmed = true;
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
