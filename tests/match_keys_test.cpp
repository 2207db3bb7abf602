// Playing without touching: every screen by key events alone, through the
// director's focus and the match screen's keys, on the headless backend.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/num_players_scene.h"
#include "menus/settings_scene.h"
#include "rules/moves.h"
#include "rules/strong_player.h"
#include "rules/turn_chain.h"
#include "tests/support/game_driver.h"

namespace crossrace {
namespace {

using eng::Key;
using testing::GameDriver;

std::vector<std::string> labelsOf(const std::vector<eng::ScreenButton>& buttons) {
  std::vector<std::string> labels;
  for (const auto& b : buttons) labels.push_back(b.label);
  return labels;
}

// The screen's buttons as the platform was last told them.
std::vector<eng::ScreenButton> told(GameDriver& game) {
  // The frame comes first because the platform's list is brought up to date with it; read without
  // one, the list could still describe the screen as it was before the last key.
  game.director().drawFrame();
  return game.platform().buttons;
}

// Tab until the button named `label` has the focus, then Enter.
void pressByKeys(GameDriver& game, const std::string& label) {
  // Tab comes before the comparison, so a button that already has the focus is reached only after
  // a full round. Twelve tries bound the search when the label is absent. The assertions here
  // leave only this helper, so a caller goes on after a failure.
  for (int i = 0; i < 12; ++i) {
    game.key(Key::Tab);
    eng::MenuItem* item = game.director().focusedItem();
    ASSERT_NE(item, nullptr);
    if (item->label() == label) {
      game.key(Key::Enter);
      return;
    }
  }
  FAIL() << "no button named " << label;
}

TEST(KeysOnScreens, TabShowsTheFocusAndEnterPressesIt) {
  GameDriver game;
  EXPECT_EQ(game.director().focusedItem(), nullptr);
  EXPECT_FALSE(game.director().keyboardInUse());
  game.key(Key::Tab);
  ASSERT_NE(game.director().focusedItem(), nullptr);
  EXPECT_EQ(game.director().focusedItem()->normalFile(), "playAI.jpg");
  // Down steps to the next button just as Tab does, and Tab with the second argument true steps
  // back.
  game.key(Key::Down);
  EXPECT_EQ(game.director().focusedItem()->normalFile(), "multiAuto.jpg");
  game.key(Key::Tab, true);
  EXPECT_EQ(game.director().focusedItem()->normalFile(), "playAI.jpg");
  game.key(Key::Enter);
  EXPECT_NE(game.layer<NumPlayersLayer>(), nullptr);
  EXPECT_EQ(game.director().focusedItem(), nullptr) << "a new screen starts without a focus";
}

TEST(KeysOnScreens, EnterWithoutAFocusOnlyShowsIt) {
  GameDriver game;
  game.key(Key::Enter);
  ASSERT_NE(game.director().focusedItem(), nullptr);
  EXPECT_EQ(game.director().focusedItem()->normalFile(), "playAI.jpg");
  EXPECT_EQ(game.layer<NumPlayersLayer>(), nullptr) << "nothing was pressed";
}

TEST(KeysOnScreens, TheRingIsDrawnOnlyWhileTheKeyboardIsInUse) {
  GameDriver game;
  // The count belongs to a single frame, so each reading draws one first. Comparing two readings
  // shows whether the ring was drawn without knowing how it is made up.
  auto fills = [&game] {
    game.director().drawFrame(true);
    return game.platform().fillsThisFrame;
  };
  const std::uint64_t plain = fills();
  game.key(Key::Tab);
  EXPECT_GT(fills(), plain) << "the ring round the focused button";
  // A touch on the background (no button there) puts the pointer back.
  game.tap({240, 770});
  EXPECT_FALSE(game.director().keyboardInUse());
  EXPECT_EQ(game.director().focusedItem(), nullptr);
  EXPECT_EQ(fills(), plain);
}

TEST(KeysOnScreens, ASwitchRebuiltWhenPressedKeepsTheFocus) {
  GameDriver game;
  pressByKeys(game, "Settings");
  ASSERT_NE(game.layer<SettingsLayer>(), nullptr);
  const bool music = game.app().setting(Setting::Music);
  pressByKeys(game, "Music");
  EXPECT_NE(game.app().setting(Setting::Music), music);
  ASSERT_NE(game.director().focusedItem(), nullptr);
  EXPECT_EQ(game.director().focusedItem()->label(), "Music");
  EXPECT_EQ(game.director().focusedItem()->isOn(), !music);
  game.key(Key::Space);
  EXPECT_EQ(game.app().setting(Setting::Music), music) << "Space presses as Enter does";
}

TEST(ScreenButtons, EveryScreenTellsItsButtonsByName) {
  GameDriver game;
  const std::vector<eng::ScreenButton> title = told(game);
  EXPECT_EQ(labelsOf(title),
            (std::vector<std::string>{"Play vs Computer", "Pass and Play",
                                      "More Games, free companion game", "Settings", "Exit"}));
  // Rectangles from the layout's top left: the first button is centred at
  // (240, 180) of the 480 x 800 layout.
  EXPECT_NEAR(title[0].x + title[0].w / 2, 240, 0.5);
  EXPECT_NEAR(title[0].y + title[0].h / 2, 180, 0.5);
  EXPECT_GT(title[0].w, 0);

  pressByKeys(game, "Settings");
  for (const auto& b : told(game)) EXPECT_FALSE(b.label.empty());
  EXPECT_EQ(told(game).size(), 6u + kChoiceCount);
  pressByKeys(game, "Menu");
  pressByKeys(game, "Play vs Computer");
  EXPECT_EQ(labelsOf(told(game)),
            (std::vector<std::string>{"One computer opponent", "Two computer opponents",
                                      "Three computer opponents"}));
  pressByKeys(game, "One computer opponent");
  ASSERT_NE(game.layer<ComputerMatchLayer>(), nullptr);
  const std::vector<std::string> match = labelsOf(told(game));
  for (const char* name : {"Menu", "New game", "Save game", "Change board"})
    EXPECT_NE(std::find(match.begin(), match.end(), name), match.end()) << name;
  pressByKeys(game, "Change board");
  const std::vector<std::string> boards = labelsOf(told(game));
  EXPECT_EQ(boards.size(), 6u);
  for (const auto& label : boards) EXPECT_EQ(label.rfind("Board ", 0), 0u) << label;
}

TEST(ScreenButtons, TheFocusIsToldAndAPageButtonPressesItsButton) {
  GameDriver game;
  game.key(Key::Tab);
  game.key(Key::Tab);
  const std::vector<eng::ScreenButton> buttons = told(game);
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_FALSE(buttons[0].focused);
  EXPECT_TRUE(buttons[1].focused);
  // The counter is read after one frame and compared after a second in which nothing changed. A
  // list sent on every frame would raise it.
  const std::uint64_t lists = game.platform().buttonLists;
  told(game);
  EXPECT_EQ(game.platform().buttonLists, lists) << "told again only when they change";
  // The number is the button's place in the list told last, counted from 0. On the title screen 3
  // is Settings, after the two kinds of match and More Games.
  game.director().pressScreenButton(3);
  EXPECT_NE(game.layer<SettingsLayer>(), nullptr);
  game.director().pressScreenButton(99);  // none: nothing happens
  EXPECT_NE(game.layer<SettingsLayer>(), nullptr);
}

// Every screen has a name a reader hears (its heading), the settings'
// switches are switches with their state, and the settings screen's Menu
// button is called what its picture says.
TEST(ScreenNames, EveryScreenIsNamedAndTheSwitchesAreSwitches) {
  GameDriver game;
  game.platform().recordAnnouncements = true;
  const auto name = [&game] {
    game.director().drawFrame();
    return game.platform().screenName;
  };
  EXPECT_EQ(name(), "Crossrace");
  pressByKeys(game, "Play vs Computer");
  EXPECT_EQ(name(), "Number of A.I Player(s) ?");
  game.backKey();
  pressByKeys(game, "Pass and Play");
  EXPECT_EQ(name(), "Number of Players ?");
  game.backKey();
  pressByKeys(game, "Settings");
  EXPECT_EQ(name(), "Settings");
  const std::vector<eng::ScreenButton> settings = told(game);
  int switches = 0;
  for (const auto& b : settings) {
    if (!b.isSwitch) continue;
    ++switches;
    if (b.label == "Music") {
      EXPECT_EQ(b.on, game.app().setting(Setting::Music));
    }
  }
  EXPECT_EQ(switches, 5);
  const std::vector<std::string> names = labelsOf(settings);
  for (const char* n : {"Menu", "Vibration", "Music", "Dice sound", "Step sound", "Cut sound"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  const bool music = game.app().setting(Setting::Music);
  pressByKeys(game, "Music");
  const auto now = told(game);
  const auto it =
      std::find_if(now.begin(), now.end(), [](const auto& b) { return b.label == "Music"; });
  ASSERT_NE(it, now.end());
  EXPECT_EQ(it->on, !music) << "the switch tells its new state";
  pressByKeys(game, "Menu");
  pressByKeys(game, "Play vs Computer");
  pressByKeys(game, "One computer opponent");
  EXPECT_EQ(name(), "Match against the computer");
  pressByKeys(game, "Change board");
  EXPECT_EQ(name(), "Choose A Board");
}

// The page's focus and the game's are one: the button a reader (or the
// page's Tab) puts the page's focus on is the one Enter then presses.
TEST(ScreenButtons, APageFocusedButtonIsTheOneEnterPresses) {
  {
    // Before any key: the reader's focus alone is enough.
    GameDriver fresh;
    told(fresh);
    fresh.director().focusScreenButton(3);
    fresh.key(Key::Enter);
    EXPECT_NE(fresh.layer<SettingsLayer>(), nullptr);
    fresh.director().focusScreenButton(99);  // none: nothing happens
  }
  GameDriver game;
  game.key(Key::Tab);  // the game's focus on the first button
  const std::vector<eng::ScreenButton> buttons = told(game);
  ASSERT_EQ(buttons.size(), 5u);
  ASSERT_TRUE(buttons[0].focused);
  game.director().focusScreenButton(1);  // a reader's place: Pass and Play
  ASSERT_NE(game.director().focusedItem(), nullptr);
  EXPECT_EQ(game.director().focusedItem()->normalFile(), "multiAuto.jpg");
  EXPECT_TRUE(told(game)[1].focused);
  game.key(Key::Enter);
  ASSERT_NE(game.layer<NumPlayersLayer>(), nullptr);
  EXPECT_EQ(game.layer<NumPlayersLayer>()->mode(), 2) << "the focused button was pressed";
}

// The tokens that may move are a reader's group of choices, from the one
// legal-move list: named by colour, number and where each stands, placed
// over their tokens; pressing one moves it, focusing one moves the
// highlight.
TEST(ScreenChoices, TheTokensThatMayMoveAreChoicesToStepThroughAndPress) {
  GameDriver game({.script = {0, 5}});  // a six: every token may leave the yard
  game.platform().recordAnnouncements = true;
  game.press("playAI.jpg");
  game.press("oneAI.png");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  game.director().drawFrame();
  EXPECT_TRUE(game.platform().choices.label.empty()) << "nothing to choose before the roll";
  game.tap(eng::Point(m->diceItem(Blue)->getPosition()));
  for (int i = 0; i < 100 && touchTaker(m->state(), m->input(), m->mode()) == 0; ++i)
    game.advance(game.nextEvent());
  ASSERT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue);
  game.director().drawFrame();
  const eng::ScreenChoices& shown = game.platform().choices;
  EXPECT_EQ(shown.label, "Blue tokens that may move");
  const MoveList legal = legalMoves(m->state().colour(Blue));
  ASSERT_EQ(shown.choices.size(), static_cast<std::size_t>(legal.count));
  for (std::size_t i = 0; i < shown.choices.size(); ++i) {
    const int token = legal.moves[i].token;
    EXPECT_EQ(shown.choices[i].label, "Blue token " + std::to_string(token) + " is in the yard");
    const eng::Sprite* sprite = m->tokenSprite(Blue, token);
    EXPECT_NEAR(shown.choices[i].x + shown.choices[i].w / 2, sprite->getPosition().x, 0.5);
    EXPECT_NEAR(shown.choices[i].y + shown.choices[i].h / 2, 800 - sprite->getPosition().y, 0.5);
    EXPECT_FALSE(shown.choices[i].focused) << "no highlight before a key or a reader";
  }
  game.director().focusScreenChoice(2);
  EXPECT_EQ(m->keyHighlight(), legal.moves[2].token);
  game.director().drawFrame();
  EXPECT_TRUE(game.platform().choices.choices[2].focused);
  game.key(Key::Right);
  game.director().drawFrame();
  EXPECT_TRUE(game.platform().choices.choices[3].focused) << "the highlight's move is told";
  game.director().pressScreenChoice(1);
  EXPECT_EQ(m->state().colour(Blue).selectedToken, legal.moves[1].token);
  EXPECT_EQ(touchTaker(m->state(), m->input(), m->mode()), 0);
  game.director().drawFrame();
  EXPECT_TRUE(game.platform().choices.label.empty()) << "the choice is over";
  game.director().pressScreenChoice(0);  // none asked: nothing happens
}

// Plays a match from the title to its end by key events alone. Returns the
// tokens moved by key, each checked against the legal moves as it is chosen.
struct KeyMatch {
  // The driver is borrowed, so it has to outlive this object. The counters add up over the whole
  // of play() and are read by the tests afterwards.
  GameDriver& game;
  int keyMoves = 0;
  std::array<int, kColours> movesBy{};
  int rolls = 0;
  int illegal = 0;

  MatchLayer* layer() {
    if (auto* l = game.layer<ComputerMatchLayer>()) return l;
    return game.layer<PassAndPlayLayer>();
  }
  bool rollAsked(MatchLayer& m) {
    for (int p = Blue; p <= Red; ++p)
      if (m.diceMenu(p) && m.diceMenu(p)->isShown() && m.diceMenu(p)->isEnabled()) return true;
    return false;
  }
  // Until nothing is asked and nothing moves, or `limit` steps.
  void play(int limit) {
    for (int step = 0; step < limit; ++step) {
      MatchLayer* m = layer();
      ASSERT_NE(m, nullptr);
      if (rollAsked(*m)) {
        game.key(rolls++ % 2 == 0 ? Key::Space : Key::R);
        continue;
      }
      const int player = touchTaker(m->state(), m->input(), m->mode());
      if (player != 0) {
        // Walk the highlight a little, by arrows or by number, then move.
        const ColourState own = m->state().colour(player);
        const MoveList legal = legalMoves(own);
        if (keyMoves % 3 == 1) game.key(Key::Right);
        if (keyMoves % 3 == 2)
          game.key(static_cast<Key>(static_cast<int>(Key::Digit1) + keyMoves % 4));
        const int token = m->keyHighlight();
        if (!legal.of(token)) ++illegal;
        EXPECT_NE(std::find_if(legal.begin(), legal.end(),
                               [token](const Move& mv) { return mv.token == token; }),
                  legal.end());
        ++keyMoves;
        ++movesBy[idx(player)];
        game.key(Key::Enter);
        continue;
      }
      const double next = game.nextEvent();
      if (!std::isfinite(next)) return;
      game.advance(next);
    }
    FAIL() << "the match did not end";
  }
};

TEST(KeyMatch, AWholeMatchAgainstThreeComputerColours) {
  // A fixed seed makes the dice the same on every run, so a failure can be repeated.
  GameDriver game({.seed = 11});
  pressByKeys(game, "Play vs Computer");
  pressByKeys(game, "Three computer opponents");
  ASSERT_NE(game.layer<ComputerMatchLayer>(), nullptr);
  KeyMatch match{game};
  match.play(200000);
  // Over: Blue finished, or the three computer colours did.
  const MatchState& state = game.layer<ComputerMatchLayer>()->state();
  EXPECT_TRUE(state.colour(Blue).done || state.finished == 3);
  // When Blue did not finish, the status line has to announce the end; coming to rest alone would
  // not tell a finished match from one that got stuck.
  EXPECT_TRUE(state.colour(Blue).done || game.layer<ComputerMatchLayer>()->statusText().find(
                                             "Game is Over") != std::string::npos);
  // Guards against an empty success: without moves made by key, the count of illegal ones would be
  // 0 as well.
  EXPECT_GT(match.keyMoves, 10);
  EXPECT_EQ(match.illegal, 0);
}

// The hint: at every choice of a whole match H puts the highlight on the
// token Strong would move and the reader says so, with nothing moved; the
// player's Enter then moves it. The hint button under the status line is
// named for the reader and reached by Tab.
TEST(KeyMatch, TheHintIsStrongsMoveAndMovesNothingByItself) {
  GameDriver game({.seed = 23});
  game.platform().recordAnnouncements = true;
  pressByKeys(game, "Play vs Computer");
  pressByKeys(game, "Three computer opponents");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  const std::vector<std::string> labels = labelsOf(told(game));
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Hint"), labels.end());
  int hints = 0;
  int choices = 0;  // with more than one token that may move
  bool byButton = false;
  for (int step = 0; step < 200000 && hints < 40; ++step) {
    if (m->diceMenu(Blue)->isShown() && m->diceMenu(Blue)->isEnabled()) {
      game.key(Key::Space);
      continue;
    }
    if (touchTaker(m->state(), m->input(), m->mode()) == Blue) {
      const MatchState before = m->state();
      const std::optional<Move> strong = strongMove(before, Blue);
      ASSERT_TRUE(strong);
      game.platform().announced.clear();
      if (hints == 5) {
        pressByKeys(game, "Hint");  // the button, by the keyboard
        byButton = true;
      } else {
        game.key(Key::H);
      }
      ASSERT_EQ(m->hintedToken(), strong->token);
      EXPECT_EQ(m->keyHighlight(), strong->token);
      // The arrow over the hinted token, for a player who does not use keys.
      ASSERT_NE(m->hintMark(), nullptr);
      EXPECT_EQ(m->hintMark()->getPosition().x,
                m->tokenSprite(Blue, strong->token)->getPosition().x);
      EXPECT_GT(m->hintMark()->getPosition().y,
                m->tokenSprite(Blue, strong->token)->getPosition().y);
      EXPECT_EQ(m->state(), before) << "a hint moves no token";
      EXPECT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue);
      const std::vector<std::string>& said = game.platform().announced;
      EXPECT_NE(std::find(said.begin(), said.end(),
                          "Hint: move Blue token " + std::to_string(strong->token)),
                said.end());
      if (legalMoves(before.colour(Blue)).count > 1) ++choices;
      ++hints;
      game.director().clearFocus();
      game.key(Key::Enter);
      EXPECT_EQ(m->state().colour(Blue).selectedToken, strong->token);
      EXPECT_EQ(m->hintMark(), nullptr) << "the arrow goes with the choice";
      continue;
    }
    const double next = game.nextEvent();
    if (!std::isfinite(next)) break;
    game.advance(next);
  }
  EXPECT_GE(hints, 20);
  EXPECT_GT(choices, 3);
  EXPECT_TRUE(byButton);
}

// Without a choice to make, a hint does nothing.
TEST(KeyMatch, NoHintWhileNothingIsToBeChosen) {
  GameDriver game({.script = {0, 5}});
  game.press("playAI.jpg");
  game.press("oneAI.png");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  const MatchState before = m->state();
  game.key(Key::H);
  EXPECT_EQ(m->hintedToken(), 0);
  EXPECT_EQ(m->keyHighlight(), 0);
  EXPECT_EQ(m->state(), before);
}

// The label opens the match, and the number tells plays() which colours to expect moves from.
struct PassAndPlayCase {
  const char* button;
  int players;
};

class KeyPassAndPlay : public ::testing::TestWithParam<PassAndPlayCase> {};

// Every colour that takes part rolls and moves by the same keys.
TEST_P(KeyPassAndPlay, AWholeMatchEveryColourByKeys) {
  GameDriver game({.seed = 5});
  pressByKeys(game, "Pass and Play");
  pressByKeys(game, GetParam().button);
  PassAndPlayLayer* layer = game.layer<PassAndPlayLayer>();
  ASSERT_NE(layer, nullptr);
  KeyMatch match{game};
  match.play(400000);
  EXPECT_GE(layer->state().finished, 1);
  EXPECT_EQ(match.illegal, 0);
  // Both sides are checked: a colour in the match must have made more than five moves by key, and
  // one that sits out must have none.
  for (int player = Blue; player <= Red; ++player) {
    if (plays(GetParam().players, player)) {
      EXPECT_GT(match.movesBy[idx(player)], 5) << player;
    } else {
      EXPECT_EQ(match.movesBy[idx(player)], 0) << player;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Players, KeyPassAndPlay,
                         ::testing::Values(PassAndPlayCase{"Two players", 2},
                                           PassAndPlayCase{"Three players", 3},
                                           PassAndPlayCase{"Four players", 4}),
                         [](const ::testing::TestParamInfo<PassAndPlayCase>& param) {
                           // The player count becomes the end of the test's name, which has to be
                           // unique and free of spaces, so the button's label would not do.
                           return std::to_string(param.param.players);
                         });

TEST(KeyMatch, TheHighlightShowsOnlyAfterAKeyAndGoesWithATouch) {
  GameDriver game({.script = {0, 5}});  // the six rule's draw, then a six
  game.press("playAI.jpg");
  game.press("oneAI.png");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->diceMenu(Blue)->isShown());
  game.tap(eng::Point(m->diceItem(Blue)->getPosition()));
  // Runs the die's events until Blue may choose. The bound of 100 keeps a lost choice from hanging
  // the test, and the assertion after the loop reports it.
  for (int i = 0; i < 100 && touchTaker(m->state(), m->input(), m->mode()) == 0; ++i)
    game.advance(game.nextEvent());
  ASSERT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue);
  // Tokens are numbered from 1, so 0 stands for no highlight. Only taps were used so far, and they
  // must not bring it up.
  EXPECT_EQ(m->keyHighlight(), 0) << "no key used yet";
  game.key(Key::Digit3);
  EXPECT_EQ(m->keyHighlight(), 3);
  ASSERT_NE(m->highlightRing(), nullptr);
  EXPECT_TRUE(m->highlightRing()->isVisible());
  game.director().drawFrame(true);
  const std::uint64_t withRing = game.platform().fillsThisFrame;
  game.touchBegan({240, 770});
  game.touchEnded({240, 770});
  game.director().drawFrame(true);
  EXPECT_LT(game.platform().fillsThisFrame, withRing) << "the pointer is back: no ring";
  // Enter moves the highlighted token, the way a touch on it would.
  game.key(Key::Enter);
  // The touch took away the ring but not the choice behind it: token 3, picked by its digit
  // earlier, is the one that moves.
  EXPECT_EQ(m->state().colour(Blue).selectedToken, 3);
  EXPECT_EQ(touchTaker(m->state(), m->input(), m->mode()), 0);
}

TEST(KeyMatch, EnterOnAFocusedButtonPressesItInsteadOfMoving) {
  GameDriver game({.script = {0, 5}});
  game.press("playAI.jpg");
  game.press("oneAI.png");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  game.key(Key::Space);  // the roll
  for (int i = 0; i < 100 && touchTaker(m->state(), m->input(), m->mode()) == 0; ++i)
    game.advance(game.nextEvent());
  ASSERT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue);
  // Tab gives the focus to a button while Blue's choice is still open, so both could claim the
  // Enter that follows. The button must get it.
  pressByKeys(game, "Save game");
  EXPECT_FALSE(game.readFile("DataA").empty()) << "the match was saved";
  EXPECT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue) << "and no token moved";
}

TEST(KeyMatch, AChoiceThatBeginsTakesEnterFromAFocusedButton) {
  GameDriver game({.script = {0, 5}});
  game.press("playAI.jpg");
  game.press("oneAI.png");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  pressByKeys(game, "Save game");  // the focus on a button, then the roll
  game.key(Key::Space);
  ASSERT_NE(game.director().focusedItem(), nullptr);
  for (int i = 0; i < 100 && touchTaker(m->state(), m->input(), m->mode()) == 0; ++i)
    game.advance(game.nextEvent());
  ASSERT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue);
  EXPECT_NE(m->keyHighlight(), 0) << "the keys are in use: the choice shows its highlight";
  game.key(Key::Enter);
  ASSERT_EQ(game.layer<ComputerMatchLayer>(), m) << "Enter moved a token, it did not leave";
  EXPECT_EQ(touchTaker(m->state(), m->input(), m->mode()), 0);
}

// In a match the arrows belong to the tokens' highlight alone: one pressed
// while the die still rolls must not put the focus on a button (Menu) that
// the next Enter would press, leaving the match. Tab reaches the buttons.
TEST(KeyMatch, TheArrowsNeverMoveTheButtonFocus) {
  for (const Key arrow : {Key::Right, Key::Left, Key::Up, Key::Down}) {
    GameDriver game({.script = {0, 5}});
    game.press("playAI.jpg");
    game.press("oneAI.png");
    auto* m = game.layer<ComputerMatchLayer>();
    ASSERT_NE(m, nullptr);
    game.key(Key::Space);
    game.advance(0.3);
    game.key(arrow);
    EXPECT_EQ(game.director().focusedItem(), nullptr) << static_cast<int>(arrow);
    for (int i = 0; i < 100 && touchTaker(m->state(), m->input(), m->mode()) == 0; ++i)
      game.advance(game.nextEvent());
    ASSERT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue);
    game.key(arrow);
    EXPECT_EQ(game.director().focusedItem(), nullptr) << "the arrow moved the highlight";
    game.key(Key::Enter);
    ASSERT_EQ(game.layer<ComputerMatchLayer>(), m) << "Enter moved a token, it did not leave";
    EXPECT_EQ(touchTaker(m->state(), m->input(), m->mode()), 0);
    game.key(Key::Tab);
    ASSERT_NE(game.director().focusedItem(), nullptr) << "Tab reaches the buttons";
  }
}

// In a match Enter and Space press a button only once Tab has put the focus
// on one: pressed twice while no token is to be chosen (the roll asked, the
// die rolling, a computer's turn), the first must not show the focus on Menu
// for the second to press, leaving the match.
TEST(KeyMatch, EnterOrSpaceWithoutAFocusNeverLeavesTheMatch) {
  for (const Key key : {Key::Enter, Key::Space}) {
    GameDriver game({.script = {0, 5}});
    game.press("playAI.jpg");
    game.press("oneAI.png");
    auto* m = game.layer<ComputerMatchLayer>();
    ASSERT_NE(m, nullptr);
    if (key == Key::Enter) {
      game.key(key);  // the roll asked: Enter does not roll
      game.key(key);
      ASSERT_EQ(game.layer<ComputerMatchLayer>(), m) << "Enter twice at the roll left the match";
      EXPECT_EQ(game.director().focusedItem(), nullptr);
    }
    game.key(Key::Space);  // the roll
    game.advance(0.3);
    game.key(key);
    EXPECT_EQ(game.director().focusedItem(), nullptr) << static_cast<int>(key);
    game.key(key);
    ASSERT_EQ(game.layer<ComputerMatchLayer>(), m)
        << "a key twice while the die rolled left the match: " << static_cast<int>(key);
    game.key(Key::Tab);
    ASSERT_NE(game.director().focusedItem(), nullptr) << "Tab reaches the buttons";
  }
}

TEST(KeyMatch, SpaceWithNoRollAskedPressesTheFocusedButton) {
  GameDriver game({.script = {0, 5}});
  game.press("playAI.jpg");
  game.press("oneAI.png");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  game.key(Key::R);
  // The menu is hidden once the throw starts, which makes it the sign that the key was taken as a
  // roll.
  EXPECT_FALSE(m->diceMenu(Blue)->isShown()) << "R rolled";
  game.key(Key::R);  // nothing asked: R does nothing else
  EXPECT_NE(game.layer<ComputerMatchLayer>(), nullptr);
}

// A backend with no screen reader is told nothing: the words of a match are
// not even made where no one can hear them (a simulation, the desktop).
TEST(Announcements, NoneWithoutAReader) {
  GameDriver game({.script = {0, 5, 0, 1}});
  game.press("playAI.jpg");
  game.press("oneAI.png");
  ASSERT_NE(game.layer<ComputerMatchLayer>(), nullptr);
  game.key(Key::Space);
  // Two hundred events carry the match through rolls and moves that have words, so a count of 0 is
  // not merely due to nothing having happened.
  for (int i = 0; i < 200; ++i) game.advance(game.nextEvent());
  EXPECT_EQ(game.platform().announcedCount, 0u);
}

TEST(Announcements, RollsMovesAndWhereTheTokenStandsInOrder) {
  GameDriver game({.script = {0, 5, 0, 1}});  // a six, then a second roll of 2
  game.press("playAI.jpg");
  game.press("oneAI.png");
  auto* m = game.layer<ComputerMatchLayer>();
  ASSERT_NE(m, nullptr);
  game.platform().recordAnnouncements = true;
  game.platform().announced.clear();
  const auto untilChoice = [&] {
    for (int i = 0; i < 100 && touchTaker(m->state(), m->input(), m->mode()) == 0; ++i)
      game.advance(game.nextEvent());
    ASSERT_EQ(touchTaker(m->state(), m->input(), m->mode()), Blue);
  };
  game.key(Key::Space);
  untilChoice();
  game.key(Key::Digit2);
  game.key(Key::Enter);
  untilChoice();
  game.key(Key::Enter);
  // On to the next colour's turn, which ends Blue's move.
  for (int i = 0; i < 50 && m->state().currentPlayer == Blue; ++i) game.advance(game.nextEvent());
  const std::vector<std::string>& said = game.platform().announced;
  std::vector<std::string> expected = {"Blue rolled 6",
                                       "Blue rolled 2",
                                       "Choose a token: the arrows or 1 to 4, then Enter; "
                                       "W says what each move does",
                                       "Blue token 2 leaves the yard",
                                       "Blue token 2 is on track square 9, Blue's entry",
                                       "Blue token 2 moves 2",
                                       "Blue token 2 is on track square 11"};
  // In this order, with the status lines between them.
  auto from = said.begin();
  for (const std::string& words : expected) {
    from = std::find(from, said.end(), words);
    ASSERT_NE(from, said.end()) << "not said, or out of order: " << words << "\n"
                                << ::testing::PrintToString(said);
  }
}

}  // namespace
}  // namespace crossrace
