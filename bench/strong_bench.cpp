// The computer's strength and cost on the legal-move core alone, no chain,
// no engine:
//   crossrace_strong_bench playouts [matches]
//     whole four-colour computer matches played out on the core, every colour
//     by the Classic rule: matches per second of process CPU time;
//   crossrace_strong_bench wins <players> <matches> [depth] [opponentWeight]
//     a Strong Blue against Classic computers: Blue's wins (first to finish)
//     with the 95 % Wilson interval, and the same matches' seeds with a
//     Classic Blue beside it;
//   crossrace_strong_bench times <matches> [repeat]
//     the time of every decision of a Strong Blue with two or more moves to
//     choose from: median, 99th percentile and the slowest, one core; each
//     decision made `repeat` times over and its time divided, for a clock
//     as coarse as a browser's.
// Each match's rolls come from its own SplitMix64 stream of the match index.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "rules/computer_player.h"
#include "rules/playout.h"
#include "rules/strong_player.h"

namespace {

using namespace crossrace;

struct SplitMix {
  std::uint64_t state;
  std::uint32_t operator()() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  }
};

Move classic(const MatchState& s, int player, const MoveList& legal) {
  const ComputerMove m = decideComputerMove(s.colours, player);
  return m.move ? *m.move : legal.moves[0];
}

MatchState newMatch(int players) {
  MatchState s;
  s.numPlayers = players;
  s.currentPlayer = Blue;
  return s;
}

double cpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

template <class Choose>
void playoutRow(const char* who, long long matches, Choose&& choose) {
  long long turns = 0;
  const double start = cpuSeconds();
  for (long long i = 0; i < matches; ++i) {
    MatchState s = newMatch(4);
    SplitMix draw{static_cast<std::uint64_t>(i)};
    turns += playOut(s, Mode::Computer, draw, [&](const MatchState& st, int p, const MoveList& l) {
      return choose(st, p, l, draw);
    });
  }
  const double seconds = cpuSeconds() - start;
  std::printf(
      "core playouts, %s, 4 colours: %lld matches in %.3f s CPU: %.0f matches/s, "
      "%.1f turns/match\n",
      who, matches, seconds, static_cast<double>(matches) / seconds,
      static_cast<double>(turns) / static_cast<double>(matches));
}

// Whole matches with every colour moved by the Classic rule, and with every
// colour moving a token drawn from its legal moves (the usual playout of a
// search; the draw comes from the match's own stream).
int playouts(long long matches) {
  playoutRow(
      "Classic everywhere", matches,
      [](const MatchState& s, int p, const MoveList& l, SplitMix&) { return classic(s, p, l); });
  playoutRow(
      "a drawn legal move everywhere", matches,
      [](const MatchState&, int, const MoveList& l, SplitMix& draw) {
        return l.moves[static_cast<std::size_t>(draw() % static_cast<std::uint32_t>(l.count))];
      });
  return 0;
}

// Wilson's 95 % interval of `wins` in `n`.
void interval(const char* who, long long wins, long long n) {
  const double z = 1.959963984540054;
  const double p = static_cast<double>(wins) / static_cast<double>(n);
  const double d = 1.0 + z * z / static_cast<double>(n);
  const double centre = (p + z * z / (2.0 * static_cast<double>(n))) / d;
  const double half = z *
                      std::sqrt(p * (1.0 - p) / static_cast<double>(n) +
                                z * z / (4.0 * static_cast<double>(n) * static_cast<double>(n))) /
                      d;
  std::printf("%s: %lld of %lld = %.2f %% (95 %%: %.2f .. %.2f %%)\n", who, wins, n, 100.0 * p,
              100.0 * (centre - half), 100.0 * (centre + half));
}

template <class BlueChoice>
long long blueWins(int players, long long matches, BlueChoice&& blue) {
  long long wins = 0;
  for (long long i = 0; i < matches; ++i) {
    MatchState s = newMatch(players);
    SplitMix draw{static_cast<std::uint64_t>(i) * 7919u + 1u};
    playOut(s, Mode::Computer, draw, [&](const MatchState& st, int player, const MoveList& legal) {
      return player == Blue ? blue(st, player, legal) : classic(st, player, legal);
    });
    wins += s.colour(Blue).done && s.finished == 1;
  }
  return wins;
}

int wins(int players, long long matches, const StrongSettings& k) {
  const long long strong =
      blueWins(players, matches,
               [&k](const MatchState& s, int p, const MoveList&) { return *strongMove(s, p, k); });
  const long long base = blueWins(players, matches, classic);
  std::printf("%d players, depth %d, opponent weight %.2f, out %.1f, lane %.1f\n", players, k.depth,
              k.opponentWeight, k.outBonus, k.laneBonus);
  interval("Strong Blue", strong, matches);
  interval("Classic Blue", base, matches);
  return 0;
}

int times(long long matches, int repeat) {
  std::vector<double> us;
  for (long long i = 0; i < matches; ++i) {
    MatchState s = newMatch(4);
    SplitMix draw{static_cast<std::uint64_t>(i)};
    playOut(s, Mode::Computer, draw, [&](const MatchState& st, int player, const MoveList& legal) {
      if (player != Blue) return classic(st, player, legal);
      const auto start = std::chrono::steady_clock::now();
      Move m = *strongMove(st, player);
      for (int r = 1; r < repeat && legal.count > 1; ++r) m = *strongMove(st, player);
      const auto end = std::chrono::steady_clock::now();
      if (legal.count > 1)
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count() / repeat);
      return m;
    });
  }
  std::sort(us.begin(), us.end());
  const auto at = [&us](double q) {
    return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))];
  };
  std::printf("Strong decisions with a choice: %zu; median %.1f us, p99 %.1f us, slowest %.1f us\n",
              us.size(), at(0.5), at(0.99), us.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const auto arg = [&](int i, double fallback) { return argc > i ? std::atof(argv[i]) : fallback; };
  if (what == "playouts") return playouts(static_cast<long long>(arg(2, 100000)));
  if (what == "wins") {
    StrongSettings k;
    k.depth = static_cast<int>(arg(4, k.depth));
    k.opponentWeight = arg(5, k.opponentWeight);
    k.outBonus = arg(6, k.outBonus);
    k.laneBonus = arg(7, k.laneBonus);
    return wins(static_cast<int>(arg(2, 4)), static_cast<long long>(arg(3, 20000)), k);
  }
  if (what == "times")
    return times(static_cast<long long>(arg(2, 2000)), std::max(1, static_cast<int>(arg(3, 1))));
  std::fprintf(stderr,
               "usage: crossrace_strong_bench playouts [matches] | wins <players> <matches> "
               "[depth] [weight] [out] [lane] | times <matches> [repeat]\n");
  return 2;
}
