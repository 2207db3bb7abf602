#pragma once

// The smallest side of the area a finger's touch takes on a button the
// player needs during play, in the 480 x 800 design's units: 48 pixels of a
// phone's browser 360 pixels wide, where the design is shown at three
// quarters. A button whose picture is smaller keeps its picture and takes
// touches in this square round its centre.

namespace crossrace {

inline constexpr float kSmallestTapSide = 64.0f;

}  // namespace crossrace
