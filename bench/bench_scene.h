#pragma once

// The busy scene the frame benchmark draws: a match in progress, laid out
// for the 480 x 800 design surface and scaled to the real one the way the
// game scales its nodes.

#include <filesystem>
#include <string>
#include <vector>

namespace crossrace::bench {

struct Placed {
  std::string file;  // picture, or empty for a text line
  std::string text;
  float x = 0, y = 0;  // centre, design units (origin bottom left)
};

struct BusyScene {
  std::vector<Placed> background;  // the full-screen picture, then the board
  std::vector<Placed> tokens;      // 16, the first one moves
  Placed die;                      // runs a frame animation
  std::vector<Placed> buttons;     // 10, with a pressed picture each
  std::vector<std::string> pressed;
  std::vector<Placed> labels;  // 2 status lines
  std::vector<std::string> dieFrames;
  float labelPoints = 22;
};

const BusyScene& busyScene();

// Where the moving token is after `seconds` (it goes to and fro along the
// board's bottom row), in design units.
void movingToken(double seconds, float* x, float* y);
// How long each die picture shows.
constexpr double kDieFrameSeconds = 1.0 / 30.0;

// Builds the busy scene for a w x h surface on the engine that exists, with
// its moving token and tumbling die under way, and runs it.
void runBusyScene(int w, int h);

// A folder holding every picture the scene needs: the game's assets when
// they are all there, otherwise placeholders of the same sizes made once in
// a temporary folder.
std::filesystem::path pictureFolder(const std::filesystem::path& assets);

}  // namespace crossrace::bench
