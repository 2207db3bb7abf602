#include "rules/strong_player.h"

#include <array>
#include <cstdint>

#include "rules/board_geometry.h"
#include "rules/dice.h"
#include "rules/playout.h"

namespace crossrace {

namespace {

double tokenValue(int progress, const StrongSettings& k) {
  if (progress <= 0) return 0.0;
  double v = progress + k.outBonus;
  if (progress > kLastTrackProgress) v += k.laneBonus;
  return v;
}

// The squares one opponent's next turn can land a token on, roll by roll:
// each outcome of its rolls with its chance and the track squares (entry
// squares left out: nobody is cut there) some way of playing it reaches.
struct Reach {
  std::array<std::uint64_t, 8> squares{};
  std::array<double, 8> chance{};
  int count = 0;

  double hit(std::uint64_t square) const {
    double p = 0.0;
    for (int i = 0; i < count; ++i)
      if ((squares[static_cast<std::size_t>(i)] & square) != 0)
        p += chance[static_cast<std::size_t>(i)];
    return p;
  }
};

// Every square a token of `colour` stands on after some legal way of
// playing what `own` has pending, the moves that follow a six's part
// included.
std::uint64_t landings(const MatchState& state, int colour) {
  std::uint64_t out = 0;
  for (const Move& m : legalMoves(state.colour(colour))) {
    MatchState next = state;
    playMove(next, colour, m);
    const MoveList then = legalMoves(next.colour(colour));
    if (then.empty()) {
      out |= squaresOf(colour, next.colour(colour).progress);
      continue;
    }
    for (const Move& m2 : then) {
      MatchState last = next;
      playMove(last, colour, m2);
      out |= squaresOf(colour, last.colour(colour).progress);
    }
  }
  return out & ~kEntrySquareBits;
}

Reach reachOf(const MatchState& state, int colour) {
  Reach reach;
  MatchState s = state;
  ColourState& own = s.colour(colour);
  const Progress progress = own.progress;
  for (const Chance& first : firstRollChances(allInYard(progress))) {
    const bool six = first.value == 6;
    const Chances seconds = secondRollChances();
    for (int i = 0; i < (six ? seconds.count : 1); ++i) {
      const Chance second = six ? seconds.outcomes[static_cast<std::size_t>(i)] : Chance{0, 1.0};
      own.progress = progress;
      own.pending = Pending::None;
      if (settleRolls(own, first.value, second.value).empty()) continue;
      const std::size_t at = static_cast<std::size_t>(reach.count++);
      reach.squares[at] = landings(s, colour);
      reach.chance[at] = first.probability * second.probability;
    }
  }
  return reach;
}

struct Judge {
  const MatchState& root;
  int player;
  const StrongSettings& k;
  std::array<Reach, kColours> reach{};
  std::array<bool, kColours> known{};

  bool opponent(const MatchState& s, int colour) const {
    return colour != player && plays(s.numPlayers, colour) && !s.colour(colour).done;
  }

  // An opponent's reach, worked out once for its record at the root and
  // again only where a move cut one of its tokens.
  Reach reachFor(const MatchState& s, int colour) {
    const std::size_t i = idx(colour);
    if (s.colour(colour).progress != root.colour(colour).progress) return reachOf(s, colour);
    if (!known[i]) {
      reach[i] = reachOf(root, colour);
      known[i] = true;
    }
    return reach[i];
  }

  double value(const MatchState& s) {
    const ColourState& own = s.colour(player);
    double mine = 0.0;
    for (int p : own.progress) mine += tokenValue(p, k);
    if (k.depth >= 1) {
      std::array<Reach, kColours> near{};
      std::array<bool, kColours> threat{};
      for (int o = Blue; o <= Red; ++o)
        if (opponent(s, o)) {
          near[idx(o)] = reachFor(s, o);
          threat[idx(o)] = true;
        }
      for (int p : own.progress) {
        const std::uint64_t square = squareBit(player, p) & ~kEntrySquareBits;
        if (square == 0) continue;
        double safe = 1.0;
        for (int o = Blue; o <= Red; ++o)
          if (threat[idx(o)]) safe *= 1.0 - near[idx(o)].hit(square);
        mine -= (1.0 - safe) * tokenValue(p, k);
      }
    }
    // Depth 2: what the colour's own next roll can cut counts against the
    // opponents in turn.
    Reach own2;
    if (k.depth >= 2) own2 = reachOf(s, player);
    double theirs = 0.0;
    int opponents = 0;
    for (int o = Blue; o <= Red; ++o) {
      if (!opponent(s, o)) continue;
      ++opponents;
      for (int p : s.colour(o).progress) {
        double v = tokenValue(p, k);
        if (k.depth >= 2) v *= 1.0 - own2.hit(squareBit(o, p) & ~kEntrySquareBits);
        theirs += v;
      }
    }
    if (opponents > 0) mine -= k.opponentWeight * theirs / opponents;
    return mine;
  }

  // The best the colour can do from `s`, where it has something pending:
  // the best of its moves, each followed by the best of what it then has.
  double best(const MatchState& s, Move* chosen) {
    const MoveList legal = legalMoves(s.colour(player));
    double top = 0.0;
    bool any = false;
    for (const Move& m : legal) {
      MatchState next = s;
      playMove(next, player, m);
      double v = 0.0;
      if (!legalMoves(next.colour(player)).empty()) {
        v = best(next, nullptr);
      } else {
        endTurn(next, Mode::PassAndPlay, player, true);
        v = value(next);
      }
      if (!any || v > top) {
        top = v;
        any = true;
        if (chosen) *chosen = m;
      }
    }
    return top;
  }
};

}  // namespace

double strongValue(const MatchState& state, int player, const StrongSettings& settings) {
  Judge judge{state, player, settings};
  return judge.value(state);
}

std::optional<Move> strongMove(const MatchState& state, int player,
                               const StrongSettings& settings) {
  if (!validPlayer(player)) return std::nullopt;
  const MoveList legal = legalMoves(state.colour(player));
  if (legal.empty()) return std::nullopt;
  if (legal.count == 1) return legal.moves[0];
  Judge judge{state, player, settings};
  Move chosen = legal.moves[0];
  judge.best(state, &chosen);
  return chosen;
}

}  // namespace crossrace
