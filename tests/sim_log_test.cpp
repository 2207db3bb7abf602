// The transcript of crossrace-sim: the same seed writes the same bytes, a
// different seed a different match, every random value is in it with its
// purpose (the rolls can be recomputed from the values alone), and the values
// fed back through a scripted source play the very same match.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/random.h"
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
