/*
 * Draws random values from an inner source and pairs each with a purpose for the sink. A drawer
 * announces its purpose and then draws; next() spends that announcement, so a following draw that
 * nobody announces falls back to the standing label.
 */
#include "tools/sim/labelled_random.h"

namespace crossrace::sim {

const char* purposeText(DrawPurpose purpose) {
  switch (purpose) {
    case DrawPurpose::TitleDie:
      return "title die";
    case DrawPurpose::Tumble:
      return "tumble";
    case DrawPurpose::FirstRollYardRule:
      return "first roll: yard rule (mod 10)";
    case DrawPurpose::FirstRollFace:
      return "first roll: face (mod 6)";
    case DrawPurpose::SecondRoll:
      return "second roll";
    case DrawPurpose::Unknown:
      break;
  }
  return "unknown";
}

LabelledRandom::LabelledRandom(std::unique_ptr<eng::RandomSource> source)
    : source_(std::move(source)) {}

std::uint32_t LabelledRandom::next() {
  const std::uint32_t value = source_->next();
  const DrawPurpose purpose = announced_ != DrawPurpose::Unknown ? announced_ : standing_;
  // Cleared before the sink is called, so a label announced from inside the sink is kept for the
  // next draw.
  announced_ = DrawPurpose::Unknown;
  ++drawn_;
  if (sink_) sink_(value, purpose);
  return value;
}

DrawPurpose drawPurpose(RandomPurpose purpose) {
  switch (purpose) {
    case RandomPurpose::Tumble:
      return DrawPurpose::Tumble;
    case RandomPurpose::FirstRollYardRule:
      return DrawPurpose::FirstRollYardRule;
    case RandomPurpose::FirstRollFace:
      return DrawPurpose::FirstRollFace;
    case RandomPurpose::SecondRoll:
      return DrawPurpose::SecondRoll;
  }
  return DrawPurpose::Unknown;
}

}  // namespace crossrace::sim
