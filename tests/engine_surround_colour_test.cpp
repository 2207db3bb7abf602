// The colour the bars around a fitted picture take: the mean of the
// picture's border pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/surround_colour.h"

namespace {

using eng::Colour;

struct Px {
  std::uint8_t r, g, b, a;
};

// Paints row by row from the top, four bytes a pixel without padding, so pixel (x, y) starts at
// byte 4 * (y * w + x).
std::vector<std::uint8_t> picture(int w, int h, const std::function<Px(int x, int y)>& at) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Px p = at(x, y);
      rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    }
  }
  return rgba;
}

// Writes the channels as numbers for the failure message.
std::string text(Colour c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Each row paints its picture through a function of x and y and gives the mean worked out by hand.
// The wanted alpha is 255 in every row.
TEST(SurroundColour, IsTheMeanOfTheBorderPixelsOpaque) {
  const Px white{255, 255, 255, 255};
  const struct {
    const char* what;
    int w, h;
    std::function<Px(int, int)> at;
    Colour want;
  } cases[] = {
      {"uniform",
       5,
       3,
       [](int, int) {
         return Px{10, 20, 30, 255};
       },
       {10, 20, 30, 255}},
      // Left half black, right half orange: six border pixels each.
      {"two-tone border",
       4,
       4,
       [](int x, int) {
         // Twelve border pixels in a 4x4 picture: 6 * 200 / 12 = 100, and likewise 50 and 25.
         return x < 2 ? Px{0, 0, 0, 255} : Px{200, 100, 50, 255};
       },
       {100, 50, 25, 255}},
      {"one pixel, its alpha ignored",
       1,
       1,
       [](int, int) {
         // The pixel is fully transparent, yet its colour must count in full and come back opaque.
         return Px{7, 8, 9, 0};
       },
       {7, 8, 9, 255}},
      {"centre unlike its border",
       5,
       5,
       [&](int x, int y) {
         // Sixteen border pixels share one colour; any of the nine white ones inside would pull
         // the mean up.
         return x == 0 || y == 0 || x == 4 || y == 4 ? Px{50, 60, 70, 255} : white;
       },
       {50, 60, 70, 255}},
      // Four corners of 90 among eight border pixels: 45, not the 60 a
      // picture counting its corners twice would give.
      {"corners counted once",
       3,
       3,
       [](int x, int y) {
         // 4 * 90 / 8 = 45, where corners counted twice would give 8 * 90 / 12 = 60. The red
         // centre shows up in the red channel if it is counted.
         const bool corner = (x == 0 || x == 2) && (y == 0 || y == 2);
         return corner             ? Px{90, 90, 90, 255}
                : x == 1 && y == 1 ? Px{255, 0, 0, 255}
                                   : Px{0, 0, 0, 255};
       },
       {45, 45, 45, 255}},
      {"one row",
       5,
       1,
       [](int x, int) {
         // Every pixel is border here, and each must weigh the same: 250 / 5 = 50 and 5 / 5 = 1.
         return x == 4 ? Px{250, 0, 5, 255} : Px{0, 0, 0, 255};
       },
       {50, 0, 1, 255}},
      {"one column",
       1,
       4,
       [](int, int y) {
         // The same for a single column: 120 / 4 = 30.
         return y == 0 ? Px{0, 120, 0, 255} : Px{0, 0, 0, 255};
       },
       {0, 30, 0, 255}},
      // 0.5 rounds up, 1/3 down.
      {"rounded to the nearest step",
       3,
       1,
       [](int x, int) {
         // Red is 3 / 3 = 1 exactly; green and blue are 1 / 3 each and go to 0.
         return x == 0 ? Px{3, 1, 0, 255} : x == 1 ? Px{0, 0, 1, 255} : Px{0, 0, 0, 255};
       },
       {1, 0, 0, 255}},
      {"half up",
       2,
       1,
       [](int x, int) {
         // Red is 0 and then 1, a mean of 0.5 that must become 1.
         return Px{static_cast<std::uint8_t>(x), 0, 0, 255};
       },
       {1, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> rgba = picture(c.w, c.h, c.at);
    const Colour got = eng::surroundColour(rgba, c.w, c.h);
    EXPECT_EQ(got, c.want) << c.what << ": " << text(got) << " wanted " << text(c.want);
  }
}

TEST(SurroundColour, APictureWithoutPixelsOrWithAWrongBufferGivesBlack) {
  const Colour black{0, 0, 0, 255};
  // Sixteen bytes, the right length for 2x2 only: 3x2 needs 24 and 1x2 needs 8.
  const std::vector<std::uint8_t> grey(2 * 2 * 4, 128);
  EXPECT_EQ(eng::surroundColour({}, 0, 0), black);
  EXPECT_EQ(eng::surroundColour(grey, 0, 2), black);
  EXPECT_EQ(eng::surroundColour(grey, 2, -2), black);
  EXPECT_EQ(eng::surroundColour(grey, 3, 2), black) << "a buffer too short";
  EXPECT_EQ(eng::surroundColour(grey, 1, 2), black) << "a buffer too long";
  // The same buffer with its true size gives its grey, so the black above comes from the sizes and
  // not from the bytes.
  EXPECT_EQ(eng::surroundColour(grey, 2, 2), (Colour{128, 128, 128, 255}));
}

}  // namespace
