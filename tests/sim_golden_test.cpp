// Whole simulated matches against transcripts recorded earlier: every random
// value, roll, choice, step, cut, finish, message and touch of a fixed-seed
// run must come out exactly as recorded. A change to the engine's
// scheduler, actions or nodes that moves one call-back before another, or
// one step by a frame, shows up here as the first line that differs.
//
// The recordings live in tests/data/sim/. After a deliberate change of the
// game's behaviour, tools/record-goldens.sh records them again: with
// CROSSRACE_UPDATE_GOLDEN=1 each case writes its run's transcript and
// printed figures over the recording and is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/test_driver.h"
#include "tools/sim/simulation.h"

namespace crossrace::sim {
namespace {

struct RecordedRun {
  const char* name;  // the recordings are <name>.jsonl and <name>.out
  std::vector<std::string> args;
};

const RecordedRun kRuns[] = {
    {"ai4", {"--mode", "ai", "--players", "4", "--matches", "2", "--seed", "1"}},
    {"pass4r",
     {"--mode", "pass", "--players", "4", "--policy", "random", "--matches", "1", "--seed", "7"}},
    {"ai2",
     {"--mode", "ai", "--players", "2", "--matches", "2", "--seed", "42", "--size", "1080x1920"}},
    {"pass3", {"--mode", "pass", "--players", "3", "--matches", "1", "--seed", "99"}},
};

std::filesystem::path recordings() {
  return std::filesystem::path(CROSSRACE_TEST_DATA) / "sim";
}

std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares line by line and names the first difference, which is far more
// use than two megabytes side by side.
void expectSameLines(const std::vector<std::string>& want, const std::vector<std::string>& got,
                     const std::string& what) {
  const std::size_t common = std::min(want.size(), got.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (want[i] != got[i]) {
      ADD_FAILURE() << what << ": line " << i + 1 << " differs\n  recorded: " << want[i]
                    << "\n  now:      " << got[i];
      return;
    }
  }
  EXPECT_EQ(want.size(), got.size()) << what << ": the number of lines differs";
}

class SimGolden : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(SimGolden, TranscriptAndFiguresAreAsRecorded) {
  const RecordedRun& run = GetParam();
  const auto logFile = recordings() / (std::string(run.name) + ".jsonl");
  const auto outFile = recordings() / (std::string(run.name) + ".out");

  eng::testing::TempDir dir;
  const auto log = dir.path() / "log.jsonl";
  auto args = run.args;
  args.push_back("--log");
  args.push_back(log.string());
  std::ostringstream out, err;
  ASSERT_EQ(simMain(args, out, err, false), 0) << err.str();

  const char* update = std::getenv("CROSSRACE_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::copy_file(log, logFile, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(outFile, std::ios::binary) << out.str();
    GTEST_SKIP() << "rewrote " << run.name;
  }

  const auto wantLog = linesOf(logFile);
  const auto wantOut = linesOf(outFile);
  ASSERT_GT(wantLog.size(), 100u) << "missing recording " << logFile.filename();
  ASSERT_GT(wantOut.size(), 5u) << "missing recording " << outFile.filename();
  expectSameLines(wantLog, linesOf(log), std::string(run.name) + ".jsonl");
  expectSameLines(wantOut, linesOf(out.str()), std::string(run.name) + ".out");
}

INSTANTIATE_TEST_SUITE_P(Recorded, SimGolden, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RecordedRun>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace crossrace::sim
