// Decimal text of floats: the standard library's path and the C library's
// path that builds without floating-point to_chars/from_chars take must agree
// with each other and with what the saved files have always held.

#include "app/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace crossrace {
namespace {

// The bits of a float, and a float from bits (std::bit_cast is missing from
// some standard libraries the suite builds with).
std::uint32_t bitsOf(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float fromBits(std::uint32_t u) {
  float f = 0.0f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

using Parse = bool (*)(std::string_view, float&);
using Format = void (*)(std::string&, double, int);

struct Path {
  const char* name;
  Parse parse;
  Format format;
};

const Path kPaths[] = {
    {"standard", parseFiniteFloat, appendFixed},
    {"portable", portable::parseFiniteFloat, portable::appendFixed},
};

TEST(DecimalText, TokensAcceptedByEveryPath) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {"0", 0.0f},
      {"-0", -0.0f},
      {"71.000000", 71.0f},
      {"245.5", 245.5f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"-.25", -0.25f},
      {"7.15e1", 71.5f},
      {"1E2", 100.0f},
      {"2e-1", 0.2f},
      {"1e+3", 1000.0f},
      {"0.1", 0.1f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1e-40", 1e-40f},  // subnormal, still a float
      {"1.4e-45", std::numeric_limits<float>::denorm_min()},
      {"0e999", 0.0f},  // a written zero is no underflow
      {"000123.4500", 123.45f},
  };
  for (const Path& path : kPaths) {
    for (const Case& c : cases) {
      float value = 12345.0f;
      ASSERT_TRUE(path.parse(c.text, value)) << path.name << ": " << c.text;
      EXPECT_EQ(bitsOf(value), bitsOf(c.value)) << path.name << ": " << c.text;
    }
  }
}

TEST(DecimalText, TokensRefusedByEveryPath) {
  const char* cases[] = {
      "",      "-",     ".",    "-.",   "+1",    "e5",           "1e",    "1e+",    "1.5e-", "1..2",
      "1.2.3", "0x1p3", "0x10", "inf",  "-inf",  "infinity",     "nan",   "nan(1)", "1,5",   "1 ",
      " 1",    "1f",    "--1",  "1e39", "-1e39", "3.4028236e38", "1e-50", "7e-46",  "12a",
  };
  for (const Path& path : kPaths) {
    for (const char* text : cases) {
      float value = 12345.0f;
      EXPECT_FALSE(path.parse(text, value)) << path.name << ": '" << text << "'";
      EXPECT_EQ(value, 12345.0f) << path.name << ": '" << text << "' changed the output";
    }
  }
}

TEST(DecimalText, FixedTextAsTheFilesHoldIt) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {71.0f, 6, "71.000000"},
      {-3.5f, 6, "-3.500000"},
      {0.1f, 6, "0.100000"},
      {0.1f, 9, "0.100000001"},
      {1e-7f, 6, "0.000000"},
      {-1e-7f, 6, "-0.000000"},
      {0.0000005, 6, "0.000000"},  // ties of the exact binary value round as printf does
      {2.5, 0, "2"},
      {1.25, 1, "1.2"},
      {16777217.0f, 6, "16777216.000000"},
      {1.0e10, 6, "10000000000.000000"},
  };
  for (const Path& path : kPaths) {
    for (const Case& c : cases) {
      std::string out = "x";
      path.format(out, c.value, c.decimals);
      EXPECT_EQ(out, std::string("x") + c.text) << path.name << ": " << c.value;
    }
  }
}

// Every float the files can hold, drawn at random over its bit patterns:
// both paths print the same text, and both read it back to the same float.
TEST(DecimalText, BothPathsAgreeOnRandomFloats) {
  std::mt19937 bits(20261224);
  for (int i = 0; i < 20000; ++i) {
    float f = fromBits(static_cast<std::uint32_t>(bits()));
    if (!std::isfinite(f)) continue;
    if (i % 2 == 0) f = std::fmod(f, 5000.0f);  // the positions a window really has
    std::string standard;
    std::string portableText;
    appendFixed(standard, f, 6);
    portable::appendFixed(portableText, f, 6);
    ASSERT_EQ(standard, portableText) << "float bits " << bitsOf(f);
    float a = 0.0f;
    float b = 0.0f;
    const bool readA = parseFiniteFloat(standard, a);
    const bool readB = portable::parseFiniteFloat(standard, b);
    ASSERT_EQ(readA, readB) << standard;
    if (readA) {
      ASSERT_EQ(bitsOf(a), bitsOf(b)) << standard;
    }
  }
}

}  // namespace
}  // namespace crossrace
