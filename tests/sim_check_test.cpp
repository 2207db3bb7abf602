// crossrace-sim --check: a transcript's match played again with its own
// values and choices. A whole run's transcript passes; a transcript with a
// value, a choice or an event that the rules would not give is refused, and
// the check says where.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/simulation.h"
#include "tools/sim/transcript.h"
#include "tools/sim/transcript_check.h"

namespace crossrace::sim {
namespace {

std::vector<std::string> transcriptLines(Mode mode, int players, Policy policy,
                                         std::uint64_t seed) {
  Options o;
  o.mode = mode;
  o.players = players;
  o.policy = policy;
  o.matches = 1;
  o.seed = seed;
  std::ostringstream out;
  {
    JsonTranscript transcript(out);
    transcript.header(o, "test");
    EXPECT_EQ(simulate(o, &transcript).error, "");
  }
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TranscriptCheck checkLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  std::istringstream in(text);
  return checkTranscript(in);
}

// The index of the n-th line (from 0) that holds `part`.
std::size_t nth(const std::vector<std::string>& lines, const std::string& part, int n) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(part) != std::string::npos && n-- == 0) return i;
  ADD_FAILURE() << "no line with " << part;
  return 0;
}

TEST(SimCheck, WholeRunsReplayInEveryMode) {
  const struct {
    Mode mode;
    int players;
    Policy policy;
  } runs[] = {{Mode::Computer, 2, Policy::Computer},
              {Mode::Computer, 4, Policy::Random},
              {Mode::PassAndPlay, 3, Policy::Computer},
              {Mode::PassAndPlay, 4, Policy::Random}};
  for (const auto& r : runs) {
    const TranscriptCheck result = checkLines(transcriptLines(r.mode, r.players, r.policy, 77));
    EXPECT_TRUE(result.ok) << result.detail;
    EXPECT_NE(result.detail.find("it ended"), std::string::npos) << result.detail;
  }
}

TEST(SimCheck, ATranscriptTheRulesWouldNotGiveIsRefused) {
  const std::vector<std::string> honest =
      transcriptLines(Mode::PassAndPlay, 2, Policy::Computer, 5);
  const struct {
    const char* fault;
    std::function<void(std::vector<std::string>&)> spoil;
    // What the check may say: a changed value shows where the replay first
    // parts from the transcript, an event or an input the rules refuse.
    std::vector<std::string> says;
  } cases[] = {
      {"a value changed",
       [](std::vector<std::string>& l) {
         std::string& draw = l[nth(l, "first roll: face", 3)];
         const auto from = draw.find("\"value\":") + 8;
         const auto to = draw.find(',', from);
         const unsigned long long v = std::stoull(draw.substr(from, to - from));
         draw.replace(from, to - from, std::to_string((v + 1) % 4294967296ULL));
       },
       {"event", "may not move", "'s turn, not"}},
      {"a roll told with another face",
       [](std::vector<std::string>& l) {
         std::string& roll = l[nth(l, "\"roll\":\"second\"", 0)];
         const auto at = roll.find("\"value\":") + 8;
         roll[at] = roll[at] == '1' ? '2' : '1';
       },
       {"event"}},
      {"a choice of a token that may not move",
       [](std::vector<std::string>& l) {
         std::string& choice = l[nth(l, "\"kind\":\"move\"", 0)];
         const auto at = choice.find("\"token\":") + 8;
         // Every other token is still in the yard at the first ordinary move.
         choice[at] = choice[at] == '4' ? '3' : '4';
       },
       {"may not move"}},
      {"a turn left out",
       [](std::vector<std::string>& l) {
         l.erase(l.begin() + static_cast<long>(nth(l, "\"type\":\"turn\"", 3)));
       },
       {"event"}},
      {"a line that is not one",
       [](std::vector<std::string>& l) { l[5] = "{\"match\":0,"; },
       {"not a transcript line"}},
  };
  ASSERT_TRUE(checkLines(honest).ok);
  for (const auto& c : cases) {
    std::vector<std::string> lines = honest;
    c.spoil(lines);
    const TranscriptCheck result = checkLines(lines);
    EXPECT_FALSE(result.ok) << c.fault;
    bool said = false;
    for (const std::string& s : c.says) said = said || result.detail.find(s) != std::string::npos;
    EXPECT_TRUE(said) << c.fault << ": " << result.detail;
  }
}

TEST(SimCheck, TheProgramSaysWhatItChecked) {
  std::ostringstream out, err;
  EXPECT_EQ(simMain({"--check"}, out, err, false), 2);
  EXPECT_NE(err.str().find("one transcript file"), std::string::npos);
  EXPECT_EQ(simMain({"--check", "/nonexistent/transcript.jsonl"}, out, err, false), 1);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace crossrace::sim
