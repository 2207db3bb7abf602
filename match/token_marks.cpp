/*
 * Shows which tokens may be chosen and which touch was refused, using sprites made once and then
 * only moved, shown or hidden. build() has to run first; until then the other methods find null
 * sprites and do nothing. The rings and the cross are independent, so hiding the rings leaves the
 * cross as it is.
 */
#include "match/token_marks.h"

namespace crossrace {

void TokenMarks::build(eng::Node& layer, int z, double scaleX, double scaleY) {
  const auto make = [&](const char* file) {
    auto sprite = eng::Sprite::create(file);
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    sprite->setVisible(false);
    layer.addChild(sprite, z);
    return sprite;
  };
  for (auto& ring : rings_) ring = make("tokenMark.png");
  cross_ = make("tokenRefused.png");
}

// Ring i goes to point i. Points beyond the number of rings are dropped, and an empty list hides
// every ring.
void TokenMarks::show(const std::vector<eng::Point>& points) {
  for (std::size_t i = 0; i < rings_.size(); ++i) {
    if (!rings_[i]) continue;
    const bool shown = i < points.size();
    // Only a change touches the sprite: the marks are asked after every
    // reaction of the match.
    if (shown && rings_[i]->getPosition() != points[i]) rings_[i]->setPosition(points[i]);
    if (rings_[i]->isVisible() != shown) rings_[i]->setVisible(shown);
  }
}

void TokenMarks::refuse(eng::Point point) {
  if (!cross_) return;
  cross_->setPosition(point);
  cross_->setVisible(true);
}

void TokenMarks::clearRefused() {
  if (cross_ && cross_->isVisible()) cross_->setVisible(false);
}

int TokenMarks::shownCount() const {
  int shown = 0;
  for (const auto& ring : rings_)
    if (ring && ring->isVisible()) ++shown;
  return shown;
}

const eng::Sprite* TokenMarks::refusedSign() const {
  return cross_ && cross_->isVisible() ? cross_.get() : nullptr;
}

}  // namespace crossrace
