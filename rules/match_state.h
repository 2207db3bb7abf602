#pragma once

// Plain data of a running match, shared by the computer match and the
// pass-and-play match. The match layers own sprites and labels; everything a
// rule decides on lives here so the rules can be tested without an engine.

#include <array>
#include <cassert>

namespace crossrace {

// Player numbers are fixed in both modes; in the computer match Blue is the
// human and the other three are computer players.
enum Player : int { Blue = 1, Yellow = 2, Green = 3, Red = 4 };

inline constexpr int kColours = 4;
inline constexpr int kTokens = 4;
inline constexpr int kHomeProgress = 57;       // last home-lane cell: the token is home
inline constexpr int kLastTrackProgress = 51;  // last track square before the lane

enum class Mode { Computer, PassAndPlay };

// Per-colour record. touchMode: 0 no choice pending, 1 move one token by
// `steps`, 2 a six was rolled and `steps` holds the second roll to use after it.
struct ColourState {
  bool awaitingTouch = false;
  bool meDone = false;
  int steps = 0;
  int touchMode = 0;
  int selectedToken = 0;
  std::array<int, kTokens> progress{};  // token 1..4 at index 0..3; 0 yard .. 57 home
};

struct MatchState {
  int numPlayers = 4;
  int currentPlayer = 1;
  int winner = 0;           // how many colours have finished so far
  bool isGameOver = false;  // computer match only: the human has finished
  int boardNumber = 6;
  int diceValue = 0;
  int blockedCount = 0;
  int stepsLeft = 0;
  int movingProgress = 0;
  bool rollEnabled = false;
  bool shakeArmed = false;
  bool shakeLatched = false;
  double shakeThreshold = 1.5;
  double shakeFloor = 0.0;
  std::array<ColourState, kColours> colours{};

  // player is 1..4.
  ColourState& colour(int player) {
    assert(player >= 1 && player <= kColours);
    return colours[static_cast<std::size_t>(player - 1)];
  }
  const ColourState& colour(int player) const {
    assert(player >= 1 && player <= kColours);
    return colours[static_cast<std::size_t>(player - 1)];
  }
};

// Which colours take part: 2 players are Blue and Green (opposite corners),
// 3 are Blue, Yellow and Green, 4 (or any other count) all four.
constexpr bool plays(int numPlayers, int player) {
  if (player < Blue || player > Red) return false;
  if (numPlayers == 2) return player == Blue || player == Green;
  if (numPlayers == 3) return player != Red;
  return true;
}

constexpr bool allInYard(const std::array<int, kTokens>& progress) {
  for (int p : progress)
    if (p != 0) return false;
  return true;
}

// A colour has finished when every token is home (above 56).
constexpr bool allHome(const std::array<int, kTokens>& progress) {
  for (int p : progress)
    if (p <= kHomeProgress - 1) return false;
  return true;
}

}  // namespace crossrace
