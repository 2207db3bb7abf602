// The words a screen reader is told for each event of a match.

#include <gtest/gtest.h>

#include "match/announcements.h"

namespace crossrace {
namespace {

using K = MatchEvent::Kind;

TEST(EventWords, OneLinePerEvent) {
  struct Case {
    MatchEvent event;
    const char* words;
  };
  const Case cases[] = {
      {{K::TurnStart, Blue}, ""},
      {{K::FirstRoll, Blue, 6}, "Blue rolled 6"},
      {{K::SecondRoll, Red, 2}, "Red rolled 2"},
      {{K::Choice, Yellow, 0, 3}, "Yellow token 3 leaves the yard"},
      {{K::Choice, Green, 5, 1}, "Green token 1 moves 5"},
      {{K::Refused, Blue, 0, 4}, "Blue token 4 cannot move"},
      {{K::Cut, Blue, Red, 2}, "Blue cut Red token 2"},
      {{K::Finish, Green, 1}, "Green finished in place 1"},
      {{K::Message, 0, 0, 0, "Blue, roll the die"}, "Blue, roll the die"},
      {{K::Message, 0, 0, 0, ""}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eventWords(c.event), c.words) << static_cast<int>(c.event.kind);
}

// Squares are named by the shared track, so two colours' tokens on one
// square are heard on one square: Green's fourth square and Red's
// seventeenth are both track square 38.
TEST(StandingWords, WhereATokenStandsOnTheSharedTrack) {
  struct Case {
    int player, token, progress;
    const char* words;
  };
  const Case cases[] = {
      {Blue, 1, 0, "Blue token 1 is in the yard"},
      {Blue, 2, 1, "Blue token 2 is on track square 9, Blue's entry"},
      {Green, 3, 4, "Green token 3 is on track square 38"},
      {Red, 3, 17, "Red token 3 is on track square 38"},
      {Blue, 4, 14, "Blue token 4 is on track square 22, Red's entry"},
      {Yellow, 1, 5, "Yellow token 1 is on track square 52"},
      {Yellow, 2, 6, "Yellow token 2 is on track square 1"},
      {Red, 3, 51, "Red token 3 is on track square 20"},
      {Yellow, 4, 52, "Yellow token 4 is in the home lane, 5 from home"},
      {Green, 1, 56, "Green token 1 is in the home lane, 1 from home"},
      {Green, 2, 57, "Green token 2 is home"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(standingWords(c.player, c.token, c.progress), c.words) << c.progress;
}

TEST(ColourWord, NamesAndNothingElse) {
  EXPECT_STREQ(colourWord(Blue), "Blue");
  EXPECT_STREQ(colourWord(Yellow), "Yellow");
  EXPECT_STREQ(colourWord(Green), "Green");
  EXPECT_STREQ(colourWord(Red), "Red");
  EXPECT_STREQ(colourWord(0), "");
  EXPECT_STREQ(colourWord(5), "");
}

}  // namespace
}  // namespace crossrace
