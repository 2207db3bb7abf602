// The store's empty match and the exact text of its three files.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/game_store.h"
#include "rules/board_geometry.h"
#include "rules/yard_slots.h"

namespace crossrace {
namespace {

constexpr WindowSize kDesign{480.0f, 800.0f};

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Every field differs from its neighbours, so a value written in the wrong
// place shows up: colour c token t scores 10 (c + 1) + t + 1, and so stands
// on a square of its own.
MatchState distinctMatch() {
  MatchState m;
  m.numPlayers = 4;
  m.currentPlayer = 3;
  m.finished = 2;
  m.isGameOver = true;
  for (std::size_t c = 0; c < 4; ++c) {
    ColourState& colour = m.colours[c];
    colour.done = c % 2 == 0;  // Blue and Green
    for (std::size_t t = 0; t < 4; ++t) {
      colour.progress[t] = static_cast<int32_t>(10 * (c + 1) + t + 1);
    }
  }
  return m;
}

// --- yard slots and the empty match ---------------------------------------

// A yard slot as the store writes it.
BoardPoint drawnSlot(int player, int token, float w, float h) {
  return yardSlot(player, token, w, h);
}

// A coordinate as "%f" writes it.
std::string sixDecimals(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
  return text;
}

// Line of the x of token t (1..4) of a colour in a match text, 1-based;
// y is on the next line. The points follow `first` lines of values.
std::size_t pointLine(int player, int token, std::size_t first) {
  return first + 1 + 8 * static_cast<std::size_t>(player - 1) +
         2 * static_cast<std::size_t>(token - 1);
}

struct SlotCase {
  int player;
  int token;
  BoardPoint expected;
};

// The empty match stands on the board's own yard slots.
TEST(StoreYardSlot, DesignSizeTable) {
  const SlotCase cases[] = {
      {1, 1, {71, 245}},  {1, 2, {120, 245}}, {1, 3, {71, 294}},  {1, 4, {120, 294}},
      {2, 1, {407, 245}}, {2, 2, {358, 245}}, {2, 3, {407, 294}}, {2, 4, {358, 294}},
      {3, 1, {407, 580}}, {3, 2, {358, 580}}, {3, 3, {407, 531}}, {3, 4, {358, 531}},
      {4, 1, {71, 580}},  {4, 2, {120, 580}}, {4, 3, {71, 531}},  {4, 4, {120, 531}},
  };
  for (const SlotCase& c : cases) {
    EXPECT_EQ(yardSlot(c.player, c.token, 480.0f, 800.0f), c.expected)
        << "player " << c.player << " token " << c.token;
  }
}

// At 720 by 1280 several fractions land between floats; the product must be
// formed in double and rounded once. A float product lands on the neighbouring
// float (0x1.a9fffep+6 instead of 106.5, 0x1.d66668p+8 instead of 0x1.d66666p+8).
TEST(StoreYardSlot, RoundsDoubleProductsOnce) {
  const SlotCase cases[] = {
      {1, 1, {0x1.aap+6f, 0x1.88p+8f}},       // 106.5, 392
      {1, 4, {0x1.68p+7f, 0x1.d66666p+8f}},   // 180, 470.4
      {2, 2, {0x1.0c8p+9f, 0x1.88p+8f}},      // 537, 392
      {3, 3, {0x1.314p+9f, 0x1.a8ccccp+9f}},  // 610.5, 849.6
      {4, 2, {0x1.68p+7f, 0x1.dp+9f}},        // 180, 928
  };
  for (const SlotCase& c : cases) {
    EXPECT_EQ(yardSlot(c.player, c.token, 720.0f, 1280.0f), c.expected)
        << "player " << c.player << " token " << c.token;
  }
}

TEST(StoreYardSlot, OutOfRangeNumbersHaveNoSlot) {
  EXPECT_EQ(yardSlot(1, 0, 480, 800), BoardPoint{});
  EXPECT_EQ(yardSlot(1, 9, 480, 800), BoardPoint{});
  EXPECT_EQ(yardSlot(0, 1, 480, 800), BoardPoint{});
}

TEST(StoreEmptyMatch, ResetClearsEverythingButThePlayerCount) {
  MatchState m = distinctMatch();
  m.diceValue = 4;
  m.colours[1].pending = Pending::Six;
  resetToEmptyMatch(m);
  EXPECT_EQ(m.numPlayers, 4);
  EXPECT_EQ(m.currentPlayer, 1);
  EXPECT_EQ(m.finished, 0);
  EXPECT_FALSE(m.isGameOver);
  for (int p = 1; p <= 4; ++p) {
    const ColourState& colour = m.colours[static_cast<std::size_t>(p - 1)];
    EXPECT_FALSE(colour.done) << "player " << p;
    for (int t = 1; t <= 4; ++t) {
      const auto i = static_cast<std::size_t>(t - 1);
      EXPECT_EQ(colour.progress[i], 0) << "player " << p << " token " << t;
    }
  }
  EXPECT_EQ(m.diceValue, 0);
  EXPECT_EQ(m.colours[1].pending, Pending::None);
}

TEST(StoreEmptyMatch, StartupStoreHoldsTheDefaults) {
  const GameStore s = startupStore({720.0f, 1280.0f});
  EXPECT_EQ(s.settings.currentBoard, 6);
  EXPECT_TRUE(s.settings.vibrateOption);
  EXPECT_FALSE(s.settings.pianoMusic);
  EXPECT_TRUE(s.settings.diceRollSound);
  EXPECT_TRUE(s.settings.tokenMoveSound);
  EXPECT_TRUE(s.settings.tokenCutSound);
  EXPECT_EQ(s.vibrateDuration, 750);
  EXPECT_TRUE(s.fromMain);
  EXPECT_EQ(s.fromPlayOption, std::nullopt);
  EXPECT_EQ(s.winSize, (WindowSize{720.0f, 1280.0f}));
  EXPECT_EQ(s.ai.numPlayers, 0);
  EXPECT_EQ(s.multiAuto.numPlayers, 0);
  // Both empty matches are written on the yard slots of the store's window.
  const std::vector<std::string> ai = splitLines(formatPlayWithAI(s.ai, s.winSize));
  const BoardPoint green3 = drawnSlot(3, 3, 720.0f, 1280.0f);
  EXPECT_EQ(ai[pointLine(Green, 3, 24) - 1], sixDecimals(green3.x));
  EXPECT_EQ(ai[pointLine(Green, 3, 24)], sixDecimals(green3.y));
  const std::vector<std::string> multi = splitLines(formatMultiAuto(s.multiAuto, s.winSize));
  const BoardPoint red2 = drawnSlot(4, 2, 720.0f, 1280.0f);
  EXPECT_EQ(multi[pointLine(Red, 2, 23) - 1], sixDecimals(red2.x));
  EXPECT_EQ(multi[pointLine(Red, 2, 23)], sixDecimals(red2.y));
}

// --- writing ----------------------------------------------------------------

TEST(StoreFormat, SettingsText) {
  EXPECT_EQ(formatSettings(Settings{}), "6\n1\n0\n1\n1\n1\n");
  EXPECT_EQ(formatSettings(Settings{3, false, true, false, true, false}), "3\n0\n1\n0\n1\n0\n");
  EXPECT_EQ(formatSettings(Settings{-12, true, true, true, true, true}), "-12\n1\n1\n1\n1\n1\n");
}

// A new two-player match still writes all four colours.
TEST(StoreFormat, TwoPlayerComputerMatchWritesAllFourColours) {
  GameStore s = startupStore(kDesign);
  s.ai.numPlayers = 2;
  const std::string expected =
      "2\n1\n0\n0\n"
      "0\n0\n0\n0\n0\n"
      "0\n0\n0\n0\n0\n"
      "0\n0\n0\n0\n0\n"
      "0\n0\n0\n0\n0\n"
      "71.000000\n245.000000\n120.000000\n245.000000\n"
      "71.000000\n294.000000\n120.000000\n294.000000\n"
      "407.000000\n245.000000\n358.000000\n245.000000\n"
      "407.000000\n294.000000\n358.000000\n294.000000\n"
      "407.000000\n580.000000\n358.000000\n580.000000\n"
      "407.000000\n531.000000\n358.000000\n531.000000\n"
      "71.000000\n580.000000\n120.000000\n580.000000\n"
      "71.000000\n531.000000\n120.000000\n531.000000\n";
  EXPECT_EQ(formatPlayWithAI(s.ai, s.winSize), expected);
  EXPECT_EQ(splitLines(expected).size(), 56u);
}

struct LineCase {
  std::size_t line;  // 1-based
  const char* text;
};

// The points of a match text: where each token of its progress is drawn in
// a window of `size`, colour by colour, token by token, x before y.
void expectPoints(const std::vector<std::string>& lines, std::size_t first, const MatchState& m,
                  WindowSize size) {
  const BoardGeometry geo(size.width, size.height);
  for (int player = Blue; player <= Red; ++player) {
    for (int t = 1; t <= 4; ++t) {
      const BoardPoint at = geo.progressPoint(player, t, m.colour(player).progress[idx(t)]);
      const std::size_t line = pointLine(player, t, first);
      EXPECT_EQ(lines[line - 1], sixDecimals(at.x)) << "line " << line;
      EXPECT_EQ(lines[line], sixDecimals(at.y)) << "line " << line + 1;
    }
  }
}

TEST(StoreFormat, ComputerMatchLineOrder) {
  const std::vector<std::string> lines = splitLines(formatPlayWithAI(distinctMatch(), kDesign));
  ASSERT_EQ(lines.size(), 56u);
  const LineCase cases[] = {
      {1, "4"},   {2, "3"},  {3, "2"},   {4, "1"},  {5, "11"},  {8, "14"},  {9, "1"},  {10, "21"},
      {13, "24"}, {14, "0"}, {15, "31"}, {19, "1"}, {20, "41"}, {23, "44"}, {24, "0"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(lines[c.line - 1], c.text) << "line " << c.line;
  expectPoints(lines, 24, distinctMatch(), kDesign);
  // Another window size draws the same match elsewhere.
  expectPoints(splitLines(formatPlayWithAI(distinctMatch(), {720.0f, 1280.0f})), 24,
               distinctMatch(), {720.0f, 1280.0f});
  EXPECT_NE(formatPlayWithAI(distinctMatch(), {720.0f, 1280.0f}),
            formatPlayWithAI(distinctMatch(), kDesign));
}

TEST(StoreFormat, PassAndPlayHasNoGameOverLine) {
  MatchState m = distinctMatch();
  const std::string withFlag = formatMultiAuto(m, kDesign);
  m.isGameOver = false;
  EXPECT_EQ(formatMultiAuto(m, kDesign), withFlag);

  const std::vector<std::string> lines = splitLines(withFlag);
  ASSERT_EQ(lines.size(), 55u);
  const LineCase cases[] = {
      {3, "2"},  {4, "11"},  {7, "14"},  {8, "1"},  {9, "21"},
      {13, "0"}, {14, "31"}, {19, "41"}, {23, "0"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(lines[c.line - 1], c.text) << "line " << c.line;
  expectPoints(lines, 23, m, kDesign);
}

// The points are the floats the screen draws at, to six decimals: Blue's
// first yard slot (line 25, 26) and Red's last (line 55, 56).
TEST(StoreFormat, PointsUseSixDecimalsOfTheFloat) {
  const struct {
    WindowSize size;
    const char* blueX;
    const char* blueY;
    const char* redX;
    const char* redY;
  } cases[] = {
      {{480, 800}, "71.000000", "245.000000", "120.000000", "531.000000"},
      {{720, 1280}, "106.500000", "392.000000", "180.000000", "849.599976"},  // the float
      {{1080, 1920}, "159.750000", "588.000000", "270.000000", "1274.400024"},
      {{0, 0}, "0.000000", "0.000000", "0.000000", "0.000000"},
  };
  for (const auto& c : cases) {
    MatchState m;
    const std::vector<std::string> lines = splitLines(formatPlayWithAI(m, c.size));
    ASSERT_EQ(lines.size(), 56u);
    EXPECT_EQ(lines[24], c.blueX) << c.size.width;
    EXPECT_EQ(lines[25], c.blueY) << c.size.width;
    EXPECT_EQ(lines[54], c.redX) << c.size.width;
    EXPECT_EQ(lines[55], c.redY) << c.size.width;
  }
}

// --- reading ----------------------------------------------------------------

TEST(StoreParse, RoundTrips) {
  const MatchState m = distinctMatch();
  EXPECT_EQ(parsePlayWithAI(formatPlayWithAI(m, kDesign)), m);
  const std::string text = formatPlayWithAI(m, kDesign);
  EXPECT_EQ(formatPlayWithAI(*parsePlayWithAI(text), kDesign), text);

  MatchState withoutFlag = m;
  withoutFlag.isGameOver = false;
  EXPECT_EQ(parseMultiAuto(formatMultiAuto(m, kDesign)), withoutFlag);

  const Settings settings{2, false, true, false, true, false};
  EXPECT_EQ(parseSettings(formatSettings(settings)), settings);

  const GameStore fresh = startupStore({1080.0f, 1920.0f});
  EXPECT_EQ(parsePlayWithAI(formatPlayWithAI(fresh.ai, fresh.winSize)), fresh.ai);
}

// The points say where a token was drawn, in whatever window and at
// whatever moment: the reader checks them and lets them go.
TEST(StoreParse, PointsAreCheckedAndLetGo) {
  const MatchState m = distinctMatch();
  std::vector<std::string> lines = splitLines(formatPlayWithAI(m, kDesign));
  lines[24] = "-3.5";
  lines[55] = "100000.25";
  EXPECT_EQ(parsePlayWithAI(joinLines(lines)), m);
  EXPECT_EQ(parsePlayWithAI(formatPlayWithAI(m, {720.0f, 1280.0f})), m);
  lines[40] = "nan";
  EXPECT_EQ(parsePlayWithAI(joinLines(lines)), std::nullopt);
  lines[40] = "12.5";
  lines.pop_back();
  EXPECT_EQ(parsePlayWithAI(joinLines(lines)), std::nullopt);
}

TEST(StoreParse, SettingsAccepted) {
  struct Case {
    const char* text;
    Settings expected;
  };
  const Case cases[] = {
      {"3\n2\n1\n0\n1\n0\n", {3, false, true, false, true, false}},  // 2 is not 1
      {"6 1 0 1 1 1\n", {6, true, false, true, true, true}},         // one line
      {"\t 4\r\n1\r\n1\r\n1\r\n1\r\n1\r\n", {4, true, true, true, true, true}},
      {"+3\n-1\n+1\n0\n00001\n7\n", {3, false, true, false, true, false}},
      {"0\n1\n1\n1\n1\n1\n", {0, true, true, true, true, true}},  // board as it stands
      {"99\n1\n1\n1\n1\n1\n", {99, true, true, true, true, true}},
      {"-5\n1\n1\n1\n1\n1\n", {-5, true, true, true, true, true}},
      {"6\n1\n0\n1\n1\n1\ntrailing words", {6, true, false, true, true, true}},
      {"6\n1\n0\n1\n1\n1 ", {6, true, false, true, true, true}},
      {"3\n0\n0\n1\n1\n0", {3, false, false, true, true, false}},  // no final line feed
      {"6 1 0 1 1 -12", {6, true, false, true, true, false}},
      {"2147483647\n1\n0\n1\n1\n-2147483648\n", {2147483647, true, false, true, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSettings(c.text), c.expected) << c.text;
}

TEST(StoreParse, SettingsRefused) {
  const char* cases[] = {
      "",
      "\n\n\n",
      "6\n1\n0\n1\n1\n",  // a line missing
      "6\n1\n0\n1\n1",    // the last value missing, with no line feed either
      "6\n1\n0\n1\n1\n1x",
      "6\n1\n0\n1\n1\n-",
      "x\n1\n0\n1\n1\n1\n",
      "6\nyes\n0\n1\n1\n1\n",
      "6.0\n1\n0\n1\n1\n1\n",
      "6a\n1\n0\n1\n1\n1\n",
      "0x6\n1\n0\n1\n1\n1\n",
      "1e3\n1\n0\n1\n1\n1\n",
      "--6\n1\n0\n1\n1\n1\n",
      "+-6\n1\n0\n1\n1\n1\n",
      "+\n1\n0\n1\n1\n1\n",
      "-\n1\n0\n1\n1\n1\n",
      "2147483648\n1\n0\n1\n1\n1\n",
      "-2147483649\n1\n0\n1\n1\n1\n",
      "99999999999999999999\n1\n0\n1\n1\n1\n",
      "6\n1\n0\n1\n1\n4294967297\n",
  };
  for (const char* text : cases) EXPECT_EQ(parseSettings(text), std::nullopt) << text;
}

// A whole valid file, its lines editable by the tables below.
std::vector<std::string> validLines(bool computer) {
  const MatchState m = distinctMatch();
  return splitLines(computer ? formatPlayWithAI(m, kDesign) : formatMultiAuto(m, kDesign));
}

struct EditCase {
  bool computer;     // "DataA" layout, else "DataB"
  std::size_t line;  // 1-based line to replace
  const char* text;
};

std::optional<MatchState> parseEdited(const EditCase& c) {
  std::vector<std::string> lines = validLines(c.computer);
  lines.at(c.line - 1) = c.text;
  const std::string text = joinLines(lines);
  return c.computer ? parsePlayWithAI(text) : parseMultiAuto(text);
}

TEST(StoreParse, MatchValuesRefused) {
  const EditCase cases[] = {
      {true, 1, "abc"},        {true, 1, "1"},     {true, 1, "5"},     {true, 1, "-1"},
      {true, 2, "0"},          {true, 2, "5"},     {true, 2, "1.0"},   {true, 3, "-1"},
      {true, 3, "4"},          {true, 4, "yes"},   {true, 5, "-1"},    {true, 5, "58"},
      {true, 5, "2147483648"}, {true, 9, "true"},  {true, 23, "58"},   {true, 24, "0.5"},
      {true, 25, "nan"},       {true, 26, "inf"},  {true, 40, "-inf"}, {true, 56, "1e39"},
      {true, 33, "71.0.0"},    {true, 41, "12,5"}, {true, 49, ""},     {true, 50, "0x1p3"},
      {true, 30, "nan(1)"},    {true, 31, "+inf"}, {true, 32, "7e"},   {false, 1, "1"},
      {false, 2, "9"},         {false, 3, "4"},    {false, 4, "58"},   {false, 8, "no"},
      {false, 22, "-1"},       {false, 23, "x"},   {false, 24, "1a"},  {false, 55, "nan"},
      {false, 40, ""},
  };
  for (const EditCase& c : cases) {
    EXPECT_EQ(parseEdited(c), std::nullopt)
        << (c.computer ? "DataA" : "DataB") << " line " << c.line << " = '" << c.text << "'";
  }
}

TEST(StoreParse, MatchEdgeValuesAccepted) {
  const auto samePlay = [](const MatchState& m) { return m.colours == distinctMatch().colours; };
  struct Case {
    EditCase edit;
    std::function<bool(const MatchState&)> holds;
  };
  const Case cases[] = {
      {{true, 1, "0"}, [](const MatchState& m) { return m.numPlayers == 0; }},
      {{true, 1, "2"}, [](const MatchState& m) { return m.numPlayers == 2; }},
      {{false, 1, "3"}, [](const MatchState& m) { return m.numPlayers == 3; }},
      {{true, 2, "1"}, [](const MatchState& m) { return m.currentPlayer == 1; }},
      {{true, 2, "4"}, [](const MatchState& m) { return m.currentPlayer == 4; }},
      {{true, 3, "0"}, [](const MatchState& m) { return m.finished == 0; }},
      {{false, 3, "3"}, [](const MatchState& m) { return m.finished == 3; }},
      {{true, 4, "7"}, [](const MatchState& m) { return !m.isGameOver; }},
      {{true, 4, "-1"}, [](const MatchState& m) { return !m.isGameOver; }},
      {{true, 5, "0"}, [](const MatchState& m) { return m.colours[0].progress[0] == 0; }},
      {{true, 23, "57"}, [](const MatchState& m) { return m.colours[3].progress[3] == 57; }},
      {{false, 22, "+57"}, [](const MatchState& m) { return m.colours[3].progress[3] == 57; }},
      {{true, 9, "2"}, [](const MatchState& m) { return !m.colours[0].done; }},
      {{false, 13, "1"}, [](const MatchState& m) { return m.colours[1].done; }},
      // Any number is a point, and the match is the same whatever it says.
      {{true, 25, "71"}, samePlay},
      {{true, 26, "+2.5"}, samePlay},
      {{true, 27, ".5"}, samePlay},
      {{true, 56, "7.15e1"}, samePlay},
      {{false, 55, "-0.25"}, samePlay},
  };
  for (const Case& c : cases) {
    const auto parsed = parseEdited(c.edit);
    ASSERT_TRUE(parsed.has_value()) << "line " << c.edit.line << " = '" << c.edit.text << "'";
    EXPECT_TRUE(c.holds(*parsed)) << "line " << c.edit.line << " = '" << c.edit.text << "'";
  }
}

TEST(StoreParse, MissingLinesRefused) {
  for (const bool computer : {true, false}) {
    const std::vector<std::string> full = validLines(computer);
    for (const std::size_t drop :
         {std::size_t{0}, std::size_t{3}, std::size_t{30}, full.size() - 1}) {
      std::vector<std::string> lines = full;
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(drop));
      const std::string text = joinLines(lines);
      EXPECT_EQ(computer ? parsePlayWithAI(text) : parseMultiAuto(text), std::nullopt)
          << (computer ? "DataA" : "DataB") << " without line " << drop + 1;
    }
  }
  // The two match layouts are not interchangeable one way round: a
  // pass-and-play file is one value short of a computer match file.
  EXPECT_EQ(parsePlayWithAI(formatMultiAuto(distinctMatch(), kDesign)), std::nullopt);
}

// Wherever a text is cut, it is refused exactly when a value is missing: a
// cut inside the last value leaves every value there (the last one shorter),
// and a cut of the final line feed alone reads the whole file.
TEST(StoreParse, ACutTextIsRefusedExactlyWhenAValueIsMissing) {
  const std::string texts[] = {formatSettings(Settings{}),
                               formatPlayWithAI(distinctMatch(), kDesign),
                               formatMultiAuto(distinctMatch(), kDesign)};
  const std::function<bool(std::string_view)> parsers[] = {
      [](std::string_view t) { return parseSettings(t).has_value(); },
      [](std::string_view t) { return parsePlayWithAI(t).has_value(); },
      [](std::string_view t) { return parseMultiAuto(t).has_value(); },
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string_view text = texts[k];
    ASSERT_TRUE(parsers[k](text)) << "file " << k;
    const std::size_t lastValue = text.rfind('\n', text.size() - 2) + 1;
    for (std::size_t length = 0; length < text.size(); ++length) {
      EXPECT_EQ(parsers[k](text.substr(0, length)), length > lastValue)
          << "file " << k << " cut at " << length;
    }
  }
  const MatchState m = distinctMatch();
  for (const bool computer : {true, false}) {
    const std::string text = computer ? formatPlayWithAI(m, kDesign) : formatMultiAuto(m, kDesign);
    const std::string_view noFeed = std::string_view(text).substr(0, text.size() - 1);
    auto parsed = computer ? parsePlayWithAI(noFeed) : parseMultiAuto(noFeed);
    ASSERT_TRUE(parsed.has_value()) << (computer ? "DataA" : "DataB");
    if (!computer) parsed->isGameOver = m.isGameOver;
    EXPECT_EQ(*parsed, m) << (computer ? "DataA" : "DataB");
  }
}

}  // namespace
}  // namespace crossrace
