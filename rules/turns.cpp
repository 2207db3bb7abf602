/*
 * Works out what a roll lets a colour do, whose turn follows, and whether play starts or goes on.
 * Settling a roll reads the dice value already stored in the match, then writes the colour's
 * record and the touch gate together so that the two agree. A finish has to be settled before
 * asking whether the match goes on, because that answer rests on the raised count of finished
 * colours.
 */
#include "rules/turns.h"

#include "rules/moves.h"

namespace crossrace {

FirstRollVerdict evaluateFirstRoll(const std::array<int, kTokens>& progress, int dice) {
  // Tested before the yard, so a six earns its second roll even with no token out.
  if (dice == 6) return FirstRollVerdict::SecondRoll;
  if (allInYard(progress)) return FirstRollVerdict::AllInYard;
  return legalMovesWith(progress, Pending::Steps, dice).empty() ? FirstRollVerdict::AllBlocked
                                                                : FirstRollVerdict::Choose;
}

FirstRollVerdict settleFirstRoll(MatchState& state, TurnInput& input, int player) {
  ColourState& c = state.colour(player);
  const FirstRollVerdict verdict = evaluateFirstRoll(c.progress, state.diceValue);
  switch (verdict) {
    case FirstRollVerdict::SecondRoll:
      c.pending = Pending::Six;
      break;
    case FirstRollVerdict::AllInYard:
      break;
    case FirstRollVerdict::AllBlocked:
    case FirstRollVerdict::Choose: {
      const bool choose = verdict == FirstRollVerdict::Choose;
      c.steps = state.diceValue;
      c.pending = choose ? Pending::Steps : Pending::None;
      input.awaitingTouch[idx(player)] = choose;
      break;
    }
  }
  return verdict;
}

bool settleSecondRoll(MatchState& state, TurnInput& input, int player) {
  ColourState& c = state.colour(player);
  c.steps = state.diceValue;
  const bool usable = !legalMovesWith(c.progress, Pending::Six, c.steps).empty();
  // Stays at Six, not Steps, because the six is played first; the chain's step() sets Steps once a
  // six-square move ends.
  c.pending = usable ? Pending::Six : Pending::None;
  input.awaitingTouch[idx(player)] = usable;
  return usable;
}

namespace {

// The colours taking part that follow `current` in cyclic order, and how
// many there are.
struct Followers {
  std::array<int, kColours> colours{};
  int count = 0;
};

constexpr Followers followersOf(int numPlayers, int current) {
  Followers out;
  // Runs a full cycle because a current number outside the four colours can have four followers:
  // from 0 the candidates are 1, 2, 3, 4. From 4 they are 1, 2, 3, then 4 itself, which is
  // dropped.
  for (int i = 1; i <= kColours; ++i) {
    const int candidate = (current - 1 + i) % kColours + 1;
    if (candidate != current && plays(numPlayers, candidate))
      out.colours[static_cast<std::size_t>(out.count++)] = candidate;
  }
  return out;
}

// Every player count and colour the game plays, worked out once.
constexpr int kFewestPlayers = 2;
constexpr auto kFollowers = [] {
  std::array<std::array<Followers, kColours>, kColours - kFewestPlayers + 1> table{};
  for (int n = kFewestPlayers; n <= kColours; ++n)
    for (int current = Blue; current <= Red; ++current)
      table[static_cast<std::size_t>(n - kFewestPlayers)][idx(current)] = followersOf(n, current);
  return table;
}();

}  // namespace

int nextPlayer(int numPlayers, int current, const std::array<bool, kColours>& meDone) {
  // Guards the table's indices; any other count or colour is worked out on the spot.
  const bool known = numPlayers >= kFewestPlayers && numPlayers <= kColours && validPlayer(current);
  const Followers after =
      known ? kFollowers[static_cast<std::size_t>(numPlayers - kFewestPlayers)][idx(current)]
            : followersOf(numPlayers, current);
  if (after.count == 0) return current;
  // The first that is not done, but the last is taken either way.
  for (int i = 0; i < after.count - 1; ++i) {
    const int candidate = after.colours[static_cast<std::size_t>(i)];
    // With four players and Yellow current, the followers are Green, Red, Blue. If Green and Red
    // are done, Blue is returned without a look at its flag, so callers first make sure that the
    // match goes on.
    if (!meDone[idx(candidate)]) return candidate;
  }
  return after.colours[static_cast<std::size_t>(after.count - 1)];
}

void clearAwaitingTouch(TurnInput& input, int numPlayers) {
  for (int player = Blue; player <= Red; ++player)
    if (plays(numPlayers, player)) input.awaitingTouch[idx(player)] = false;
}

TurnStart turnStartFor(Mode mode, int player) {
  // Must come first, since isComputerColour() takes any number but Blue for the computer's in that
  // mode.
  if (!validPlayer(player)) return {};
  if (isComputerColour(mode, player)) return {TurnStartKind::ComputerRoll, player};
  return {TurnStartKind::Prompt, player};
}

bool matchGoesOn(Mode mode, int numPlayers, int finished, bool isGameOver) {
  if (mode == Mode::Computer && isGameOver) return false;
  if (numPlayers == 3) return finished == 1;
  // The third finish leaves one colour with nobody to race, so it ends the match.
  if (numPlayers == 4) return finished == 1 || finished == 2;
  return false;
}

int finishColour(MatchState& state, TurnInput& input, Mode mode, int player) {
  ColourState& c = state.colour(player);
  // Returns before any write. Past this point each call raises the count, so a colour must be
  // settled only once.
  if (!allHome(c.progress)) return 0;
  c.pending = Pending::None;
  input.awaitingTouch[idx(player)] = false;
  ++state.finished;
  c.done = true;
  if (mode == Mode::Computer && !isComputerColour(mode, player)) state.isGameOver = true;
  return state.finished;
}

TurnStart startOfPlay(Mode mode, int numPlayers, int currentPlayer,
                      const std::array<bool, kColours>& meDone, bool isGameOver) {
  if (mode == Mode::Computer && isGameOver) return {};
  // Counts all four flags, so a colour sitting out with a clear flag counts as not done: three
  // players with one finished give 3, which resumes, while two finished give 2, which does not.
  int notDone = 0;
  for (bool done : meDone)
    if (!done) ++notDone;
  const bool knownCount = numPlayers >= 2 && numPlayers <= 4;
  const bool resumes = (notDone == 4 && knownCount) ||
                       (notDone == 3 && numPlayers >= 3 && knownCount) ||
                       (notDone == 2 && numPlayers == 4);
  if (!resumes) return {};
  if (mode == Mode::Computer) {
    return isComputerColour(mode, currentPlayer)
               ? TurnStart{TurnStartKind::ComputerRoll, currentPlayer}
               : TurnStart{TurnStartKind::Prompt, Blue};
  }
  int colour = Red;
  // The order of these tests matters: with two players, Yellow must reach the player count test
  // and become Green before the test for Yellow.
  if (currentPlayer == Blue)
    colour = Blue;
  else if (numPlayers == 2)
    colour = Green;
  else if (currentPlayer == Yellow)
    colour = Yellow;
  else if (numPlayers == 3 || currentPlayer == Green)
    colour = Green;
  return {TurnStartKind::Prompt, colour};
}

}  // namespace crossrace
