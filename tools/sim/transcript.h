#pragma once

// The JSON-lines transcript of a run: one object per line for the run, every
// match's start and end, every random value drawn (raw and what it was drawn
// for), every turn, roll, choice, refused touch, step, cut, finish and
// message, each with its match index ("match", -1 for the game's start-up)
// and virtual time ("t", seconds since the match began). Steps are listed
// after the other records of the same instant.
//
// The run line names "width" and "height" only for a window other than
// 480x800, and "from" (the file) only for a run from a saved match.
//
// Every touch a simulated human makes is one "touch" line, before the lines
// of what it caused:
//   {"match":0,"t":2.8,"type":"touch","player":"Blue","x":156.25,"y":300,
//    "outcome":"pick","token":2}
// "player" is the colour whose turn it is; "x" and "y" the point in window
// coordinates (origin bottom left), each with the fewest decimals that read
// back as the very same float; "outcome" what the match answered: "roll"
// (the roll button started a roll), "pick" (a token was taken: the "choice"
// line follows), "refused" (the touched token may not move: the "refused"
// line follows) or "miss" (nothing answered); "token" the token picked or
// refused, 0 otherwise. Shakes are not touches and have no line.

#include <ostream>
#include <string>
#include <string_view>

#include "tools/sim/match_runner.h"
#include "tools/sim/sim_options.h"

namespace crossrace::sim {

// Appends `text` as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view text);

// "Blue", "Yellow", "Green", "Red" ("?" for anything else).
const char* colourName(int player);

class JsonTranscript : public Recorder {
 public:
  explicit JsonTranscript(std::ostream& out) : out_(out) {}
  ~JsonTranscript() override;
  // The first line: what was run.
  void header(const Options& options, const char* version);
  void record(const Record& record) override;
  void flush();

 private:
  std::ostream& out_;
  std::string buffer_;
};

}  // namespace crossrace::sim
