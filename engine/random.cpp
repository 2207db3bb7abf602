#include "engine/random.h"

namespace eng {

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
  ++drawn_;
  if (values_.empty()) return fallback_.next();
  std::uint32_t value = values_.front();
  values_.pop_front();
  return value;
}

}  // namespace eng
