#include "match/announcements.h"

#include <array>

namespace crossrace {

const char* colourWord(int player) {
  static constexpr std::array<const char*, kColours> kWords = {"Blue", "Yellow", "Green", "Red"};
  return validPlayer(player) ? kWords[idx(player)] : "";
}

namespace {
std::string tokenWords(int player, int token) {
  return std::string(colourWord(player)) + " token " + std::to_string(token);
}
}  // namespace

std::string eventWords(const MatchEvent& e) {
  using K = MatchEvent::Kind;
  switch (e.kind) {
    case K::TurnStart:
      return {};
    case K::FirstRoll:
    case K::SecondRoll:
      return std::string(colourWord(e.player)) + " rolled " + std::to_string(e.value);
    case K::Choice:
      if (e.value == 0) return tokenWords(e.player, e.token) + " leaves the yard";
      return tokenWords(e.player, e.token) + " moves " + std::to_string(e.value);
    case K::Refused:
      return tokenWords(e.player, e.token) + " cannot move";
    case K::Message:
      return std::string(e.text);
    case K::Cut:
      return std::string(colourWord(e.player)) + " cut " + tokenWords(e.value, e.token);
    case K::Finish:
      return std::string(colourWord(e.player)) + " finished in place " + std::to_string(e.value);
  }
  return {};
}

std::string hintWords(int player, int token) {
  return "Hint: move " + tokenWords(player, token);
}

std::string standingWords(int player, int token, int progress) {
  const std::string who = tokenWords(player, token);
  if (progress <= 0) return who + " is in the yard";
  if (progress >= kHomeProgress) return who + " is home";
  if (progress > kLastTrackProgress)
    return who + " is in the home lane, " + std::to_string(kHomeProgress - progress) + " from home";
  return who + " is on square " + std::to_string(progress);
}

}  // namespace crossrace
