#pragma once

// Plain data of a match, shared by the computer match and the pass-and-play
// match, the game store, the simulator and the tests. The match screens own
// sprites and labels; everything a rule decides on lives here so the rules
// can be tested without an engine.
//
// A MatchState holds two kinds of data:
//   - the match itself (what a save keeps): players, whose turn, the
//     finished count, game over, and per colour the progress of its tokens
//     and whether it is home;
//   - the turn under way, as far as the rules decide on it (see below),
//     which a save leaves out and a restore starts afresh.
// Two other kinds live elsewhere. What a human is asked for (the roll's
// gates, whose touch is awaited) is the screen's: rules/turn_input.h. Where
// a token is drawn is worked out from its progress by the board geometry
// for the window at hand (rules/board_geometry.h); the store writes those
// points into a saved file and a restore never reads them back.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace crossrace {

// Player numbers are fixed in both modes; in the computer match Blue is the
// human and the other three are computer players.
enum Player : int { Blue = 1, Yellow = 2, Green = 3, Red = 4 };

inline constexpr int kColours = 4;
inline constexpr int kTokens = 4;
inline constexpr int kHomeProgress = 57;       // last home-lane cell: the token is home
inline constexpr int kLastTrackProgress = 51;  // last track square before the lane

enum class Mode { Computer, PassAndPlay };

// How the program plays its own colours: "Classic" (the cut-first rule of
// rules/computer_player.h) or "Strong" (rules/strong_player.h).
enum class Strength : std::uint8_t { Classic, Strong };

// Colours and tokens are numbered from 1; arrays hold them from index 0.
constexpr std::size_t idx(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}
constexpr bool validPlayer(int player) {
  return player >= Blue && player <= Red;
}
constexpr bool validToken(int token) {
  return token >= 1 && token <= kTokens;
}

// What a colour must choose next with its roll.
enum class Pending : std::uint8_t {
  None = 0,   // nothing to choose
  Steps = 1,  // move one token on the board (out of its yard, not home) `steps` squares
  Six = 2,    // a six: bring a token out of the yard or move one six squares;
              // `steps` then holds the second roll, played after it
};

using Progress = std::array<int, kTokens>;  // token 1..4 at index 0..3; 0 yard .. 57 home

struct ColourState {
  Progress progress{};
  bool done = false;  // every token home: the colour has finished
  // The turn under way: what the colour has to play (the moves, the
  // computer player and a touch decide on it) and which token moves.
  int steps = 0;
  Pending pending = Pending::None;
  int selectedToken = 0;
  friend bool operator==(const ColourState&, const ColourState&) = default;
};

struct MatchState {
  // The match.
  int numPlayers = 4;
  int currentPlayer = 1;
  int finished = 0;         // how many colours have finished so far
  bool isGameOver = false;  // computer match only: the human has finished
  std::array<ColourState, kColours> colours{};
  // The turn under way. Only what the chain carries from one timed stage
  // to the next and decides on: the value rolled (landed in one stage,
  // judged in the next), the squares the moving token still goes and the
  // progress it slides to (a step and its slide are two stages). Each is a
  // rule's input, so it stays with the match the rules read; none is saved.
  int diceValue = 0;
  int stepsLeft = 0;
  int movingProgress = 0;
  // Who plays the computer colours: the player's setting, kept in its own
  // file; a save leaves it out.
  Strength computer = Strength::Classic;

  // player is 1..4.
  ColourState& colour(int player) {
    assert(validPlayer(player));
    return colours[idx(player)];
  }
  const ColourState& colour(int player) const {
    assert(validPlayer(player));
    return colours[idx(player)];
  }
  // Which colours have finished, by player number - 1.
  std::array<bool, kColours> doneFlags() const {
    std::array<bool, kColours> done{};
    for (std::size_t i = 0; i < done.size(); ++i) done[i] = colours[i].done;
    return done;
  }
  friend bool operator==(const MatchState&, const MatchState&) = default;
};

// The match alone, as a save keeps it and a restore starts it: the turn
// under way back to its starting values.
inline void clearTurn(MatchState& state) {
  for (ColourState& c : state.colours) {
    c.steps = 0;
    c.pending = Pending::None;
    c.selectedToken = 0;
  }
  state.diceValue = 0;
  state.stepsLeft = 0;
  state.movingProgress = 0;
}

// Which colours take part: 2 players are Blue and Green (opposite corners),
// 3 are Blue, Yellow and Green, 4 (or any other count) all four. The only
// table of who plays: turn order, the pictures shown and the store's copy of
// a match all ask it.
constexpr bool plays(int numPlayers, int player) {
  if (!validPlayer(player)) return false;
  if (numPlayers == 2) return player == Blue || player == Green;
  if (numPlayers == 3) return player != Red;
  return true;
}

constexpr bool allInYard(const Progress& progress) {
  for (int p : progress)
    if (p != 0) return false;
  return true;
}

// A colour has finished when every token is home (above 56).
constexpr bool allHome(const Progress& progress) {
  for (int p : progress)
    if (p <= kHomeProgress - 1) return false;
  return true;
}

}  // namespace crossrace
