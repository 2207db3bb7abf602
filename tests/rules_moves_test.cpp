// The one list of legal moves: legalMoves() against the plain rule token by token,
// isLegal() on the moves a touch would refuse, and who plays a colour.

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "rules/board_geometry.h"
#include "rules/moves.h"
#include "rules/turns.h"

namespace crossrace {
namespace {

// Builds positions by hand and at random, then holds the move rules to answers worked out
// separately. legalMoves() must return the same moves in the same order as plainMoveOf(), and
// isLegal() must accept each of them and refuse the hand-written bad ones. The last two tests pin
// down which colours the computer plays and that the entry-square functions agree with each other.
ColourState record(Pending pending, int steps, std::array<int, kTokens> progress) {
  ColourState c;
  c.pending = pending;
  c.steps = steps;
  c.progress = progress;
  return c;
}

// The move rule said token by token, square by square: the oracle of
// legalMoves(), which works the whole colour out at once.
std::optional<Move> plainMoveOf(const ColourState& own, int token) {
  const int p = own.progress[idx(token)];
  const int s = own.steps;
  // The random test feeds -1 and 58 on purpose. Without this check a progress of -1 would pass the
  // sums below and count as movable.
  if (p < 0 || p > kHomeProgress) return std::nullopt;
  switch (own.pending) {
    case Pending::None:
      return std::nullopt;
    case Pending::Six: {
      if (p == 0) return Move{MoveKind::LeaveYard, token};
      // Past the last track square a token is in the lane or home, and a six cannot move it there.
      if (p > kLastTrackProgress) return std::nullopt;
      // The six is usable if this same token can go on with the second value: with s = 3, 48 + 6 +
      // 3 = 57 just fits, while 49 gives 58 and needs another token to take the 3.
      if (p + 6 + s <= kHomeProgress) return Move{MoveKind::SixMove, token};
      for (int j = 1; j <= kTokens; ++j) {
        const int pj = own.progress[idx(j)];
        // A yard token does not count as the one to use the second value, hence pj >= 1. The other
        // token is judged where it stands now, since the six moves only `token`.
        if (j != token && pj >= 1 && pj + s <= kHomeProgress) return Move{MoveKind::SixMove, token};
      }
      return std::nullopt;
    }
    case Pending::Steps:
      // The home test is not redundant: with a value of 0, which the random test draws, 57 + 0
      // does not exceed 57.
      if (p == 0 || p == kHomeProgress || p + s > kHomeProgress) return std::nullopt;
      return Move{MoveKind::Steps, token};
  }
  return std::nullopt;
}

// legalMoves() must give exactly the moves the plain rule gives one token
// at a time, in token order.
TEST(MovesTest, LegalMovesAreThePlainRuleForEveryToken) {
  std::mt19937 rng(57);
  std::uniform_int_distribution<int> progress(-1, kHomeProgress + 1);
  // Places near the end of the track and in the lane, where the limit at 57 decides most often.
  std::uniform_int_distribution<int> late(kLastTrackProgress - 8, kHomeProgress);
  std::uniform_int_distribution<int> pending(0, 2);
  std::uniform_int_distribution<int> steps(0, 6);
  int six = 0;
  for (int n = 0; n < 100000; ++n) {
    ColourState c;
    // Even rounds spread over the whole range, including invalid progresses. Odd rounds crowd the
    // end, and the factor is 0 about one time in four, which puts that token in the yard.
    for (int& p : c.progress) p = n % 2 == 0 ? progress(rng) : late(rng) * (rng() % 4 != 0);
    c.pending = static_cast<Pending>(pending(rng));
    c.steps = steps(rng);
    std::vector<Move> want;
    for (int t = 1; t <= kTokens; ++t)
      if (const auto move = plainMoveOf(c, t)) want.push_back(*move);
    const MoveList got = legalMoves(c);
    // Compared as sequences, so a right set of moves in the wrong token order fails too.
    ASSERT_EQ(std::vector<Move>(got.begin(), got.end()), want) << n;
    for (const Move& m : got) ASSERT_TRUE(isLegal(c, m)) << n;
    if (c.pending == Pending::Six && !got.empty()) ++six;
  }
  // Guards against a vacuous pass: enough rounds must have a six with at least one legal move.
  EXPECT_GT(six, 10000);
}

TEST(MovesTest, IsLegal) {
  using K = MoveKind;
  struct Case {
    const char* what;
    ColourState own;
    Move move;
    bool legal;
  };
  // The two cases with token 1 at 50 differ only in token 2. 50 + 6 + 3 = 59 is too far for token
  // 1 itself, so the six is legal only once token 2 at 10 can take the 3.
  const Case cases[] = {
      {"a yard token leaves with a six",
       record(Pending::Six, 2, {0, 10, 0, 0}),
       {K::LeaveYard, 1},
       true},
      {"a track token cannot leave the yard",
       record(Pending::Six, 2, {0, 10, 0, 0}),
       {K::LeaveYard, 2},
       false},
      {"a six moves a track token", record(Pending::Six, 2, {0, 10, 0, 0}), {K::SixMove, 2}, true},
      {"a six never moves a yard token",
       record(Pending::Six, 2, {0, 10, 0, 0}),
       {K::SixMove, 1},
       false},
      {"a six never moves a lane token",
       record(Pending::Six, 1, {53, 10, 0, 0}),
       {K::SixMove, 1},
       false},
      {"a six whose second value only a yard token could use",
       record(Pending::Six, 3, {50, 0, 0, 0}),
       {K::SixMove, 1},
       false},
      {"a six whose second value another token out can use",
       record(Pending::Six, 3, {50, 10, 0, 0}),
       {K::SixMove, 1},
       true},
      {"a value moves a token to 57",
       record(Pending::Steps, 5, {52, 0, 0, 0}),
       {K::Steps, 1},
       true},
      {"a value never passes 57", record(Pending::Steps, 5, {53, 10, 0, 0}), {K::Steps, 1}, false},
      {"a value never moves a yard token",
       record(Pending::Steps, 5, {53, 10, 0, 0}),
       {K::Steps, 3},
       false},
      {"a value is not a six", record(Pending::Steps, 5, {53, 10, 0, 0}), {K::SixMove, 2}, false},
      {"nothing pending", record(Pending::None, 5, {10, 10, 0, 0}), {K::Steps, 1}, false},
      {"no such token", record(Pending::Steps, 5, {10, 10, 10, 10}), {K::Steps, 5}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isLegal(c.own, c.move), c.legal) << c.what;
}

TEST(MovesTest, WhoIsTheComputer) {
  struct Case {
    Mode mode;
    int player;
    bool computer;
  };
  const Case cases[] = {
      {Mode::Computer, Blue, false},    {Mode::Computer, Yellow, true},
      {Mode::Computer, Green, true},    {Mode::Computer, Red, true},
      {Mode::PassAndPlay, Blue, false}, {Mode::PassAndPlay, Yellow, false},
      {Mode::PassAndPlay, Red, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isComputerColour(c.mode, c.player), c.computer)
        << static_cast<int>(c.mode) << " " << c.player;
}

// Every answer about entry squares comes from the one table.
TEST(MovesTest, EntrySquaresComeFromOneTable) {
  for (int player = Blue; player <= Red; ++player) {
    EXPECT_EQ(trackSquare(player, 1), entrySquare(player)) << player;
    EXPECT_NE(kEntrySquareBits & squareBit(player, 1), 0u) << player;
  }
  int entries = 0;
  // Runs past both ends of the board; -1 and 64 are also not valid shift counts for a 64-bit mask,
  // so isEntrySquare() must answer false for them without shifting.
  for (int square = -1; square <= 64; ++square) {
    const bool entry = square == 9 || square == 22 || square == 35 || square == 48;
    EXPECT_EQ(isEntrySquare(square), entry) << square;
    entries += entry;
  }
  EXPECT_EQ(entries, 4);
  // Player numbers on either side of Blue to Red give 0, which is no square.
  EXPECT_EQ(entrySquare(0), 0);
  EXPECT_EQ(entrySquare(5), 0);
}

}  // namespace
}  // namespace crossrace
