/*
 * Turns a transcript into three lists in one pass (random values, human inputs and expected
 * events), then feeds the first two to a fresh ChainMatch and collects the events it raises. Both
 * overloads of eventLine reduce an event to the same short text, so the file and the replay can be
 * compared as strings. The order matters: the clock is run until a human is asked, one input is
 * given, the rules are checked, and so on. Event lists and draw counts are compared only once the
 * inputs are used up. The first problem found ends the check and becomes its detail.
 */
#include "tools/sim/transcript_check.h"

#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/random.h"
#include "match/match_layer.h"
#include "rules/key_choice.h"
#include "rules/turns.h"
#include "tools/sim/chain_match.h"
#include "tools/sim/labelled_random.h"
#include "tools/sim/match_checks.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/transcript.h"

namespace crossrace::sim {

namespace {

// The fields of one flat JSON object: strings unquoted, numbers as written.
// Enough for the transcript's own lines, which nest nothing.
std::optional<std::map<std::string, std::string>> flatObject(const std::string& line) {
  // The key is mandatory, so an empty object is refused. A repeated key keeps its last value, and
  // whatever follows the closing brace is ignored.
  std::map<std::string, std::string> fields;
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  // Expects i on the opening quote and leaves it just past the closing one; false means there was
  // no opening quote or the line ended inside the string. A backslash is dropped and the character
  // after it kept, so an escaped quote does not end the string.
  const auto text = [&](std::string& out) {
    if (i >= line.size() || line[i] != '"') return false;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      out += line[i];
    }
    return i++ < line.size();
  };
  skip();
  if (i >= line.size() || line[i++] != '{') return std::nullopt;
  for (;;) {
    skip();
    std::string key, value;
    if (!text(key)) return std::nullopt;
    skip();
    if (i >= line.size() || line[i++] != ':') return std::nullopt;
    skip();
    if (i < line.size() && line[i] == '"') {
      if (!text(value)) return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ',' && line[i] != '}') value += line[i++];
    }
    fields[key] = value;
    skip();
    if (i < line.size() && line[i] == ',') {
      ++i;
      continue;
    }
    if (i < line.size() && line[i] == '}') return fields;
    return std::nullopt;
  }
}

// Gives 0, which is no colour, for an unknown name. The replay then reports that action as out of
// turn instead of the parser rejecting it.
int colourOf(const std::string& name) {
  for (int p = Blue; p <= Red; ++p)
    if (name == colourName(p)) return p;
  return 0;
}

// A line of what the match did, as the check compares it.
std::string eventLine(const std::map<std::string, std::string>& f) {
  // The caller must have made sure that "type" exists. Other missing fields become "?", so they
  // surface later as a mismatch with the replay rather than as an exception. A first roll of 6 by
  // Blue reads "roll Blue 6 first".
  const std::string& type = f.at("type");
  const auto get = [&f](const char* key) {
    const auto it = f.find(key);
    return it == f.end() ? std::string("?") : it->second;
  };
  if (type == "turn") return "turn " + get("player");
  if (type == "roll") return "roll " + get("player") + " " + get("value") + " " + get("roll");
  if (type == "choice")
    return "choice " + get("player") + " " + get("token") + " " + get("squares");
  if (type == "cut") return "cut " + get("mover") + " " + get("victim") + " " + get("token");
  if (type == "finish") return "finish " + get("player") + " " + get("place");
  return "";
}

// The wording must stay identical to the overload above, field for field, or every replay would
// differ. The meaning of e.value depends on the kind: the number rolled, the squares of a choice,
// the victim's colour in a cut, the place at a finish. Kinds that give an empty string are left
// out of the comparison.
std::string eventLine(const MatchEvent& e) {
  using K = MatchEvent::Kind;
  switch (e.kind) {
    case K::TurnStart:
      return std::string("turn ") + colourName(e.player);
    case K::FirstRoll:
    case K::SecondRoll:
      return std::string("roll ") + colourName(e.player) + " " + std::to_string(e.value) +
             (e.kind == K::FirstRoll ? " first" : " second");
    case K::Choice:
      return std::string("choice ") + colourName(e.player) + " " + std::to_string(e.token) + " " +
             std::to_string(e.value);
    case K::Cut:
      return std::string("cut ") + colourName(e.player) + " " + colourName(e.value) + " " +
             std::to_string(e.token);
    case K::Finish:
      return std::string("finish ") + colourName(e.player) + " " + std::to_string(e.value);
    default:
      return "";
  }
}

// One human input to repeat: a press of the roll button when roll is true, otherwise the choice of
// token. The line number serves only to say where a replay went wrong.
struct Action {
  bool roll = false;
  int player = 0;
  int token = 0;
  int line = 0;
};

TranscriptCheck broken(std::string detail) {
  return {false, std::move(detail)};
}

}  // namespace

TranscriptCheck checkTranscript(std::istream& in) {
  std::optional<Mode> mode;
  int players = 0;
  std::vector<std::uint32_t> values;
  std::vector<Action> actions;
  std::vector<std::string> expected;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    const auto fields = flatObject(line);
    if (!fields || !fields->count("type"))
      return broken("line " + std::to_string(number) + " is not a transcript line");
    const auto& f = *fields;
    // Start-up draws must be skipped, as they would shift every value the match itself takes.
    // Lines without a match index, such as the one for the run, pass through.
    if (f.count("match") && f.at("match") != "0") {
      if (f.at("match") == "-1") continue;  // the game's start-up
      break;                                // the first match only
    }
    const std::string& type = f.at("type");
    try {
      if (type == "match") {
        mode = f.at("mode") == "ai" ? Mode::Computer : Mode::PassAndPlay;
        players = std::stoi(f.at("players"));
      } else if (type == "draw") {
        values.push_back(static_cast<std::uint32_t>(std::stoull(f.at("value"))));
      } else if (type == "roll" && f.at("roll") == "first") {
        // A second roll is no input of its own; it is only compared as an event.
        actions.push_back({true, colourOf(f.at("player")), 0, number});
      } else if (type == "choice") {
        actions.push_back({false, colourOf(f.at("player")), std::stoi(f.at("token")), number});
      }
    } catch (const std::exception&) {
      return broken("line " + std::to_string(number) + " lacks a field its type needs");
    }
    // Events of computer colours are collected too, so their play is compared although their
    // inputs are not repeated.
    if (const std::string event = eventLine(f); !event.empty()) expected.push_back(event);
  }
  // Guards every later use of *mode, which is empty when no match line was read.
  if (!mode || players < 2 || players > 4)
    return broken("the transcript names no match of 2 to 4 colours");

  LabelledRandom random(std::make_unique<eng::ScriptedRandom>(values, 1));
  std::vector<std::string> seen;
  std::optional<BrokenRule> failure;
  const BoardGeometry geometry(480.0f, 800.0f);
  // Declared before it is filled because the callback below reads it. The pointer is still null
  // while the constructor runs, so no turn may start before start() is called.
  std::unique_ptr<ChainMatch> match;
  // The speed of the run only scales the times, which the check makes its own.
  match = std::make_unique<ChainMatch>(*mode, Speed::Normal, players, eng::Size{480.0f, 800.0f},
                                       random, [&](const MatchEvent& e) {
                                         if (const std::string s = eventLine(e); !s.empty())
                                           seen.push_back(s);
                                         // Checked inside the event, while the state is that of
                                         // the turn's start. The first failure is kept and check()
                                         // reports it after the current step.
                                         if (e.kind == MatchEvent::Kind::TurnStart && !failure)
                                           failure = checkTurnStart(match->state());
                                       });
  match->hearMessages(false);
  const auto check = [&]() -> std::optional<std::string> {
    std::string status;
    if (!failure) failure = checkMatch(match->sight(status), geometry);
    if (!failure && match->illegalMove()) failure = match->illegalMove();
    if (failure) return failure->check + ": " + failure->detail;
    return std::nullopt;
  };
  // The clock runs on until somebody is asked, as the screens would.
  const auto settle = [&]() -> std::optional<std::string> {
    // Checking after each advance, not just at the end, catches a broken rule at the step where it
    // appears.
    while (!match->idle() && !humanAsked(match->state(), match->input(), *mode)) {
      match->advanceToNext();
      if (auto problem = check()) return problem;
    }
    return std::nullopt;
  };
  match->start();
  for (const Action& a : actions) {
    // The computer colours of the computer match roll and choose by themselves.
    if (isComputerColour(*mode, a.player)) continue;
    const std::string where = "line " + std::to_string(a.line) + ": ";
    if (auto problem = settle()) return broken(where + *problem);
    const MatchState& s = match->state();
    if (s.currentPlayer != a.player)
      return broken(where + "it is " + colourName(s.currentPlayer) + "'s turn, not " +
                    colourName(a.player) + "'s");
    if (a.roll) {
      if (!rollAsked(match->input())) return broken(where + "no roll is asked here");
      match->pressRoll();
    } else {
      // The recorded token stands in for the touch, so no coordinates are needed. The choice is
      // tested before it is handed over, which turns an impossible move into a message naming its
      // line.
      const TouchChoice choice = keyChoice(s.colour(a.player), a.token);
      if (touchTaker(s, match->input(), *mode) != a.player || !choice.moves())
        return broken(where + "token " + std::to_string(a.token) + " may not move here");
      match->touchAnswered(choice);
    }
    if (auto problem = check()) return broken(where + *problem);
  }
  // Lets the last input play out, along with any computer turns after it. A transcript cut off
  // mid-match stops here at the next question to a human.
  if (auto problem = settle()) return broken("after the last choice: " + *problem);
  // Runs to the end of the longer list, so a surplus on either side counts as a difference. With
  // 12 events expected and 11 seen, event 12 is compared with "(nothing)".
  for (std::size_t i = 0; i < expected.size() || i < seen.size(); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(nothing)";
    const std::string got = i < seen.size() ? seen[i] : "(nothing)";
    if (want != got)
      return broken("event " + std::to_string(i + 1) + ": the transcript has \"" + want +
                    "\", the replay \"" + got + "\"");
  }
  // Equal events do not prove equal draws: with 40 values listed and 39 taken, the events could
  // still agree.
  if (random.drawn() != values.size())
    return broken("the replay drew " + std::to_string(random.drawn()) +
                  " values, the transcript has " + std::to_string(values.size()));
  // An unfinished match is accepted; the end checks apply only when the replay reached the end.
  if (matchOver(*mode, match->state())) {
    if (const auto end = checkEnded(match->state(), match->input(), *mode))
      return broken(end->check + ": " + end->detail);
  }
  std::ostringstream out;
  out << "the match replays: " << actions.size() << " inputs, " << values.size() << " values, "
      << expected.size() << " events, every check held"
      << (matchOver(*mode, match->state()) ? ", and it ended" : "");
  return {true, out.str()};
}

}  // namespace crossrace::sim
