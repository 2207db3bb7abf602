#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace eng {

// The one source of uniform unsigned 32-bit random numbers. Game code draws
// every random value through it, so a fixed seed replays a match exactly and
// a test can script the exact values drawn.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual std::uint32_t next() = 0;
};

// A seeded generator; the default one is seeded from the operating system.
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed);
  static std::uint64_t osSeed();
  std::uint32_t next() override;

 private:
  std::mt19937 engine_;
};

// Hands out the scripted values first, in order, then falls back to a seeded
// generator so a test that scripts only the interesting draws still runs.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<std::uint32_t> values = {}, std::uint64_t fallbackSeed = 1);
  void push(std::uint32_t value) { values_.push_back(value); }
  void push(std::initializer_list<std::uint32_t> values);
  std::size_t pending() const { return values_.size(); }
  std::size_t drawn() const { return drawn_; }
  std::uint32_t next() override;

 private:
  std::deque<std::uint32_t> values_;
  SeededRandom fallback_;
  std::size_t drawn_ = 0;
};

// Seeded draws for tests and tools whose recordings must be the same on
// every platform. The standard's engines give the same numbers everywhere,
// but its distributions are free to turn them into values differently from
// one library to the next; these turn them the same way everywhere.
class PortableDraws {
 public:
  explicit PortableDraws(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t next() { return engine_(); }
  // A whole number in lo..hi (both included, lo <= hi), without bias.
  int between(int lo, int hi);
  // An index below n (n > 0), without bias.
  std::size_t below(std::size_t n);
  // A number in [0, 1) with 53 random bits.
  double unit();
  // A number in [lo, hi).
  double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
  // True with probability p.
  bool chance(double p) { return unit() < p; }

 private:
  std::uint64_t belowWide(std::uint64_t n);
  std::mt19937_64 engine_;
};

}  // namespace eng
