/*
 * Writes a run as JSON lines: one for the run itself, then one for each record handed in. The
 * lines gather in a buffer that goes to the stream in large blocks, so a caller that wants to know
 * whether writing worked must flush first and then test the stream. The helpers put a comma before
 * each field, so the opening member of a line is written by hand. Numbers are formatted without
 * the locale, which lets two transcripts be compared as text.
 */
#include "tools/sim/transcript.h"

#include <array>
#include <charconv>

#include "app/decimal_text.h"

namespace crossrace::sim {

namespace {

template <class T>
void appendNumber(std::string& out, T value) {
  // Room to spare: the longest 64-bit integer, sign included, takes 20 characters.
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// The name is copied without escaping, so it must be plain text, and something must already stand
// in the object for the comma to follow.
void key(std::string& out, const char* name) {
  out += ",\"";
  out += name;
  out += "\":";
}

void field(std::string& out, const char* name, const char* text) {
  key(out, name);
  appendJsonString(out, text);
}

template <class T>
void number(std::string& out, const char* name, T value) {
  key(out, name);
  appendNumber(out, value);
}

// Fixed notation with `decimals` digits after the point, without the
// trailing zeros (nor a point left bare). The game's own decimal text, so a
// transcript is the same whatever standard library the build has.
void appendTrimmed(std::string& out, double value, int decimals) {
  // The search for a point starts at this number. A point in an earlier field would otherwise make
  // a whole 100 look like a fraction and lose its zeros.
  const std::size_t from = out.size();
  appendFixed(out, value, decimals);
  // With a point present 1.500000 becomes 1.5 and 2.000000 becomes 2; without one the zeros are
  // part of the value and stay.
  if (out.find('.', from) == std::string::npos) return;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
}

// Virtual seconds to the microsecond: the clock's sums of step lengths carry
// rounding noise in the last bits that says nothing.
void seconds(std::string& out, const char* name, double value) {
  key(out, name);
  appendTrimmed(out, value, 6);
}

// A point's coordinate with the fewest decimals that read back as the very
// same float, so a reader can compare it with a token's point exactly.
void coordinate(std::string& out, const char* name, float value) {
  key(out, name);
  // Any float a window holds reads back well before this many decimals.
  constexpr int kMostDecimals = 60;
  std::string text;
  // Tries 0 decimals, then 1, and so on: for the float nearest 0.1, "0" reads back as another
  // value and "0.1" as the same one, so the loop stops there. If no attempt matched, the longest
  // text would be kept.
  for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
    text.clear();
    appendTrimmed(text, value, decimals);
    float back = 0.0f;
    if (parseFiniteFloat(text, back) && back == value) break;
  }
  out += text;
}

// These words are the "type" values of the file, so a changed word changes the format for whoever
// reads transcripts.
const char* kindName(Record::Kind kind) {
  switch (kind) {
    case Record::Kind::Match:
      return "match";
    case Record::Kind::Draw:
      return "draw";
    case Record::Kind::Turn:
      return "turn";
    case Record::Kind::Roll:
      return "roll";
    case Record::Kind::Choice:
      return "choice";
    case Record::Kind::Refused:
      return "refused";
    case Record::Kind::Step:
      return "step";
    case Record::Kind::Cut:
      return "cut";
    case Record::Kind::Finish:
      return "finish";
    case Record::Kind::Message:
      return "message";
    case Record::Kind::End:
      return "end";
    case Record::Kind::Touch:
      return "touch";
  }
  // Reached only by a value outside the enumeration. With no default label, compilers can warn
  // about a kind that is left out above.
  return "?";
}

const char* outcomeName(TouchOutcome outcome) {
  switch (outcome) {
    case TouchOutcome::Miss:
      return "miss";
    case TouchOutcome::Roll:
      return "roll";
    case TouchOutcome::Pick:
      return "pick";
    case TouchOutcome::Refused:
      return "refused";
  }
  return "?";
}

}  // namespace

// Appends the text with its quotes. Bytes from 0x80 up are copied unchanged, so UTF-8 text stays
// readable.
void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // A plain char may be signed, and then a byte of a UTF-8 letter would be negative and pass for
    // a control character below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

const char* colourName(int player) {
  static constexpr std::array<const char*, 5> kNames = {"?", "Blue", "Yellow", "Green", "Red"};
  // A number outside 1 to 4 falls back to entry 0, so a bad colour prints as "?" and never reads
  // past the table.
  return kNames[static_cast<std::size_t>(player >= 1 && player <= 4 ? player : 0)];
}

// Writes the lines still buffered, so the stream has to outlive the transcript.
JsonTranscript::~JsonTranscript() {
  flush();
}

void JsonTranscript::flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  // Cleared after writing, so a second flush, such as the destructor's, does not repeat lines.
  buffer_.clear();
  out_.flush();
}

// Belongs before the first record, since it only appends to the buffer and the order of calls is
// the order of lines.
void JsonTranscript::header(const Options& options, const char* version) {
  std::string& out = buffer_;
  out += "{\"type\":\"run\"";
  field(out, "version", version);
  field(out, "mode", modeName(options.mode));
  number(out, "players", options.players);
  field(out, "policy", policyName(options.policy));
  number(out, "matches", options.matches);
  number(out, "seed", options.seed);
  // Only what differs from a plain run is named, so a plain run's line stays
  // as it always was.
  const Options plain;
  // Both sides are named when either one differs, so a reader never has to fill in half a size.
  if (options.width != plain.width || options.height != plain.height) {
    number(out, "width", options.width);
    number(out, "height", options.height);
  }
  if (!options.fromFile.empty()) field(out, "from", options.fromFile.c_str());
  if (options.speed != plain.speed) field(out, "speed", speedName(options.speed));
  out += "}\n";
}

// The match, the time and the type open the line for each kind, and the fields that follow depend
// on the type.
void JsonTranscript::record(const Record& r) {
  std::string& out = buffer_;
  out += "{\"match\":";
  appendNumber(out, r.match);
  seconds(out, "t", r.time);
  field(out, "type", kindName(r.kind));
  // The value field changes meaning with the kind: the rolled number, the squares moved, the
  // progress reached, the victim's colour or the place taken.
  switch (r.kind) {
    case Record::Kind::Match:
      // The setup is followed for this kind alone, so a Match record must carry one.
      field(out, "mode", modeName(r.setup->mode));
      number(out, "players", r.setup->players);
      field(out, "policy", policyName(r.setup->policy));
      number(out, "seed", r.setup->gameSeed);
      number(out, "policy_seed", r.setup->policySeed);
      break;
    case Record::Kind::Draw:
      number(out, "value", r.raw);
      field(out, "for", purposeText(r.purpose));
      break;
    case Record::Kind::Turn:
      field(out, "player", colourName(r.player));
      break;
    case Record::Kind::Roll:
      field(out, "player", colourName(r.player));
      number(out, "value", r.value);
      field(out, "roll", r.second ? "second" : "first");
      break;
    case Record::Kind::Choice:
      field(out, "player", colourName(r.player));
      number(out, "token", r.token);
      // Only the six itself moves six squares: an ordinary move is the
      // first roll (1..5) or the second roll (1..3).
      field(out, "kind", r.value == 0 ? "leave yard" : r.value == 6 ? "six" : "move");
      number(out, "squares", r.value);
      break;
    case Record::Kind::Refused:
      field(out, "player", colourName(r.player));
      number(out, "token", r.token);
      break;
    case Record::Kind::Step:
      field(out, "player", colourName(r.player));
      number(out, "token", r.token);
      number(out, "progress", r.value);
      break;
    case Record::Kind::Cut:
      field(out, "mover", colourName(r.player));
      field(out, "victim", colourName(r.value));
      number(out, "token", r.token);
      break;
    case Record::Kind::Finish:
      field(out, "player", colourName(r.player));
      number(out, "place", r.value);
      break;
    case Record::Kind::Message:
      key(out, "text");
      appendJsonString(out, r.text);
      break;
    case Record::Kind::Touch:
      field(out, "player", colourName(r.player));
      coordinate(out, "x", r.point.x);
      coordinate(out, "y", r.point.y);
      field(out, "outcome", outcomeName(r.outcome));
      number(out, "token", r.token);
      break;
    case Record::Kind::End: {
      // An End record must carry its result, which is followed without a test.
      const MatchResult& m = *r.result;
      field(out, "outcome", m.ok ? "ended" : "error");
      // The reason is written only for a match that failed, so its presence alone marks one.
      if (!m.ok) field(out, "error", m.error.c_str());
      number(out, "rolls", m.rolls);
      number(out, "turns", m.turns);
      number(out, "cuts", m.cuts);
      number(out, "events", m.events);
      number(out, "draws", m.draws);
      break;
    }
  }
  out += "}\n";
  // Hands over the buffer once it holds 64 KiB. The test comes after the line end, so a block
  // always finishes with a whole record.
  if (buffer_.size() >= 1 << 16) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
}

}  // namespace crossrace::sim
