/*
 * Turns each accepted input into transcript lines and a new resting state of the match. start,
 * roll and choose each get a Reaction from the rules and hand it to play, which records its
 * effects, moves the virtual time on and runs the next stage until nothing timed is left. Random
 * values come through Source, which writes each one down as it is drawn, and every line leaves
 * through emit. After start, rollTaker and chooser tell what is due, and stateJson reports the
 * same.
 */
#include "server/native/online_match.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "rules/computer_player.h"
#include "rules/key_choice.h"
#include "rules/moves.h"
#include "rules/strong_player.h"
#include "rules/turns.h"

namespace crossrace::online {

namespace {

constexpr Mode kMode = Mode::PassAndPlay;
// The virtual times are those of a normal-speed screen; a page set faster
// only shows the steps sooner.
constexpr Speed kSpeed = Speed::Normal;

const char* colourName(int player) {
  static constexpr const char* kNames[] = {"?", "Blue", "Yellow", "Green", "Red"};
  return kNames[validPlayer(player) ? player : 0];
}

const char* purposeText(RandomPurpose purpose) {
  switch (purpose) {
    case RandomPurpose::Tumble:
      return "tumble";
    case RandomPurpose::FirstRollYardRule:
      return "first roll: yard rule (mod 10)";
    case RandomPurpose::FirstRollFace:
      return "first roll: face (mod 6)";
    case RandomPurpose::SecondRoll:
      return "second roll";
  }
  return "unknown";
}

void appendString(std::string& out, const char* text) {
  out += '"';
  for (const char* c = text; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (*c == '"' || *c == '\\') {
      out += '\\';
      out += *c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += *c;
    }
  }
  out += '"';
}

// Writes its own leading comma, so another member must already stand in `out`; record puts "type"
// there first.
void field(std::string& out, const char* name, const char* text) {
  out += ",\"";
  out += name;
  out += "\":";
  appendString(out, text);
}

void number(std::string& out, const char* name, long long value) {
  out += ",\"";
  out += name;
  out += "\":";
  out += std::to_string(value);
}

}  // namespace

// The line is emitted before the value goes back to the chain, so in the transcript a draw stands
// ahead of the effects that follow from it.
std::uint32_t OnlineMatch::Source::draw(RandomPurpose purpose) {
  const std::uint32_t value = m_.draw_(purpose);
  std::string line = "\"type\":\"draw\"";
  number(line, "value", value);
  field(line, "for", purposeText(purpose));
  m_.emit(line);
  return value;
}

OnlineMatch::OnlineMatch(int players, Draw draw, Line line)
    : draw_(std::move(draw)), line_(std::move(line)) {
  state_.numPlayers = players;
}

void OnlineMatch::emit(const std::string& body) {
  // Virtual seconds, rounded to the engine's microsecond so that sums of
  // tenths read as tenths.
  char t[32];
  // Only the printed time is rounded; now_ keeps its full sum. A sum of 0.30000000000000004 prints
  // as 0.3.
  std::snprintf(t, sizeof t, "%.6g", std::round(now_ * 1e6) / 1e6);
  line_(std::string("\"t\":") + t + "," + body);
}

void OnlineMatch::record(const Effect& e) {
  using K = Effect::Kind;
  std::string line;
  switch (e.kind) {
    case K::TurnStart:
      line = "\"type\":\"turn\"";
      field(line, "player", colourName(e.player));
      break;
    case K::FirstRoll:
    case K::SecondRoll:
      line = "\"type\":\"roll\"";
      field(line, "player", colourName(e.player));
      number(line, "value", e.value);
      field(line, "roll", e.kind == K::SecondRoll ? "second" : "first");
      break;
    case K::Choice:
      line = "\"type\":\"choice\"";
      field(line, "player", colourName(e.player));
      number(line, "token", e.token);
      field(line, "kind", e.value == 0 ? "leave yard" : e.value == 6 ? "six" : "move");
      number(line, "squares", e.value);
      break;
    case K::Cut:
      line = "\"type\":\"cut\"";
      field(line, "mover", colourName(e.player));
      field(line, "victim", colourName(e.value));
      number(line, "token", e.token);
      break;
    case K::Finish:
      line = "\"type\":\"finish\"";
      field(line, "player", colourName(e.player));
      number(line, "place", e.value);
      // Kept for places(), where a colour that has not finished still reads 0.
      if (validPlayer(e.player)) places_[idx(e.player)] = e.value;
      break;
    case K::Message:
      line = "\"type\":\"message\"";
      field(line, "text", e.text);
      break;
    case K::MoveToken:
      // A token set back in the yard gets no step line. One put on its entry square is written as
      // progress 1, whatever the effect's value.
      if (e.place == TokenPlace::Yard) return;
      line = "\"type\":\"step\"";
      field(line, "player", colourName(e.player));
      number(line, "token", e.token);
      number(line, "progress", e.place == TokenPlace::Entry ? 1 : e.value);
      break;
    default:
      return;
  }
  emit(line);
}

void OnlineMatch::play(Reaction reaction) {
  for (;;) {
    const Effect* timed = nullptr;
    for (const Effect& e : reaction) {
      record(e);
      if (!e.timed()) continue;
      // The tumble's frame order is drawn as the die sets off, as the
      // screens draw it.
      if (e.kind == Effect::Kind::ThrowDie) source_.draw(RandomPurpose::Tumble);
      // The last timed effect of a reaction decides what comes next; effects after it are still
      // recorded at the present time.
      timed = &e;
    }
    if (!timed) return;
    // Only a MoveToken's delay counts: 0.1 of delay and 0.2 of seconds move the time on by 0.3.
    // This comes before runStage, so the draws made inside the stage carry the time at which it
    // runs.
    now_ += (timed->kind == Effect::Kind::MoveToken ? timed->delay : 0.0) + timed->seconds;
    // `timed` points into `reaction`, so the stage and player are copied out before the assignment
    // below replaces its effects.
    const Stage stage = timed->next;
    const int player = timed->nextPlayer;
    reaction = runStage(state_, input_, kMode, kSpeed, stage, player, source_);
  }
}

void OnlineMatch::start() {
  play(startPlay(state_, input_, kMode, kSpeed));
}

int OnlineMatch::rollTaker() const {
  return input_.roll.rollEnabled && !over() ? state_.currentPlayer : 0;
}

int OnlineMatch::chooser() const {
  return over() ? 0 : touchTaker(state_, input_, kMode);
}

bool OnlineMatch::over() const {
  return matchOver(kMode, state_);
}

Refusal OnlineMatch::roll(int player) {
  if (over()) return Refusal::Over;
  if (player != state_.currentPlayer) return Refusal::NotYourTurn;
  // The player is the current one by now, so a mismatch means rollTaker gave 0: no roll is due.
  if (rollTaker() != player) return Refusal::NotNow;
  play(rollPressed(state_, input_, kMode, kSpeed));
  return Refusal::None;
}

Refusal OnlineMatch::choose(int player, int token) {
  if (over()) return Refusal::Over;
  if (player != state_.currentPlayer) return Refusal::NotYourTurn;
  if (chooser() != player) return Refusal::NotNow;
  // Looked up only once the player is known to be the one choosing. A token without a move is
  // refused before play, so no line is written and the same choice stays due.
  const TouchChoice choice = keyChoice(state_.colour(player), token);
  if (!choice.moves()) return Refusal::Illegal;
  play(touched(state_, input_, kMode, kSpeed, player, choice));
  return Refusal::None;
}

// Only names a token and moves nothing; the caller passes it to choose. 0 means that no choice is
// due or no move was found.
int OnlineMatch::computerToken(bool strong) const {
  const int player = chooser();
  if (player == 0) return 0;
  if (strong) {
    const std::optional<Move> move = strongMove(state_, player);
    return move ? move->token : 0;
  }
  const ComputerMove move = decideComputerMove(state_.colours, player);
  return move.move ? move.move->token : 0;
}

std::string stateJson(const OnlineMatch& match) {
  const MatchState& s = match.state();
  std::string out = "{";
  out += "\"players\":" + std::to_string(s.numPlayers);
  out += ",\"current\":" + std::to_string(s.currentPlayer);
  // The order matters: the end of the match comes first, and "wait" is left for when neither a
  // roll nor a token is due, as before start.
  const char* asked = match.over()        ? "over"
                      : match.rollTaker() ? "roll"
                      : match.chooser()   ? "choose"
                                          : "wait";
  out += ",\"asked\":\"";
  out += asked;
  out += "\",\"time\":";
  char t[32];
  std::snprintf(t, sizeof t, "%.6g", std::round(match.now() * 1e6) / 1e6);
  out += t;
  out += ",\"progress\":[";
  // All four colours are listed even when fewer play, so a colour's position in the array stays
  // the same for any number of players.
  for (int p = Blue; p <= Red; ++p) {
    if (p != Blue) out += ',';
    out += '[';
    for (int k = 1; k <= kTokens; ++k) {
      if (k != 1) out += ',';
      out += std::to_string(s.colour(p).progress[idx(k)]);
    }
    out += ']';
  }
  out += "],\"places\":[";
  for (int p = Blue; p <= Red; ++p) {
    if (p != Blue) out += ',';
    out += std::to_string(match.places()[idx(p)]);
  }
  out += "],\"movable\":[";
  // With no token to choose, as while a roll is due, the list stays empty.
  if (const int chooser = match.chooser()) {
    bool first = true;
    for (const Move& m : legalMoves(s.colour(chooser))) {
      if (!first) out += ',';
      first = false;
      out += std::to_string(m.token);
    }
  }
  out += "]}";
  return out;
}

}  // namespace crossrace::online
