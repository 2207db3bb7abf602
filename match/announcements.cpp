/*
 * Builds the plain English lines a screen reader speaks during a match. The free functions put
 * places, events, status lines and possible moves into words from their arguments alone. The
 * narrator keeps state between effects, because a move can be told only once its last step and its
 * cuts are known. It gathers the rolls, the chosen token and its latest place, and the next
 * choice, finish, turn start or human cut closes the move.
 */
#include "match/announcements.h"

#include <array>
#include <optional>

#include "rules/board_geometry.h"
#include "rules/capture.h"
#include "rules/texts.h"
#include "rules/turns.h"

namespace crossrace {

const char* colourWord(int player) {
  static constexpr std::array<const char*, kColours> kWords = {"Blue", "Yellow", "Green", "Red"};
  return validPlayer(player) ? kWords[idx(player)] : "";
}

namespace {

std::string tokenWords(int player, int token) {
  return std::string(colourWord(player)) + " token " + std::to_string(token);
}

// The colour whose tokens enter on a track square; 0 for the other squares.
int entryOwner(int square) {
  for (int player = Blue; player <= Red; ++player)
    if (entrySquare(player) == square) return player;
  return 0;
}

// "track square 30", or "track square 22, Red's entry".
std::string squareWords(int player, int progress) {
  // Progress counts from the colour's own entry square, so the shared square has to be worked out
  // first: Blue enters at 9, and its progress 14 is square 22, which is also Red's entry.
  const int square = trackSquare(player, progress);
  std::string words = "track square " + std::to_string(square);
  if (const int owner = entryOwner(square))
    words += std::string(", ") + colourWord(owner) + "'s entry";
  return words;
}

bool same(const char* text, std::string_view line) {
  return text != nullptr && line == text;
}

// "a 6, then 2" or "a 4": what a colour has to play.
std::string pendingWords(const ColourState& own) {
  if (own.pending == Pending::Six) return "a 6, then " + std::to_string(own.steps);
  return "a " + std::to_string(own.steps);
}

// "Blue and Green", "Yellow, Green and Red".
std::string listWords(const std::vector<int>& players) {
  std::string words;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (i > 0) words += i + 1 == players.size() ? " and " : ", ";
    words += colourWord(players[i]);
  }
  return words;
}

}  // namespace

std::string placeWords(int player, int progress) {
  if (progress <= 0) return "in the yard";
  if (progress >= kHomeProgress) return "home";
  if (progress > kLastTrackProgress)
    return "in the home lane, " + std::to_string(kHomeProgress - progress) + " from home";
  return "on " + squareWords(player, progress);
}

std::string standingWords(int player, int token, int progress) {
  return tokenWords(player, token) + " is " + placeWords(player, progress);
}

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

std::string readerLine(Mode mode, std::string_view text) {
  const bool computerMatch = mode == Mode::Computer;
  // A status line arrives as bare text, so its meaning is found by comparing it with each colour's
  // texts for this mode. A line that matches none of them is read out unchanged.
  for (int player = Blue; player <= Red; ++player) {
    const std::string colour = colourWord(player);
    if (same(turnText(mode, player), text))
      return (computerMatch ? std::string("Your") : colour + "'s") + " turn: press Space to roll";
    if (same(chooseText(mode, player), text))
      return (computerMatch ? std::string("Choose") : colour + ", choose") +
             " a token: the arrows or 1 to 4, then Enter; W says what each move does";
    if (same(firstRollText(mode, player), text) || same(secondRollText(mode, player), text) ||
        same(movingText(mode, player), text) || same(computerGuardText(player), text))
      return {};
    // A computer colour's line is dropped because the narrator's endTurn already says that it
    // rolled and cannot move.
    if (same(cannotMoveText(mode, player), text))
      return isComputerColour(mode, player) ? std::string() : std::string(text);
    for (int victim = Blue; victim <= Red; ++victim)
      if (same(cutText(mode, player, victim), text)) return {};
  }
  return std::string(text);
}

std::string moveWords(const MatchState& state, int player, Move move) {
  std::string words = "token " + std::to_string(move.token) + ": ";
  if (move.kind == MoveKind::LeaveYard) return words + "leaves the yard";
  // The move is tried on a copy, and progress refers into that copy, so the capture search below
  // sees the token on its new square while the match itself stays untouched.
  MatchState after = state;
  ColourState& own = after.colour(player);
  int& progress = own.progress[idx(move.token)];
  // A six move goes 6 squares, since steps then holds the second roll. From progress 50, steps of
  // 4 give 54: 3 from home.
  progress += move.kind == MoveKind::SixMove ? 6 : own.steps;
  if (progress >= kHomeProgress) return words + "home";
  if (progress > kLastTrackProgress)
    return words + "into the home lane, " + std::to_string(kHomeProgress - progress) + " from home";
  words += "to " + squareWords(player, progress);
  // Only a move by the value ends with the capture check; after a six the
  // second value is still to play.
  if (move.kind == MoveKind::Steps) {
    TurnInput input;
    // Each cut is applied to the copy before the next search; otherwise findCut would return the
    // same token again and the loop would not end. The input is a throwaway that applyCut needs.
    while (const std::optional<TokenRef> cut = findCut(player, after.colours)) {
      words += ", cuts " + tokenWords(cut->colour, cut->token);
      applyCut(after, input, *cut);
    }
  }
  return words;
}

std::vector<std::string> boardWords(const MatchState& state, int chooser) {
  std::vector<std::string> lines;
  for (int player = Blue; player <= Red; ++player) {
    if (!plays(state.numPlayers, player)) continue;
    std::string line = std::string(colourWord(player)) + ":";
    for (int token = 1; token <= kTokens; ++token)
      line += (token > 1 ? ", token " : " token ") + std::to_string(token) + " " +
              placeWords(player, state.colour(player).progress[idx(token)]);
    lines.push_back(line);
  }
  if (!validPlayer(chooser)) return lines;
  const ColourState& own = state.colour(chooser);
  lines.push_back(std::string(colourWord(chooser)) + " plays " + pendingWords(own) + ":");
  for (const Move& move : legalMoves(own)) lines.push_back(moveWords(state, chooser, move));
  return lines;
}

std::string openingWords(const MatchState& state) {
  std::vector<int> computers;
  for (int player = Yellow; player <= Red; ++player)
    if (plays(state.numPlayers, player)) computers.push_back(player);
  return "You are Blue; the computer plays " + listWords(computers);
}

// ---- the narrator -----------------------------------------------------------

bool Narrator::computer(int player) const {
  return isComputerColour(mode_, player);
}

void Narrator::hear(const Effect& effect, std::vector<std::string>& out) {
  if (effect.kind == Effect::Kind::MoveToken && effect.player == movePlayer_ &&
      effect.token == moveToken_) {
    // Each step overwrites the last, so this holds the final place when the move is closed. Entry
    // counts as progress 1, and a place that is neither track nor entry as 0, the yard.
    moveProgress_ = effect.place == TokenPlace::OnTrack ? effect.value
                    : effect.place == TokenPlace::Entry ? 1
                                                        : 0;
    return;
  }
  const std::optional<MatchEvent> event = matchEventOf(effect);
  if (!event) return;
  const MatchEvent& e = *event;
  using K = MatchEvent::Kind;
  switch (e.kind) {
    case K::TurnStart:
      // endMove must run first: it uses rolls_ and sets moved_, and endTurn reads and then clears
      // both. The other way round, a computer colour whose only move is still open would be
      // reported as unable to move.
      endMove(out);
      endTurn(out);
      turnPlayer_ = e.player;
      return;
    case K::FirstRoll:
    case K::SecondRoll:
      rolls_.push_back(e.value);
      if (!computer(e.player)) out.push_back(eventWords(e));
      return;
    case K::Choice:
      // After a six a turn can hold two choices, so the earlier move is closed before its fields
      // are overwritten.
      endMove(out);
      movePlayer_ = e.player;
      moveToken_ = e.token;
      moveValue_ = e.value;
      moveProgress_ = 0;
      if (!computer(e.player)) out.push_back(eventWords(e));
      return;
    case K::Refused:
      out.push_back(eventWords(e));
      return;
    case K::Cut:
      // A computer's cut is held back to join the line of its move. For a human the move is closed
      // first, so the token's new place is heard before the cut; a second cut then finds no open
      // move.
      if (movePlayer_ == e.player && computer(e.player)) {
        cuts_.push_back({e.value, e.token});
        return;
      }
      endMove(out);
      out.push_back(eventWords(e));
      return;
    case K::Finish:
      // The place's status line says it.
      endMove(out);
      return;
    case K::Message:
      if (std::string line = readerLine(mode_, e.text); !line.empty()) out.push_back(line);
      return;
  }
}

std::string Narrator::rolledWords() const {
  std::string words;
  for (std::size_t i = 0; i < rolls_.size(); ++i)
    words += (i == 0 ? " rolled " : " and ") + std::to_string(rolls_[i]);
  return words;
}

void Narrator::endMove(std::vector<std::string>& out) {
  // With no move open nothing is said, so this can be called at every possible end of a move.
  if (movePlayer_ == 0) return;
  const int progress = moveProgress_;
  if (!computer(movePlayer_)) {
    out.push_back(standingWords(movePlayer_, moveToken_, progress));
  } else {
    std::string line = colourWord(movePlayer_);
    // Only the first line of a turn names the rolls. A Red turn of 6 and 2 may read "Red rolled 6
    // and 2: token 1 leaves the yard", then "Red token 1 moves 2, now on track square 24".
    if (!moved_ && !rolls_.empty()) line += rolledWords() + ":";
    line += " token " + std::to_string(moveToken_);
    if (moveValue_ == 0)
      line += " leaves the yard";
    else
      line += " moves " + std::to_string(moveValue_) + ", now " + placeWords(movePlayer_, progress);
    for (const Cut& cut : cuts_) line += ", cuts " + tokenWords(cut.colour, cut.token);
    out.push_back(line);
  }
  moved_ = true;
  movePlayer_ = 0;
  cuts_.clear();
}

void Narrator::endTurn(std::vector<std::string>& out) {
  // No move was closed in this turn, so the rolls have not been spoken yet, as in "Green rolled 3
  // and cannot move".
  if (computer(turnPlayer_) && !moved_ && !rolls_.empty())
    out.push_back(colourWord(turnPlayer_) + rolledWords() + " and cannot move");
  turnPlayer_ = 0;
  rolls_.clear();
  moved_ = false;
}

}  // namespace crossrace
