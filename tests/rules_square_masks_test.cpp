// The computer player's decision and the capture check work on bit masks of
// track squares. Here both are checked against plain square-by-square
// versions of the same rules over many random positions, every field of the
// answer compared. The plain decision builds its own candidates from the
// progress, square by square; the computer ranks legalMoves(), and must
// decide alike, and only ever legally.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "rules/board_geometry.h"
#include "rules/capture.h"
#include "rules/computer_player.h"
#include "rules/moves.h"
#include "rules/turns.h"

namespace crossrace {
namespace {

// Written out as numbers so that a mistake in the rules' own entry table cannot slip into both
// sides of the comparison.
bool onEntry(int square) {
  return square == 9 || square == 22 || square == 35 || square == 48;
}

// Whether some track token of `colour` stands on `square`.
bool standsOn(const ColourState& colour, int player, int square) {
  // Yard tokens (0) and lane tokens (above kLastTrackProgress) are left out, since neither stands
  // on a shared square.
  for (int a : colour.progress)
    if (a >= 1 && a <= kLastTrackProgress && trackSquare(player, a) == square) return true;
  return false;
}

// Whether a colour at `progress` can use a six and then `second`, said
// square by square: some token in the yard or on the track takes the six and
// then either moves `second` itself without leaving the track, or another
// token moves `second` without passing home.
bool plainSixUsable(const Progress& progress, int second) {
  for (std::size_t k = 0; k < progress.size(); ++k) {
    if (progress[k] > kLastTrackProgress) continue;
    if (progress[k] + second <= kLastTrackProgress) return true;
    for (std::size_t j = 0; j < progress.size(); ++j)
      if (j != k && progress[j] + second <= kHomeProgress) return true;
  }
  return false;
}

// Whether no token can use a value: each is in the yard or would pass home.
bool plainAllBlocked(const Progress& progress, int dice) {
  for (int p : progress)
    if (p != 0 && p + dice <= kHomeProgress) return false;
  return true;
}

ComputerMove referenceDecision(const std::array<ColourState, kColours>& colours, int player) {
  ComputerMove out;
  const ColourState& own = colours[idx(player)];
  if (own.pending == Pending::Six) {
    if (!plainSixUsable(own.progress, own.steps)) return out;
  } else if (own.pending == Pending::Steps) {
    if (plainAllBlocked(own.progress, own.steps)) return out;
  } else {
    return out;
  }
  const bool six = own.pending == Pending::Six;
  const int ahead = six ? 6 + own.steps : own.steps;
  for (const int opponent : cutSearchOrder(player)) {
    std::vector<int> candidates;
    for (int t = 1; t <= kTokens; ++t) {
      const int p = own.progress[idx(t)];
      const int landing = p + ahead;
      if (p < 1 || landing > kLastTrackProgress) continue;
      const int square = trackSquare(player, landing);
      if (onEntry(square)) continue;
      if (standsOn(colours[idx(opponent)], opponent, square)) candidates.push_back(t);
    }
    if (candidates.empty()) continue;
    out.move = Move{six ? MoveKind::SixMove : MoveKind::Steps, candidates.back()};
    out.cutOpponent = opponent;
    for (int t : candidates) out.raised.add(t);
    return out;
  }
  const auto lowest = [&](auto pred) {
    for (int t = 1; t <= kTokens; ++t)
      if (pred(own.progress[idx(t)])) return t;
    return 0;
  };
  if (six && lowest([](int p) { return p == 0; }) != 0) {
    out.move = Move{MoveKind::LeaveYard, lowest([](int p) { return p == 0; })};
    return out;
  }
  out.move = Move{six ? MoveKind::SixMove : MoveKind::Steps,
                  six ? lowest([](int p) { return p >= 1 && p <= kLastTrackProgress; })
                      : lowest([&](int p) { return p >= 1 && p + own.steps <= kHomeProgress; })};
  return out;
}

// Only one token is reported, so the scan order is part of the answer: with two victims under
// threat, the first colour in captureScanOrder() and then its lowest token wins.
std::optional<TokenRef> referenceCut(int mover, const std::array<ColourState, kColours>& colours) {
  for (int victim : captureScanOrder(mover))
    for (int t = 1; t <= kTokens; ++t) {
      const int a = colours[idx(victim)].progress[idx(t)];
      if (a < 1 || a > kLastTrackProgress) continue;
      const int square = trackSquare(victim, a);
      if (!onEntry(square) && standsOn(colours[idx(mover)], mover, square))
        return TokenRef{victim, t};
    }
  return std::nullopt;
}

// Positions where tokens crowd the track, so that cuts are common, with some
// tokens in the yard and in the lanes.
std::array<ColourState, kColours> randomPosition(std::mt19937& rng) {
  std::array<ColourState, kColours> colours{};
  std::uniform_int_distribution<int> place(0, 9);
  std::uniform_int_distribution<int> track(1, kLastTrackProgress);
  std::uniform_int_distribution<int> lane(kLastTrackProgress + 1, kHomeProgress);
  std::uniform_int_distribution<int> pending(0, 2);
  std::uniform_int_distribution<int> die(1, 6);
  std::uniform_int_distribution<int> second(1, 3);
  for (ColourState& c : colours) {
    for (int& p : c.progress) {
      // Of ten equally likely draws, 0 gives the yard, 1 a lane step or home, and the other eight
      // a track square.
      const int where = place(rng);
      p = where == 0 ? 0 : where == 1 ? lane(rng) : track(rng);
    }
    c.pending = static_cast<Pending>(pending(rng));
    c.steps = c.pending == Pending::Six ? second(rng) : die(rng);
  }
  return colours;
}

TEST(SquareMasksTest, DecisionMatchesTheSquareBySquareRule) {
  std::mt19937 rng(20261224);
  int cuts = 0;
  for (int n = 0; n < 200000; ++n) {
    const auto colours = randomPosition(rng);
    const int player = n % kColours + 1;
    const ComputerMove got = decideComputerMove(colours, player);
    const ComputerMove want = referenceDecision(colours, player);
    if (want.cutOpponent != 0) ++cuts;
    ASSERT_EQ(got.move, want.move) << n;
    ASSERT_EQ(got.cutOpponent, want.cutOpponent) << n;
    ASSERT_EQ(std::vector<int>(got.raised.begin(), got.raised.end()),
              std::vector<int>(want.raised.begin(), want.raised.end()))
        << n;
  }
  EXPECT_GT(cuts, 10000) << "the positions must exercise the cut search";
}

// Records near the end of a match, where the six's rule refuses tokens: the
// colour's tokens in the yard, at the end of the track, in the lane or home.
std::array<ColourState, kColours> endgamePosition(std::mt19937& rng) {
  std::array<ColourState, kColours> colours = randomPosition(rng);
  std::uniform_int_distribution<int> late(kLastTrackProgress - 12, kHomeProgress);
  std::uniform_int_distribution<int> place(0, 3);
  std::uniform_int_distribution<int> pending(1, 2);
  std::uniform_int_distribution<int> die(1, 5);
  std::uniform_int_distribution<int> second(1, 3);
  for (ColourState& c : colours) {
    // About one token in four is in the yard; the rest lie between 39 and 57, so close to the end
    // that a value often does not fit.
    for (int& p : c.progress) p = place(rng) == 0 ? 0 : late(rng);
    c.pending = static_cast<Pending>(pending(rng));
    c.steps = c.pending == Pending::Six ? second(rng) : die(rng);
  }
  return colours;
}

TEST(SquareMasksTest, DecisionIsOneOfTheLegalMovesAndAsBefore) {
  std::mt19937 rng(611);
  int guards = 0;
  int refusedTokens = 0;  // tokens a six may not move although on the track
  for (int n = 0; n < 200000; ++n) {
    const auto colours = n % 2 == 0 ? randomPosition(rng) : endgamePosition(rng);
    const int player = n % kColours + 1;
    const ColourState& own = colours[idx(player)];
    const ComputerMove got = decideComputerMove(colours, player);
    const MoveList legal = legalMoves(own);
    if (own.pending == Pending::Six)
      for (int p : own.progress)
        if (p >= 1 && p <= kLastTrackProgress && p + own.steps > kLastTrackProgress)
          ++refusedTokens;
    if (!got.move) {
      ++guards;
      ASSERT_TRUE(legal.empty()) << n << ": the guard failed with a legal move";
    } else {
      ASSERT_TRUE(isLegal(own, *got.move)) << n << ": token " << got.move->token;
    }
    const ComputerMove want = referenceDecision(colours, player);
    ASSERT_EQ(got.move, want.move) << n;
    ASSERT_EQ(got.cutOpponent, want.cutOpponent) << n;
  }
  EXPECT_GT(guards, 10000) << "the positions must exercise the guard";
  EXPECT_GT(refusedTokens, 10000) << "the positions must exercise the six's refusals";
}

TEST(SquareMasksTest, CaptureCheckMatchesTheSquareBySquareRule) {
  std::mt19937 rng(1224);
  int found = 0;
  for (int n = 0; n < 200000; ++n) {
    const auto colours = randomPosition(rng);
    const int mover = n % kColours + 1;
    const std::optional<TokenRef> want = referenceCut(mover, colours);
    if (want) ++found;
    // Compares the optionals whole, so positions without a cut must come back empty as well.
    ASSERT_EQ(findCut(mover, colours), want) << n;
  }
  EXPECT_GT(found, 10000) << "the positions must exercise the capture check";
}

TEST(SquareMasksTest, SquareBitsAreTheTrackSquares) {
  for (int player = 0; player <= 5; ++player)
    for (int progress = -1; progress <= 58; ++progress) {
      const int square = trackSquare(player, progress);
      // A place off the track must give an empty mask, not bit 0. Blue at progress 1 is square 9,
      // so bit 9; the 64-bit one is needed because squares run to 52.
      EXPECT_EQ(squareBit(player, progress), square == 0 ? 0 : std::uint64_t{1} << square)
          << player << " " << progress;
    }
}

}  // namespace
}  // namespace crossrace
