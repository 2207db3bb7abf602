// Whole matches per second through the real match screens on the headless
// backend, as crossrace-sim plays them: the game started through the host
// entry, humans acting through the roll button and token touches, the virtual
// clock jumping from event to event. Each iteration is one whole match with
// its own derived seeds; no transcript is written.

#include <benchmark/benchmark.h>

#include "tools/sim/match_runner.h"

namespace {

using crossrace::Mode;
using crossrace::sim::MatchResult;
using crossrace::sim::MatchSetup;
using crossrace::sim::Policy;
using crossrace::sim::Simulator;

void wholeMatches(benchmark::State& state, Mode mode, Policy policy) {
  const int players = static_cast<int>(state.range(0));
  constexpr std::uint64_t kSeed = 1;
  Simulator simulator({.startSeed = kSeed});
  long long index = 0;
  long long rolls = 0;
  long long events = 0;
  for (auto _ : state) {
    const MatchSetup setup{.index = index,
                           .mode = mode,
                           .players = players,
                           .policy = policy,
                           .gameSeed = crossrace::sim::matchSeed(kSeed, index),
                           .policySeed = crossrace::sim::policySeed(kSeed, index)};
    const MatchResult result = simulator.play(setup);
    if (!result.ok) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    rolls += result.rolls;
    events += result.events;
    ++index;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["matches/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["rolls/match"] = n > 0 ? static_cast<double>(rolls) / n : 0.0;
  state.counters["events/match"] = n > 0 ? static_cast<double>(events) / n : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(wholeMatches, ai_computer, Mode::Computer, Policy::Computer)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeMatches, pass_computer, Mode::PassAndPlay, Policy::Computer)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeMatches, pass_random, Mode::PassAndPlay, Policy::Random)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
