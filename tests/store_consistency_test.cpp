// The agreement rule of the match readers: hand-made matches whose values,
// each in its range, contradict each other, and the disagreements the game
// itself writes, which must come back exactly as saved.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/game_store.h"
#include "rules/board_geometry.h"

namespace crossrace {
namespace {

using Edit = std::function<void(MatchState&)>;

// Sets the tokens only and leaves `done` and `finished` alone: the state between a last step and
// the finishing test.
void home(MatchState& m, int player) {
  m.colour(player).progress = {kHomeProgress, kHomeProgress, kHomeProgress, kHomeProgress};
}

// Moves tokens, flag and count together so that they agree. Call it once per colour, since a
// second call would raise the count again.
void finished(MatchState& m, int player) {
  home(m, player);
  m.colour(player).done = true;
  ++m.finished;
}

// A four-player match under way that agrees with itself: Blue, Yellow and
// Green have tokens out, Red is in the yard, Green to move.
MatchState racing(int players = 4) {
  MatchState m;
  m.numPlayers = players;
  // Green plays with two, three or four players, so the turn is valid for every count the cases
  // use.
  m.currentPlayer = Green;
  m.colour(Blue).progress = {20, 3, 0, 57};
  m.colour(Green).progress = {44, 0, 0, 12};
  // With two players Yellow doesn't play, and a token out would itself be a contradiction, so it
  // stays in the yard.
  if (plays(players, Yellow)) m.colour(Yellow).progress = {0, 51, 0, 0};
  return m;
}

enum class Outcome { Unchanged, Mended, Refused };

// `make` edits a fresh racing match into the one written; `mended` then edits a copy of that into
// the one expected back, so it lists only what the reader changes.
struct Case {
  const char* what;
  Mode mode;
  Edit make;  // on racing(4) unless it sets its own count
  Outcome outcome;
  // Refused: the contradiction found in the match as written (None when it
  // shows only once a mend has been made). Mended: the match as read.
  MatchContradiction why = MatchContradiction::None;
  Edit mended = nullptr;
};

const Mode kComputer = Mode::Computer;
const Mode kPassAndPlay = Mode::PassAndPlay;
using C = MatchContradiction;

TEST(StoreConsistency, ContradictionsAreRefusedOrMadeConsistent) {
  // The row of two colours on one square stands where it says.
  ASSERT_EQ(trackSquare(Yellow, 33), trackSquare(Blue, racing().colour(Blue).progress[0]));
  const Case cases[] = {
      // What the game writes itself, read exactly as saved.
      {"a match under way", kComputer, [](MatchState&) {}, Outcome::Unchanged},
      {"no match yet", kComputer,
       [](MatchState& m) {
         // A player count of 0 means no match, which the reader accepts as it stands.
         m = MatchState{};
         m.numPlayers = 0;
       },
       Outcome::Unchanged},
      {"the colour to move has just finished", kPassAndPlay,
       [](MatchState& m) {
         finished(m, Yellow);
         m.currentPlayer = Yellow;
       },
       Outcome::Unchanged},
      {"two colours on one track square before the capture check", kPassAndPlay,
       [](MatchState& m) {
         // Yellow's 33 and Blue's 20 are the same track square, as asserted above. A save can fall
         // between the step and the capture, so this must not be refused.
         m.colour(Yellow).progress = {0, 0, 0, 33};
       },
       Outcome::Unchanged},
      {"the computer match ended by the human's finish", kComputer,
       [](MatchState& m) {
         finished(m, Blue);
         m.isGameOver = true;
         m.currentPlayer = Blue;
       },
       Outcome::Unchanged},
      {"three places given in four players", kPassAndPlay,
       [](MatchState& m) {
         // Three is the most places four players can be given, so this is the upper limit of a
         // valid count.
         finished(m, Blue);
         finished(m, Yellow);
         finished(m, Red);
       },
       Outcome::Unchanged},
      {"pass-and-play has no game-over flag to agree", kPassAndPlay,
       [](MatchState& m) { finished(m, Blue); }, Outcome::Unchanged},

      // Refused as damaged.
      {"finished count 3 with no colour done", kComputer, [](MatchState& m) { m.finished = 3; },
       Outcome::Refused, C::FinishedCount},
      {"a place given twice", kPassAndPlay,
       [](MatchState& m) {
         finished(m, Yellow);
         m.finished = 2;
       },
       Outcome::Refused, C::FinishedCount},
      {"a place skipped", kPassAndPlay,
       [](MatchState& m) {
         finished(m, Yellow);
         finished(m, Green);
         m.finished = 1;
       },
       Outcome::Refused, C::FinishedCount},
      {"done with a token short of home", kPassAndPlay,
       [](MatchState& m) {
         m.colour(Blue).done = true;
         // The count is set to match the flag, so the only thing wrong is the tokens short of
         // home.
         m.finished = 1;
       },
       Outcome::Refused, C::DoneShortOfHome},
      {"done with every token one short of home", kPassAndPlay,
       [](MatchState& m) {
         m.colour(Yellow).progress = {56, 56, 56, 56};
         m.colour(Yellow).done = true;
         m.finished = 1;
       },
       Outcome::Refused, C::DoneShortOfHome},
      {"a colour that does not play marked done", kPassAndPlay,
       [](MatchState& m) {
         // `racing(3)` replaces the whole match, so the player count and the tokens that are out
         // fit each other before Red is made wrong.
         m = racing(3);
         m.colour(Red).done = true;
         m.finished = 1;
       },
       Outcome::Refused, C::AbsentColourInPlay},
      {"a colour that does not play home and done", kComputer,
       [](MatchState& m) {
         // Tokens, flag and count all agree here, yet Yellow doesn't play with two players, and
         // that alone is enough to refuse the match.
         m = racing(2);
         finished(m, Yellow);
       },
       Outcome::Refused, C::AbsentColourInPlay},
      {"a colour that does not play with a token out", kPassAndPlay,
       [](MatchState& m) {
         m = racing(2);
         m.colour(Red).progress = {0, 0, 30, 0};
       },
       Outcome::Refused, C::AbsentColourInPlay},
      {"a colour that does not play with every token home", kPassAndPlay,
       [](MatchState& m) {
         m = racing(3);
         // For a playing colour, tokens home without the flag would be mended; for one that
         // doesn't play they are refused.
         home(m, Red);
       },
       Outcome::Refused, C::AbsentColourInPlay},
      {"both colours of two players done", kPassAndPlay,
       [](MatchState& m) {
         // Two players have one place to give, so a count of 2 is too many even though both flags
         // back it.
         m = racing(2);
         finished(m, Blue);
         finished(m, Green);
       },
       Outcome::Refused, C::TooManyFinished},
      {"game over while the human races", kComputer, [](MatchState& m) { m.isGameOver = true; },
       Outcome::Refused, C::GameOverFlag},
      {"the human done but the match not over", kComputer, [](MatchState& m) { finished(m, Blue); },
       Outcome::Refused, C::GameOverFlag},
      {"a colour caught home after the match ended", kPassAndPlay,
       [](MatchState& m) {
         // As written, nothing contradicts. Marking Green done would make two finished in a
         // two-player match, so the refusal comes only after the mend and the case names no
         // reason.
         m = racing(2);
         finished(m, Blue);
         home(m, Green);
       },
       Outcome::Refused},

      // Made consistent.
      {"every token home before the finishing test", kPassAndPlay,
       [](MatchState& m) { home(m, Green); }, Outcome::Mended, C::None,
       [](MatchState& m) {
         m.colour(Green).done = true;
         m.finished = 1;
       }},
      {"the human home before the finishing test", kComputer,
       [](MatchState& m) {
         m = racing(3);
         home(m, Blue);
         m.currentPlayer = Blue;
       },
       Outcome::Mended, C::None,
       [](MatchState& m) {
         m.colour(Blue).done = true;
         m.finished = 1;
         // Blue's finish ends a Computer match, so the mend must set the game-over flag too; with
         // the flag still clear the result would contradict itself.
         m.isGameOver = true;
       }},
      {"Red to move in three players", kPassAndPlay,
       [](MatchState& m) {
         m = racing(3);
         // The turn passes on in colour order from the one that doesn't play: after Red it wraps
         // round to Blue.
         m.currentPlayer = Red;
       },
       Outcome::Mended, C::None, [](MatchState& m) { m.currentPlayer = Blue; }},
      {"Red to move in three players, Blue finished", kPassAndPlay,
       [](MatchState& m) {
         m = racing(3);
         finished(m, Blue);
         // Red's turn wraps to Blue, who has finished, so it goes on to Yellow. Finished colours
         // are skipped as well as absent ones.
         m.currentPlayer = Red;
       },
       Outcome::Mended, C::None, [](MatchState& m) { m.currentPlayer = Yellow; }},
      {"Yellow to move in two players", kComputer,
       [](MatchState& m) {
         m = racing(2);
         m.currentPlayer = Yellow;
       },
       Outcome::Mended, C::None, [](MatchState& m) { m.currentPlayer = Green; }},
      {"Yellow to move in two players, Green finished and the match over", kPassAndPlay,
       [](MatchState& m) {
         m = racing(2);
         finished(m, Green);
         // From Yellow the turn would go to Green, who is done, then past absent Red to Blue. That
         // Blue is the only colour left doesn't stop the mend.
         m.currentPlayer = Yellow;
       },
       Outcome::Mended, C::None, [](MatchState& m) { m.currentPlayer = Blue; }},
  };
  for (const Case& c : cases) {
    MatchState written = racing();
    c.make(written);
    const std::optional<MatchState> read = settleReadMatch(written, c.mode);
    switch (c.outcome) {
      case Outcome::Unchanged:
        EXPECT_EQ(findContradiction(written, c.mode), C::None) << c.what;
        // `read` is an optional, so it equals the match only if it holds a value; a refusal fails
        // here too.
        EXPECT_EQ(read, written) << c.what;
        break;
      case Outcome::Refused:
        EXPECT_EQ(read, std::nullopt) << c.what;
        // None marks a contradiction that appears only after a mend, so there is no finding in the
        // written match to compare.
        if (c.why != C::None) {
          EXPECT_EQ(findContradiction(written, c.mode), c.why) << c.what;
        }
        break;
      case Outcome::Mended: {
        MatchState expected = written;
        c.mended(expected);
        // Keeps a case honest: if its edit changed nothing, it would belong under Unchanged.
        ASSERT_NE(expected, written) << c.what;
        EXPECT_EQ(read, expected) << c.what;
        // What is read agrees with itself and reads the same again.
        if (read) {
          EXPECT_EQ(findContradiction(*read, c.mode), C::None) << c.what;
          // Settling a settled match must give it back as it is, so a mended match that is saved
          // and read again doesn't drift.
          EXPECT_EQ(settleReadMatch(*read, c.mode), read) << c.what;
        }
        break;
      }
    }
  }
}

}  // namespace
}  // namespace crossrace
