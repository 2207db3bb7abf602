#pragma once

// The check of a transcript written elsewhere (an online room's, or a run's
// own): its match is played again on the turn chain with the values it drew
// and the choices it made, every invariant of match_checks.h is checked
// after each of them, and the turns, rolls, choices, cuts and finishes the
// replay makes must be the transcript's own, line for line.
//
// What is read: the match's mode and players ("match" line), its "draw"
// values in order, a press of the roll button for every first "roll" and
// the token of every "choice". Touch lines, steps, messages and times are
// not needed; the replay makes its own.

#include <iosfwd>
#include <string>

namespace crossrace::sim {

struct TranscriptCheck {
  bool ok = false;
  std::string detail;  // what broke, or what was checked
};

// The first match of the transcript read from `in`.
TranscriptCheck checkTranscript(std::istream& in);

}  // namespace crossrace::sim
