#pragma once

// The engine's random source as the simulator runs it: every value comes from
// an inner source that can be swapped between matches (a seeded generator, or
// the values of a transcript when a match is replayed), and each value can be
// reported together with what it was drawn for.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/random.h"
#include "rules/turn_chain.h"

namespace crossrace::sim {

enum class DrawPurpose {
  Unknown,  // nobody said what the value is for
  TitleDie,
  Tumble,
  FirstRollYardRule,
  FirstRollFace,
  SecondRoll,
};

// The label a transcript shows, e.g. "first roll: face (mod 6)".
const char* purposeText(DrawPurpose purpose);
// The label of a draw the match announces.
DrawPurpose drawPurpose(RandomPurpose purpose);

class LabelledRandom : public eng::RandomSource {
 public:
  using Sink = std::function<void(std::uint32_t value, DrawPurpose purpose)>;

  explicit LabelledRandom(std::unique_ptr<eng::RandomSource> source);

  void setSource(std::unique_ptr<eng::RandomSource> source) { source_ = std::move(source); }
  eng::RandomSource& source() { return *source_; }
  // Told by the drawer just before a draw; holds for that one draw.
  void announce(DrawPurpose purpose) { announced_ = purpose; }
  // The label of draws nobody announces (the title screen's die while the
  // game starts, Unknown otherwise).
  void setStanding(DrawPurpose purpose) { standing_ = purpose; }
  void setSink(Sink sink) { sink_ = std::move(sink); }
  std::uint64_t drawn() const { return drawn_; }

  std::uint32_t next() override;
  // The next value for a drawer in a run that records nothing: the same
  // value and count as next(), with no label and the sink not told.
  std::uint32_t nextUnheard() {
    ++drawn_;
    return source_->next();
  }

 private:
  std::unique_ptr<eng::RandomSource> source_;
  Sink sink_;
  DrawPurpose announced_ = DrawPurpose::Unknown;
  DrawPurpose standing_ = DrawPurpose::Unknown;
  std::uint64_t drawn_ = 0;
};

}  // namespace crossrace::sim
