#pragma once

// A simulator run recorded as its --log transcript, for tests that hold two
// runs side by side line by line: the transcript's lines, the run's figures
// and its error ("" when it ran to the end).

#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/simulation.h"
#include "tools/sim/transcript.h"

namespace crossrace::sim::testing {

struct RecordedRun {
  std::vector<std::string> lines;
  Summary summary;
  std::string error;
};

inline std::vector<std::string> linesOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline RecordedRun recordRun(const Options& options) {
  std::ostringstream log;
  RecordedRun run;
  {
    JsonTranscript transcript(log);
    transcript.header(options, versionText());
    const RunOutcome outcome = simulate(options, &transcript);
    run.error = outcome.error;
    run.summary = outcome.summary;
    transcript.flush();
  }
  run.lines = linesOf(log.str());
  return run;
}

}  // namespace crossrace::sim::testing
