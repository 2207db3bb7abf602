// The transcript of crossrace-sim: the same seed writes the same bytes, a
// different seed a different match, every random value is in it with its
// purpose (the rolls can be recomputed from the values alone), and the values
// fed back through a scripted source play the very same match.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/random.h"
#include "rules/board_geometry.h"
#include "tools/sim/labelled_random.h"
#include "tools/sim/match_runner.h"
#include "tools/sim/simulation.h"
#include "tools/sim/transcript.h"

namespace crossrace::sim {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The raw text of a field of our own one-line objects: a number, or a
// string with its quotes.
std::string fieldOf(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const auto at = line.find(key);
  if (at == std::string::npos) return {};
  const auto from = at + key.size();
  if (line[from] == '"') return line.substr(from, line.find('"', from + 1) - from + 1);
  return line.substr(from, line.find_first_of(",}", from) - from);
}

std::string transcriptOf(const Options& options) {
  std::ostringstream out;
  {
    JsonTranscript transcript(out);
    transcript.header(options, "test");
    const RunOutcome outcome = simulate(options, &transcript);
    EXPECT_EQ(outcome.error, "");
  }
  return out.str();
}

Options smallRun(Mode mode, int players, Policy policy, std::uint64_t seed) {
  Options o;
  o.mode = mode;
  o.players = players;
  o.policy = policy;
  o.matches = 3;
  o.seed = seed;
  return o;
}

TEST(SimLog, SameSeedSameBytesOtherSeedOtherMatches) {
  for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    const Options a = smallRun(mode, 4, Policy::Random, 99);
    const std::string first = transcriptOf(a);
    EXPECT_EQ(first, transcriptOf(a));
    Options b = a;
    b.seed = 100;
    const std::string other = transcriptOf(b);
    // Apart from the run line, nothing of the matches is shared.
    const auto x = lines(first);
    const auto y = lines(other);
    ASSERT_GT(x.size(), 100u);
    ASSERT_GT(y.size(), 100u);
    std::size_t same = 0;
    for (std::size_t i = 1; i < std::min(x.size(), y.size()); ++i) same += x[i] == y[i] ? 1 : 0;
    EXPECT_LT(same, x.size() / 4) << "different seeds give nearly the same transcript";
  }
}

TEST(SimLog, EveryLineIsOneObjectWithMatchAndTime) {
  const auto all = lines(transcriptOf(smallRun(Mode::Computer, 3, Policy::Computer, 5)));
  ASSERT_GT(all.size(), 10u);
  EXPECT_EQ(fieldOf(all[0], "type"), "\"run\"");
  for (std::size_t i = 1; i < all.size(); ++i) {
    const std::string& line = all[i];
    ASSERT_EQ(line.front(), '{') << line;
    ASSERT_EQ(line.back(), '}') << line;
    EXPECT_FALSE(fieldOf(line, "match").empty()) << line;
    EXPECT_FALSE(fieldOf(line, "t").empty()) << line;
    EXPECT_FALSE(fieldOf(line, "type").empty()) << line;
  }
}

// Each roll follows from the values drawn for it, by the dice rules alone.
TEST(SimLog, RollsFollowFromTheLoggedValues) {
  const auto all = lines(transcriptOf(smallRun(Mode::PassAndPlay, 4, Policy::Random, 17)));
  std::vector<std::pair<std::string, std::uint64_t>> pending;  // draws since the last roll
  int firstRolls = 0, secondRolls = 0;
  for (const std::string& line : all) {
    const std::string type = fieldOf(line, "type");
    if (type == "\"draw\"" && fieldOf(line, "match") != "-1") {
      pending.emplace_back(fieldOf(line, "for"), std::stoull(fieldOf(line, "value")));
      continue;
    }
    if (type != "\"roll\"") continue;
    ASSERT_FALSE(pending.empty()) << line;
    const int value = std::stoi(fieldOf(line, "value"));
    // The last draws before a roll are the roll's; a tumble comes before them.
    if (fieldOf(line, "roll") == "\"second\"") {
      ++secondRolls;
      ASSERT_EQ(pending.back().first, "\"second roll\"") << line;
      EXPECT_EQ(value, static_cast<int>(pending.back().second % 3) + 1) << line;
    } else {
      ++firstRolls;
      const auto& last = pending.back();
      if (last.first == "\"first roll: yard rule (mod 10)\"") {
        EXPECT_LE(last.second % 10 + 1, 7u) << line;
        EXPECT_EQ(value, 6) << line;
      } else {
        ASSERT_EQ(last.first, "\"first roll: face (mod 6)\"") << line;
        const bool afterYardRule = pending.size() >= 2 && pending[pending.size() - 2].first ==
                                                              "\"first roll: yard rule (mod 10)\"";
        if (afterYardRule) {
          EXPECT_GT(pending[pending.size() - 2].second % 10 + 1, 7u) << line;
        }
        EXPECT_EQ(value, static_cast<int>(last.second % 6) + 1) << line;
      }
    }
    EXPECT_EQ(pending.front().first, "\"tumble\"") << line;
    pending.clear();
  }
  EXPECT_GT(firstRolls, 100);
  EXPECT_GT(secondRolls, 10);
}

TEST(SimLog, ReplayingTheLoggedValuesPlaysTheSameMatch) {
  for (Mode mode : {Mode::Computer, Mode::PassAndPlay}) {
    const Options options = smallRun(mode, 4, Policy::Random, 2024);
    const auto all = lines(transcriptOf(options));
    const long long replayed = 1;
    const std::string tag = "{\"match\":" + std::to_string(replayed) + ",";
    std::vector<std::string> original;
    std::vector<std::uint32_t> values;
    for (const std::string& line : all) {
      if (line.rfind(tag, 0) != 0) continue;
      original.push_back(line);
      if (fieldOf(line, "type") == "\"draw\"")
        values.push_back(static_cast<std::uint32_t>(std::stoull(fieldOf(line, "value"))));
    }
    ASSERT_GT(values.size(), 50u);

    // Another start-up seed and another seed behind the script: only the
    // logged values can make the match come out the same.
    std::ostringstream out;
    MatchResult result;
    {
      JsonTranscript transcript(out);
      Simulator simulator({.startSeed = 1, .recorder = &transcript});
      const MatchSetup setup{.index = replayed,
                             .mode = mode,
                             .players = 4,
                             .policy = Policy::Random,
                             .gameSeed = matchSeed(options.seed, replayed) ^ 0x5555,
                             .policySeed = policySeed(options.seed, replayed),
                             .replay = &values};
      result = simulator.play(setup);
    }
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.draws, values.size()) << "the match drew beyond the logged values";
    EXPECT_EQ(result.replayLeft, 0u);
    std::vector<std::string> again;
    for (const std::string& line : lines(out.str()))
      if (line.rfind(tag, 0) == 0) again.push_back(line);
    ASSERT_EQ(again.size(), original.size());
    // The first line names the seeds, which differ on purpose.
    for (std::size_t i = 1; i < original.size(); ++i) ASSERT_EQ(again[i], original[i]) << i;
  }
}

int colourOf(const std::string& quoted) {
  static const std::map<std::string, int> kColours = {
      {"\"Blue\"", Blue}, {"\"Yellow\"", Yellow}, {"\"Green\"", Green}, {"\"Red\"", Red}};
  const auto it = kColours.find(quoted);
  return it == kColours.end() ? 0 : it->second;
}

// Each touch line: a pick or a refusal on the drawn point of one of the
// colour's tokens, within the touch radius of the token it names, just before
// the line of what it did; a miss with its point, away from every token the
// touch could take (after a six any token, otherwise a token out of the
// yard); the roll button of a colour always at one point. The drawn
// points are worked out from the window size and the steps and cuts of the
// transcript alone.
TEST(SimLog, TouchLinesShowWhereEachTouchWasAndWhatItDid) {
  const struct {
    Mode mode;
    int players;
    int width;
    int height;
  } cases[] = {
      {Mode::Computer, 4, 480, 800},
      {Mode::PassAndPlay, 4, 720, 1280},
      {Mode::PassAndPlay, 3, 1080, 1920},
      {Mode::Computer, 2, 720, 1280},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(modeName(c.mode)) + " " + std::to_string(c.width) + "x" +
                             std::to_string(c.height);
    Options options = smallRun(c.mode, c.players, Policy::Random, 41);
    options.width = c.width;
    options.height = c.height;
    const auto all = lines(transcriptOf(options));
    const bool plainWindow = c.width == 480 && c.height == 800;
    EXPECT_EQ(all[0].find("\"width\":" + std::to_string(c.width) +
                          ",\"height\":" + std::to_string(c.height)) != std::string::npos,
              !plainWindow)
        << all[0];

    const BoardGeometry geo(static_cast<float>(c.width), static_cast<float>(c.height));
    std::array<std::array<int, kTokens>, kColours> progress{};
    std::map<int, eng::Point> rollButton;
    int picks = 0, refusals = 0, misses = 0, rolls = 0, humanChoices = 0;
    // A six and its second roll are chosen together while any token may be
    // taken; after that choice the second value moves a token out of the yard.
    bool afterSix = false;
    const auto human = [&](int player) { return c.mode == Mode::PassAndPlay || player == Blue; };
    for (std::size_t i = 1; i < all.size(); ++i) {
      const std::string& line = all[i];
      const std::string type = fieldOf(line, "type");
      const std::string previous = all[i - 1];
      if (type == "\"match\"") {
        progress = {};
      } else if (type == "\"roll\"") {
        afterSix = fieldOf(line, "roll") == "\"second\"";
      } else if (type == "\"step\"") {
        progress[static_cast<std::size_t>(colourOf(fieldOf(line, "player")) - 1)]
                [static_cast<std::size_t>(std::stoi(fieldOf(line, "token")) - 1)] =
                    std::stoi(fieldOf(line, "progress"));
      } else if (type == "\"cut\"") {
        progress[static_cast<std::size_t>(colourOf(fieldOf(line, "victim")) - 1)]
                [static_cast<std::size_t>(std::stoi(fieldOf(line, "token")) - 1)] = 0;
      } else if (type == "\"choice\"" || type == "\"refused\"") {
        if (type == "\"choice\"") afterSix = false;
        if (type == "\"choice\"" && !human(colourOf(fieldOf(line, "player")))) continue;
        humanChoices += type == "\"choice\"" ? 1 : 0;
        // What a human does, a touch did just before.
        EXPECT_EQ(fieldOf(previous, "type"), "\"touch\"") << name << ": " << line;
        EXPECT_EQ(fieldOf(previous, "outcome"), type == "\"choice\"" ? "\"pick\"" : "\"refused\"")
            << name << ": " << previous;
        EXPECT_EQ(fieldOf(previous, "player"), fieldOf(line, "player")) << name << ": " << line;
        EXPECT_EQ(fieldOf(previous, "token"), fieldOf(line, "token")) << name << ": " << line;
      }
      if (type != "\"touch\"") continue;

      const int player = colourOf(fieldOf(line, "player"));
      ASSERT_TRUE(human(player)) << name << ": " << line;
      const eng::Point at{std::strtof(fieldOf(line, "x").c_str(), nullptr),
                          std::strtof(fieldOf(line, "y").c_str(), nullptr)};
      EXPECT_TRUE(at.x >= 0 && at.x <= static_cast<float>(c.width) && at.y >= 0 &&
                  at.y <= static_cast<float>(c.height))
          << name << ": " << line;
      const BoardPoint onBoard{at.x, at.y};
      std::array<BoardPoint, kTokens> drawn{};
      bool onAToken = false;
      for (int t = 1; t <= kTokens; ++t) {
        drawn[static_cast<std::size_t>(t - 1)] = geo.progressPoint(
            player, t,
            progress[static_cast<std::size_t>(player - 1)][static_cast<std::size_t>(t - 1)]);
        onAToken = onAToken || drawn[static_cast<std::size_t>(t - 1)] == onBoard;
      }
      const auto within = [&](int t) {
        return distanceBetweenTwoPoints(onBoard, drawn[static_cast<std::size_t>(t - 1)]) <=
               geo.touchRadius;
      };
      const std::string outcome = fieldOf(line, "outcome");
      const int token = std::stoi(fieldOf(line, "token"));
      const std::string next = i + 1 < all.size() ? all[i + 1] : std::string();
      if (outcome == "\"pick\"" || outcome == "\"refused\"") {
        (outcome == "\"pick\"" ? picks : refusals) += 1;
        ASSERT_GE(token, 1) << name << ": " << line;
        EXPECT_TRUE(onAToken) << name << ": not on a token's drawn point: " << line;
        EXPECT_TRUE(within(token)) << name << ": too far from the token: " << line;
        EXPECT_EQ(fieldOf(next, "type"), outcome == "\"pick\"" ? "\"choice\"" : "\"refused\"")
            << name << ": " << line;
      } else if (outcome == "\"miss\"") {
        ++misses;
        EXPECT_EQ(token, 0) << name << ": " << line;
        for (int t = 1; t <= kTokens; ++t) {
          const bool takeable =
              afterSix ||
              progress[static_cast<std::size_t>(player - 1)][static_cast<std::size_t>(t - 1)] > 0;
          EXPECT_FALSE(takeable && within(t)) << name << ": a miss on token " << t << ": " << line;
        }
      } else {
        ASSERT_EQ(outcome, "\"roll\"") << name << ": " << line;
        ++rolls;
        EXPECT_EQ(token, 0) << name << ": " << line;
        const auto [button, first] = rollButton.emplace(player, at);
        if (!first) {
          EXPECT_EQ(button->second, at) << name << ": the roll button moved: " << line;
        }
      }
    }
    EXPECT_GT(picks, 30) << name;
    EXPECT_EQ(picks, humanChoices) << name << ": every human choice is a touch";
    EXPECT_GT(refusals, 0) << name;
    EXPECT_GT(misses, 0) << name;
    EXPECT_GT(rolls, 30) << name;
  }
}

TEST(SimLog, StringsAreEscaped) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"Touch 'Roll Dice'", "\"Touch 'Roll Dice'\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nfeed\ttab\r", "\"line\\nfeed\\ttab\\r\""},
      {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
      {"\x1f\x7f", "\"\\u001f\\u007f\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
  };
  for (const auto& c : cases) {
    std::string out;
    appendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

TEST(SimLog, LabelledRandomLabelsEachDrawAndPassesTheValuesOn) {
  auto* script = new eng::ScriptedRandom({10, 20, 30, 40});
  LabelledRandom random{std::unique_ptr<eng::RandomSource>(script)};
  std::vector<std::pair<std::uint32_t, DrawPurpose>> seen;
  random.setSink([&](std::uint32_t v, DrawPurpose p) { seen.emplace_back(v, p); });
  random.announce(DrawPurpose::Tumble);
  EXPECT_EQ(random.next(), 10u);
  EXPECT_EQ(random.next(), 20u) << "an announcement holds for one draw";
  random.setStanding(DrawPurpose::TitleDie);
  EXPECT_EQ(random.next(), 30u);
  random.announce(DrawPurpose::SecondRoll);
  EXPECT_EQ(random.next(), 40u);
  const std::vector<std::pair<std::uint32_t, DrawPurpose>> expected = {
      {10, DrawPurpose::Tumble},
      {20, DrawPurpose::Unknown},
      {30, DrawPurpose::TitleDie},
      {40, DrawPurpose::SecondRoll}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(random.drawn(), 4u);
  EXPECT_STREQ(purposeText(DrawPurpose::FirstRollYardRule), "first roll: yard rule (mod 10)");
  EXPECT_STREQ(purposeText(DrawPurpose::FirstRollFace), "first roll: face (mod 6)");
}

}  // namespace
}  // namespace crossrace::sim
