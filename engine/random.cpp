/*
 * Turns Mersenne Twister output into three kinds of draws: seeded 32-bit numbers, scripted numbers
 * that run out into a seeded generator, and unbiased ranges and fractions built on a 64-bit
 * engine.
 */
#include "engine/random.h"

#include <limits>

namespace eng {

// Folds the high half into the low one, so seeds that differ only above bit 31 still differ; a
// seed below 2^32 is unchanged.
SeededRandom::SeededRandom(std::uint64_t seed)
    : engine_(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))) {}

std::uint64_t SeededRandom::osSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) | device();
}

std::uint32_t SeededRandom::next() {
  return static_cast<std::uint32_t>(engine_());
}

ScriptedRandom::ScriptedRandom(std::vector<std::uint32_t> values, std::uint64_t fallbackSeed)
    : values_(values.begin(), values.end()), fallback_(fallbackSeed) {}

void ScriptedRandom::push(std::initializer_list<std::uint32_t> values) {
  values_.insert(values_.end(), values.begin(), values.end());
}

std::uint32_t ScriptedRandom::next() {
  // Counts fallback draws as well as scripted ones.
  ++drawn_;
  if (values_.empty()) return fallback_.next();
  std::uint32_t value = values_.front();
  values_.pop_front();
  return value;
}

// Rejection of the top, incomplete stretch of the 64-bit range keeps every
// value equally likely; it is taken at most once in 2^63 draws for any n up
// to 2^63.
std::uint64_t PortableDraws::belowWide(std::uint64_t n) {
  // The largest multiple of n in range, so each remainder is equally frequent below it; n of 0
  // would divide by zero.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
  std::uint64_t x = engine_();
  while (x >= limit) x = engine_();
  return x % n;
}

int PortableDraws::between(int lo, int hi) {
  // Widened before subtracting, since hi - lo can overflow int; between(1, 6) gives span 6, then
  // 0..5 plus 1.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  return static_cast<int>(static_cast<std::int64_t>(lo) +
                          static_cast<std::int64_t>(belowWide(span)));
}

std::size_t PortableDraws::below(std::size_t n) {
  return static_cast<std::size_t>(belowWide(n));
}

double PortableDraws::unit() {
  // Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace eng
