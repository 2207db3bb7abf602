/*
 * Reads a match as one snapshot and tests it against the rules a running match keeps. A look at
 * the screen gathers state, token places and the status line into a sight, and the state-wide
 * check works on that sight alone, so a runner without a screen can fill one itself. The other
 * checks read the match record directly, at a move, at a turn's start and at the end. Each check
 * stops at the first rule it finds broken and returns its name and detail, or nothing when the
 * rules hold.
 */
#include "tools/sim/match_checks.h"

#include <sstream>

#include "engine/engine.h"
#include "match/match_layer.h"
#include "rules/texts.h"
#include "rules/turns.h"

namespace crossrace::sim {

namespace {

BrokenRule broken(const char* check, const std::ostringstream& detail) {
  return {check, detail.str()};
}

// Nine digits, because the stream's default of six could print two slightly different points as
// the same text.
std::string pointText(BoardPoint p) {
  std::ostringstream out;
  out.precision(9);
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

// Exact comparison with no tolerance: an idle token has to stand on precisely the coordinates the
// geometry gives.
bool samePoint(BoardPoint a, BoardPoint b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace

const char* checkColourName(int player) {
  static const char* const kNames[] = {"?", "Blue", "Yellow", "Green", "Red"};
  return kNames[validPlayer(player) ? player : 0];
}

// The sight only borrows: its state points into the layer and its status views the caller's
// string, so both must outlive it and the string must stay unchanged meanwhile.
MatchSight sightOfLayer(const MatchLayer& layer, std::string& status) {
  const eng::ActionManager& actions = eng::Engine::get().actions();
  MatchSight sight;
  sight.state = &layer.state();
  sight.mode = layer.mode();
  for (int player = Blue; player <= Red; ++player)
    for (int t = 1; t <= kTokens; ++t) {
      TokenSight& token = sight.tokens[idx(player)][idx(t)];
      const eng::Sprite* sprite = layer.tokenSprite(player, t);
      // A token without a sprite keeps the default sight, which counts as not moving, so
      // checkMatch still compares its point.
      if (!sprite) continue;
      token.at = toBoard(sprite->getPosition());
      token.moving = actions.runningOn(sprite) > 0;
    }
  sight.chainRunning = actions.runningOn(&layer) > 0;
  status = layer.statusText();
  sight.status = status;
  return sight;
}

std::optional<BrokenRule> checkMatch(const MatchSight& sight, const BoardGeometry& geometry) {
  const MatchState& s = *sight.state;
  int done = 0;
  for (int player = Blue; player <= Red; ++player) {
    const ColourState& c = s.colour(player);
    if (c.done) ++done;
    for (int t = 1; t <= kTokens; ++t) {
      const int progress = c.progress[idx(t)];
      // The range is tested first because the progress is then handed to the geometry to find its
      // point.
      if (progress < 0 || progress > kHomeProgress) {
        std::ostringstream d;
        d << checkColourName(player) << " token " << t << " has progress " << progress;
        return broken("progress", d);
      }
      const TokenSight& token = sight.tokens[idx(player)][idx(t)];
      if (token.moving) continue;  // sliding, or waiting to slide
      const BoardPoint want = geometry.progressPoint(player, t, progress);
      if (samePoint(token.at, want)) continue;
      // A step counts its square first and slides there after a short
      // delay; meanwhile the token still stands on the square before.
      const bool stepping = player == s.currentPlayer && t == c.selectedToken &&
                            sight.chainRunning && progress >= 1 &&
                            samePoint(token.at, geometry.progressPoint(player, t, progress - 1));
      // For example, the current player's selected token at progress 5 may still be drawn at the
      // point of progress 4 while the chain runs. Progress 0 has no square before it, hence the
      // lower bound of 1.
      if (stepping) continue;
      std::ostringstream d;
      d << checkColourName(player) << " token " << t << " is idle at " << pointText(token.at)
        << " but its progress " << progress << " is at " << pointText(want);
      return broken("token position", d);
    }
    // This runs one way only: a colour with every token home but not marked done passes.
    if (c.done && !allHome(c.progress)) {
      std::ostringstream d;
      d << checkColourName(player) << " is done with a token short of home";
      return broken("done colour", d);
    }
  }
  if (done != s.finished) {
    std::ostringstream d;
    d << done << " colours are done but the finished count is " << s.finished;
    return broken("finished count", d);
  }
  if (sight.status && !isKnownStatusText(*sight.status)) {
    std::ostringstream d;
    d << "the status line shows \"" << *sight.status << "\"";
    return broken("status text", d);
  }
  return std::nullopt;
}

// Call it before the move is applied, since the legal moves are worked out from the record as it
// stands then.
std::optional<BrokenRule> checkMove(const ColourState& own, int player, Move move) {
  if (isLegal(own, move)) return std::nullopt;
  std::ostringstream d;
  d << checkColourName(player) << " token " << move.token << " started " << moveKindName(move.kind)
    << " that is not a legal move (steps " << own.steps << ", progress";
  for (int p : own.progress) d << ' ' << p;
  d << ")";
  return broken("legal move", d);
}

// Starting b at a + 1 meets each pair of colours once, six pairs with four players. Tokens of one
// colour are never compared, so they may share a square.
std::optional<BrokenRule> checkTurnStart(const MatchState& s) {
  for (int a = Blue; a <= Red; ++a) {
    for (int b = a + 1; b <= Red; ++b) {
      if (!plays(s.numPlayers, a) || !plays(s.numPlayers, b)) continue;
      for (int pa : s.colour(a).progress) {
        const int square = trackSquare(a, pa);
        // Without skipping 0, two tokens that both map to 0 would count as sharing; with it
        // skipped, the other colour's 0 can never match.
        if (square == 0 || isEntrySquare(square)) continue;
        for (int pb : s.colour(b).progress) {
          if (square != trackSquare(b, pb)) continue;
          std::ostringstream d;
          d << checkColourName(a) << " and " << checkColourName(b) << " share square " << square;
          return broken("shared square", d);
        }
      }
    }
  }
  return std::nullopt;
}

// The tests form one chain, so only the first failure is written. In pass-and-play with four
// players, finished must be 3, as the last colour is left unplaced; in the other mode, once Blue
// is done, any count from 1 is accepted.
std::optional<BrokenRule> checkEnded(const MatchState& s, const TurnInput& input, Mode mode) {
  std::ostringstream d;
  if (matchGoesOn(mode, s.numPlayers, s.finished, s.isGameOver))
    d << "the match ended but its rule says it goes on";
  else if (s.finished < 1)
    d << "the match ended with nobody placed";
  else if ((mode == Mode::PassAndPlay || !s.colour(Blue).done) && s.finished != s.numPlayers - 1)
    d << "the match ended with " << s.finished << " of " << s.numPlayers << " colours placed";
  else if (input.roll.rollEnabled)
    d << "the match ended with the roll button on";
  else
    for (int player = Blue; player <= Red; ++player)
      if (input.awaitingTouch[idx(player)]) {
        d << "the match ended with " << checkColourName(player) << " asked to touch";
        break;
      }
  // Nothing written to the stream means that no test failed.
  if (d.tellp() == 0) return std::nullopt;
  return broken("end", d);
}

}  // namespace crossrace::sim
