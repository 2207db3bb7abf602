/*
 * Checks the status-line texts of both modes as whole strings, so a changed word or full stop in
 * the rules code fails here. Tables give each function a mode and a colour and compare what comes
 * back with the exact line or with no text at all. Later tests feed results into further
 * functions: a prompt from turnText or chooseText becomes the keyboard's form through
 * keyPromptText, or an online device's waiting words through waitingText. One sweep over modes,
 * colours and places then holds what these functions return against isKnownStatusText, so a text
 * has to be registered there as well as returned.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/texts.h"

namespace crossrace {
namespace {

constexpr Mode kAI = Mode::Computer;
constexpr Mode kPP = Mode::PassAndPlay;

// Turns a null result into a visible word, so that a missing text can be compared and printed like
// any other. It also makes the comparison go by characters: two const char* in EXPECT_EQ would be
// compared by address.
std::string str(const char* s) {
  return s == nullptr ? "<none>" : s;
}

// Computer mode speaks to Blue as the player ("your Token") and adds "A.I" to the other colours,
// while pass-and-play names whichever colour is meant.
TEST(TextsTest, RollAndTurnTexts) {
  const struct {
    // The six functions share this signature, which lets one table drive them all. Each row calls
    // its own function with its mode and player.
    const char* (*fn)(Mode, int);
    Mode mode;
    int player;
    // A null pointer here means the function has no text for that case, for example turnText for
    // Green in computer mode, since only Blue is prompted there.
    const char* text;
  } cases[] = {
      {firstRollText, kAI, Blue, ""},
      {firstRollText, kAI, Red, "Rolling dice for Red A.I"},
      {firstRollText, kPP, Green, ""},
      {secondRollText, kAI, Blue, "Rolling dice for Player"},
      {secondRollText, kAI, Yellow, "Rolling dice for Yellow A.I"},
      {secondRollText, kPP, Yellow, "Rolling dice for Yellow"},
      {turnText, kAI, Blue, "Shake device or tap 'Roll Dice' button"},
      {turnText, kAI, Green, nullptr},
      {turnText, kPP, Red, "Red : Shake device or tap 'Roll Dice' button"},
      {chooseText, kAI, Blue, "Touch one of your Token to Move"},
      {chooseText, kAI, Yellow, nullptr},
      {chooseText, kPP, Green, "Green : Touch one of your Token to Move"},
      {cannotMoveText, kAI, Blue, "Cannot move your Token with Dice roll"},
      {cannotMoveText, kAI, Red, "Cannot move Red A.I's Token with Dice roll"},
      {cannotMoveText, kPP, Blue, "Cannot move Blue's Token with Dice roll"},
      {movingText, kAI, Blue, "Moving your Token"},
      {movingText, kAI, Green, "Moving Green A.I's Token"},
      {movingText, kPP, Red, "Moving Red's Token"},
      {movingText, kPP, 0, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(str(c.fn(c.mode, c.player)), str(c.text));
}

// The two lines differ only in the possessive: "Red A.I Token" here against "Red A.I's Token" from
// cannotMoveText. Both wordings have to stay, so merging the two functions fails this test.
TEST(TextsTest, ComputerGuardTextDiffersFromRollEvaluation) {
  EXPECT_STREQ(computerGuardText(Red), "Cannot move Red A.I Token with Dice roll");
  EXPECT_STREQ(computerGuardText(Yellow), "Cannot move Yellow A.I Token with Dice roll");
  EXPECT_STREQ(computerGuardText(Green), "Cannot move Green A.I Token with Dice roll");
  EXPECT_EQ(computerGuardText(Blue), nullptr);
  for (int p : {Yellow, Green, Red})
    EXPECT_NE(str(computerGuardText(p)), str(cannotMoveText(kAI, p)));
}

TEST(TextsTest, CutTexts) {
  EXPECT_STREQ(cutText(kAI, Blue, Yellow), "You have cut one of Yellow A.I's Token");
  EXPECT_STREQ(cutText(kAI, Red, Blue), "Red A.I has cut one of your Token");
  EXPECT_STREQ(cutText(kAI, Green, Red), "Green A.I has cut one of Red A.I's Token");
  EXPECT_STREQ(cutText(kPP, Yellow, Blue), "Yellow has cut one of Blue's Token");
  EXPECT_STREQ(cutText(kPP, Red, Green), "Red has cut one of Green's Token");
  // Holds strings and not pointers, so two pairs that shared the same wording would collapse into
  // one entry and lower the count.
  std::set<std::string> all;
  for (Mode mode : {kAI, kPP})
    for (int mover = 1; mover <= 4; ++mover)
      for (int victim = 1; victim <= 4; ++victim) {
        const char* t = cutText(mode, mover, victim);
        if (mover == victim) {
          EXPECT_EQ(t, nullptr);
        } else {
          // Must be an ASSERT: building a std::string from a null pointer on the next line would
          // be undefined behaviour.
          ASSERT_NE(t, nullptr) << mover << " cuts " << victim;
          all.insert(t);
        }
      }
  // 2 modes x 4 movers x 3 other colours = 24.
  EXPECT_EQ(all.size(), 24u) << "every pair has its own message";
}

// The last place gets no text, nor does a colour that is not in the match: Yellow with two
// players, Red with three. In computer mode Blue's finish ends the game at once, whatever the
// place; otherwise it ends when place reaches players - 1, as with Green second of three.
TEST(TextsTest, PlaceTexts) {
  const struct {
    Mode mode;
    int player, players, place;
    const char* text;
  } cases[] = {
      {kAI, Blue, 2, 1, "You have won. Game is Over"},
      {kAI, Green, 2, 1, "Green A.I won. Game is Over"},
      {kAI, Yellow, 2, 1, nullptr},
      {kAI, Green, 2, 2, nullptr},
      {kAI, Blue, 3, 1, "You are First. Game is Over"},
      {kAI, Yellow, 3, 1, "Yellow A.I is First. Game Continues"},
      {kAI, Green, 3, 2, "Green A.I is Second. Game is Over"},
      {kAI, Red, 3, 1, nullptr},
      {kAI, Blue, 3, 3, nullptr},
      {kAI, Blue, 4, 1, "You are First. Game is Over"},
      {kAI, Red, 4, 2, "Red A.I is Second. Game Continues"},
      {kAI, Red, 4, 3, "Red A.I is Third. Game is Over"},
      {kAI, Blue, 4, 3, "You are Third. Game is Over"},
      {kAI, Blue, 4, 4, nullptr},
      {kPP, Blue, 2, 1, "Blue won"},
      {kPP, Green, 2, 1, "Green won"},
      {kPP, Red, 2, 1, nullptr},
      {kPP, Blue, 3, 1, "Blue is First. Game Continues"},
      {kPP, Yellow, 3, 2, "Yellow is Second. Game is Over"},
      {kPP, Green, 4, 2, "Green is Second. Game Continues"},
      {kPP, Red, 4, 3, "Red is Third. Game is Over"},
      {kPP, Blue, 4, 0, nullptr},
      {kPP, Blue, 5, 1, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(str(placeText(c.mode, c.player, c.players, c.place)), str(c.text))
        << c.player << " " << c.players << " players, place " << c.place;
}

// The sweep asks for combinations that have no text too, such as a colour cutting itself; the
// lambda skips those.
TEST(TextsTest, EveryTextIsKnown) {
  EXPECT_TRUE(isKnownStatusText(""));
  // Near misses: one lacks the full stops of "A.I", the other differs in capitals. The lookup has
  // to be exact.
  EXPECT_FALSE(isKnownStatusText("Moving Red AI's Token"));
  EXPECT_FALSE(isKnownStatusText("moving your token"));
  // Counts the texts really tested, because a function that returned null throughout would
  // otherwise pass unnoticed.
  int checked = 0;
  const auto known = [&](const char* t) {
    if (t == nullptr) return;
    ++checked;
    EXPECT_TRUE(isKnownStatusText(t)) << t;
  };
  for (Mode mode : {kAI, kPP})
    for (int p = 1; p <= 4; ++p) {
      for (auto fn :
           {firstRollText, secondRollText, turnText, chooseText, cannotMoveText, movingText})
        known(fn(mode, p));
      // The keyboard's form of a prompt shows on the status line too.
      for (auto fn : {turnText, chooseText})
        if (const char* prompt = fn(mode, p)) known(keyPromptText(mode, prompt));
      for (int v = 1; v <= 4; ++v) known(cutText(mode, p, v));
      for (int n = 2; n <= 4; ++n)
        for (int place = 1; place <= 3; ++place) known(placeText(mode, p, n, place));
    }
  for (int p = 1; p <= 4; ++p) known(computerGuardText(p));
  // A device in an online room shows its waiting words for other colours.
  for (int own = 1; own <= 4; ++own)
    for (int p = 1; p <= 4; ++p)
      for (auto fn : {turnText, chooseText}) known(waitingText(fn(kPP, p), own));
  // A floor and not an exact count, so that new texts can be added without touching it.
  EXPECT_GT(checked, 100);
}

// Only a human's prompts have a keyboard's form, each its own colour's.
TEST(TextsTest, KeyPromptsForTheHumansPromptsOnly) {
  // The prompt is written out here and not fetched from turnText, so the lookup has to go by its
  // characters. In pass-and-play the colour's prefix carries over into the keyboard's form.
  EXPECT_STREQ(keyPromptText(kAI, "Shake device or tap 'Roll Dice' button"), "Press Space to roll");
  EXPECT_STREQ(keyPromptText(kPP, "Red : Touch one of your Token to Move"),
               "Red : Choose with arrows or 1-4, Enter");
  EXPECT_EQ(keyPromptText(kAI, "Red : Touch one of your Token to Move"), nullptr)
      << "a prompt of the other mode";
  EXPECT_EQ(keyPromptText(kAI, "Moving your Token"), nullptr);
  EXPECT_EQ(keyPromptText(kPP, ""), nullptr);
}

// A device in an online room waits while another colour is asked; its own
// colour's prompts and every other line stay as pass-and-play shows them.
TEST(TextsTest, WaitingWordsForAnotherColoursPrompt) {
  // Null means the line is shown unchanged. A computer match's prompt names no colour, so it has
  // nobody to wait for and also gives null.
  const struct {
    const char* status;
    int own;
    const char* shown;
  } cases[] = {
      {"Blue : Shake device or tap 'Roll Dice' button", Green, "Waiting for Blue to roll"},
      {"Red : Shake device or tap 'Roll Dice' button", Blue, "Waiting for Red to roll"},
      {"Yellow : Touch one of your Token to Move", Red, "Waiting for Yellow to choose a token"},
      {"Green : Touch one of your Token to Move", Yellow, "Waiting for Green to choose a token"},
      {"Green : Shake device or tap 'Roll Dice' button", Green, nullptr},
      {"Blue : Touch one of your Token to Move", Blue, nullptr},
      {"Shake device or tap 'Roll Dice' button", Yellow, nullptr},
      {"Moving Blue's Token", Green, nullptr},
      {"Rolling dice for Blue", Green, nullptr},
      {"Cannot move Blue's Token with Dice roll", Green, nullptr},
      {"", Green, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(str(waitingText(c.status, c.own)), str(c.shown)) << c.status << ", own " << c.own;
}

}  // namespace
}  // namespace crossrace
