#pragma once

// What happened in a match, as its observers (transcripts, the screen
// reader) are told it, and the event of each effect the turn chain returns.

#include <functional>
#include <optional>
#include <string_view>

#include "rules/turn_chain.h"

namespace crossrace {

// Something that happened in the match, for observers such as transcripts.
struct MatchEvent {
  enum class Kind {
    TurnStart,   // player: whose turn begins
    FirstRoll,   // player, value
    SecondRoll,  // player, value
    Choice,      // player, token; value: 0 leaves the yard, else squares to move
    Refused,     // player, token: a touched token may not move
    Message,     // text: the status line was replaced
    Cut,         // player: the mover; value: the victim colour; token: the victim token
    Finish,      // player, value: the place
  };
  Kind kind;
  int player = 0;
  int value = 0;
  int token = 0;
  std::string_view text;  // one of the texts of rules/texts.h
};
using MatchListener = std::function<void(const MatchEvent&)>;

// The event of an effect that tells observers something (a turn, a roll, a
// choice, a refusal, a cut, a finish, a message); nothing for the others.
// Asked of every effect played, so inline.
inline std::optional<MatchEvent> matchEventOf(const Effect& e) {
  using K = Effect::Kind;
  using E = MatchEvent::Kind;
  switch (e.kind) {
    case K::TurnStart:
      return MatchEvent{E::TurnStart, e.player};
    case K::FirstRoll:
      return MatchEvent{E::FirstRoll, e.player, e.value};
    case K::SecondRoll:
      return MatchEvent{E::SecondRoll, e.player, e.value};
    case K::Choice:
      return MatchEvent{E::Choice, e.player, e.value, e.token};
    case K::Refused:
      return MatchEvent{E::Refused, e.player, 0, e.token};
    case K::Cut:
      return MatchEvent{E::Cut, e.player, e.value, e.token};
    case K::Finish:
      return MatchEvent{E::Finish, e.player, e.value};
    case K::Message:
      return MatchEvent{E::Message, 0, 0, 0, e.text};
    default:
      return std::nullopt;
  }
}

}  // namespace crossrace
