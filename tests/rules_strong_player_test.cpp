// Strong: only legal moves, the same move for the same position, and the
// plainly best move in positions built by hand.

#include <gtest/gtest.h>

#include <cstdint>

#include "rules/board_geometry.h"
#include "rules/computer_player.h"
#include "rules/playout.h"
#include "rules/strong_player.h"

namespace crossrace {
namespace {

struct SplitMix {
  std::uint64_t state;
  std::uint32_t operator()() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  }
};

// Whole matches on the core with Strong choosing every move of every
// colour (the computer colours through the chain's own call), each move held
// to the legal list: over seeds, both modes and every player count.
TEST(StrongPlayerTest, PlaysOnlyLegalMovesToTheEndOfEveryMatch) {
  for (const Mode mode : {Mode::Computer, Mode::PassAndPlay})
    for (int players = 2; players <= 4; ++players)
      for (std::uint64_t seed = 0; seed < 40; ++seed) {
        MatchState s;
        s.numPlayers = players;
        s.computer = Strength::Strong;
        SplitMix draw{seed};
        int moves = 0;
        int illegal = 0;
        const int turns =
            playOut(s, mode, draw, [&](const MatchState& st, int p, const MoveList& legal) {
              const ComputerMove m = computerMoveFor(st, p);
              EXPECT_TRUE(m.move.has_value());
              const Move move = m.move ? *m.move : legal.moves[0];
              if (legal.of(move.token) != move) ++illegal;
              EXPECT_EQ(strongMove(st, p), m.move);
              ++moves;
              return move;
            });
        ASSERT_EQ(illegal, 0) << players << " players, seed " << seed;
        ASSERT_TRUE(matchOver(mode, s)) << players << " players, seed " << seed << ": " << turns;
        EXPECT_GT(moves, 50);
      }
}

// The same seed gives the same match: Strong draws nothing of its own.
TEST(StrongPlayerTest, SameSeedSameMatch) {
  for (int players = 2; players <= 4; ++players) {
    MatchState first;
    MatchState second;
    for (MatchState* s : {&first, &second}) {
      s->numPlayers = players;
      s->computer = Strength::Strong;
      SplitMix draw{99};
      playOut(*s, Mode::Computer, draw, [](const MatchState& st, int p, const MoveList&) {
        return *computerMoveFor(st, p).move;
      });
    }
    EXPECT_EQ(first, second) << players;
  }
}

TEST(StrongPlayerTest, NothingToMoveIsNoMove) {
  MatchState s;
  EXPECT_FALSE(strongMove(s, Blue));
  s.colour(Blue).pending = Pending::Steps;
  s.colour(Blue).steps = 3;  // every token in the yard
  EXPECT_FALSE(strongMove(s, Blue));
  EXPECT_FALSE(strongMove(s, 0));
}

// Blue's progress that stands on the track square of `colour` at `progress`.
int blueProgressOn(int colour, int progress) {
  for (int p = 1; p <= kLastTrackProgress; ++p)
    if (trackSquare(Blue, p) == trackSquare(colour, progress)) return p;
  return 0;
}

MatchState twoColours() {
  MatchState s;
  s.numPlayers = 2;
  s.currentPlayer = Blue;
  return s;
}

// A cut that wins the race. Green has three tokens home and its last one
// eleven squares from home; Blue rolled a 4, which takes its token 2 onto
// Green's last token, or its token 1 four squares up its lane.
//
//   track:   23  24  25  26  27          Blue's lane: 53 54 55 56 57
//             B2  .   .   .   G4                      B1 .  .  .  home
//             `----- 4 -----'                         `-- 4 --'
TEST(StrongPlayerTest, CutsTheLastTokenOfTheColourAboutToWin) {
  MatchState s = twoColours();
  s.colour(Green).progress = {57, 57, 57, 45};
  const int target = blueProgressOn(Green, 45);
  ASSERT_GT(target, 4);
  s.colour(Blue).progress = {53, target - 4, 0, 0};
  s.colour(Blue).pending = Pending::Steps;
  s.colour(Blue).steps = 4;
  EXPECT_EQ(strongMove(s, Blue), (Move{MoveKind::Steps, 2}));
}

// Running from a token one square behind. Green's token stands right behind
// Blue's token 2, which a 4 takes into its lane, beyond every cut; token 1
// would move four squares where nobody can reach it, leaving token 2 to a
// roll of 1 (the Classic rule moves token 1).
//
//   track:   ..  G   B2  .   .   (lane) 52
//                    `------ 4 ------'
//   token 1: 10 -> 14, nobody near
TEST(StrongPlayerTest, RunsFromATokenOneSquareBehind) {
  MatchState s = twoColours();
  const int blue = 48;
  s.colour(Blue).progress = {11, blue, 0, 0};
  s.colour(Blue).pending = Pending::Steps;
  s.colour(Blue).steps = 4;
  for (int p = 1; p <= kLastTrackProgress; ++p)
    if (trackSquare(Green, p) % 52 + 1 == trackSquare(Blue, blue))
      s.colour(Green).progress = {p, 0, 0, 0};
  ASSERT_NE(s.colour(Green).progress[0], 0);
  ASSERT_EQ(decideComputerMove(s.colours, Blue).move, (Move{MoveKind::Steps, 1}));
  EXPECT_EQ(strongMove(s, Blue), (Move{MoveKind::Steps, 2}));
}

// With a six and a second value, Strong weighs the two moves together: a
// yard token out onto Blue's entry square, and then the cut with the second
// value, rather than the six or the 2 on token 1, whom nobody can reach.
//
//   track:   9 (Blue's entry)  10  11
//            B3 (from the yard) .  Y      the 2 then takes B3 onto Yellow
TEST(StrongPlayerTest, BringsATokenOutAndCutsWithTheSecondValue) {
  MatchState s;
  s.numPlayers = 4;
  s.colour(Blue).progress = {45, 57, 0, 57};
  for (int p = 1; p <= kLastTrackProgress; ++p)
    if (trackSquare(Yellow, p) == trackSquare(Blue, 3)) s.colour(Yellow).progress = {p, 0, 0, 0};
  ASSERT_NE(s.colour(Yellow).progress[0], 0);
  s.colour(Blue).pending = Pending::Six;
  s.colour(Blue).steps = 2;
  const std::optional<Move> first = strongMove(s, Blue);
  ASSERT_EQ(first, (Move{MoveKind::LeaveYard, 3}));
  playMove(s, Blue, *first);
  EXPECT_EQ(strongMove(s, Blue), (Move{MoveKind::Steps, 3}));
}

}  // namespace
}  // namespace crossrace
