#pragma once

// A match played in an online room. The room is the authority: it draws
// every die and takes every input. A device sends only what its own player
// did (a roll, a token chosen) and plays every input, its own and the other
// devices', as the room's step for it arrives, with the values the room drew
// for it, once the match on its own screen has come to ask for that input.
// So every device shows the same match, stage by stage, with its own
// timings, animations, sounds and texts.

#include <cstdint>
#include <vector>

namespace crossrace {

// One input the room played, with every value the rules drew for it in the
// order they drew them.
struct RoomStep {
  bool roll = false;  // a roll; otherwise the choice of `token`
  int player = 0;
  int token = 0;
  std::vector<std::uint32_t> values;
  // The room played it before this device heard of it (a device that comes
  // back into a match is handed every step so far): the screen shows it at
  // once, with no animation, sound or wait, and every step before it too.
  bool past = false;
};

// Where this device's own inputs go.
class RoomLink {
 public:
  virtual ~RoomLink() = default;
  // The player of `player` (this device's colour) rolled, or chose `token`.
  virtual void send(int player, bool roll, int token) = 0;
  // This device's player leaves the room: the screen goes back to the title.
  virtual void leave() = 0;
};

}  // namespace crossrace
