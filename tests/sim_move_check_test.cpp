// The engine-free runner holds every move the chain applies to the legal
// moves of its colour: the computer's own and a human's touch alike. A
// forged touch answer shows that the check looks at what is applied.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/random.h"
#include "rules/moves.h"
#include "tests/support/choices.h"
#include "tools/sim/chain_match.h"
#include "tools/sim/labelled_random.h"

namespace crossrace::sim {
namespace {

// Plays a two-player computer match until Blue is asked to touch a token,
// rolling for Blue when asked to; false when that never happens.
bool playUntilBlueTouches(ChainMatch& match) {
  for (int i = 0; i < 100000; ++i) {
    const MatchState& s = match.state();
    const TurnInput& in = match.input();
    if (s.currentPlayer == Blue && in.awaitingTouch[idx(Blue)] && match.idle()) return true;
    if (s.currentPlayer == Blue && in.roll.rollEnabled && match.idle())
      match.pressRoll();
    else
      match.advanceToNext();
  }
  return false;
}

struct Case {
  const char* what;
  bool forge;  // answer the touch with a move the rules refuse
};

TEST(SimMoveCheckTest, EveryAppliedMoveIsHeldToTheLegalMoves) {
  for (const Case c : {Case{"legal touches", false}, Case{"a forged touch", true}}) {
    LabelledRandom random(std::make_unique<eng::SeededRandom>(11));
    ChainMatch match(Mode::Computer, Speed::Normal, 2, eng::Size{480, 800}, random, {});
    match.start();
    int touches = 0;
    bool forged = false;
    while (touches < 40 && !match.illegalMove() && playUntilBlueTouches(match)) {
      const ColourState& own = match.state().colour(Blue);
      const MoveList legal = legalMoves(own);
      ASSERT_FALSE(legal.empty()) << c.what;
      TouchChoice choice{legal.moves[0].token, legal.moves[0]};
      // With a six pending, a yard token moved by the value instead: the
      // runner reports it, and the chain refuses to play it.
      if (c.forge && own.pending == Pending::Six && own.progress[0] == 0) {
        forged = true;
        EXPECT_THROW(match.touchAnswered(test::movesValue(1)), std::logic_error);
        break;
      }
      match.touchAnswered(choice);
      ++touches;
    }
    if (!c.forge) {
      EXPECT_GE(touches, 40) << c.what;
      EXPECT_FALSE(match.illegalMove()) << match.illegalMove()->detail;
      continue;
    }
    ASSERT_TRUE(forged) << "the match never offered a six with token 1 in the yard";
    ASSERT_TRUE(match.illegalMove()) << c.what;
    EXPECT_EQ(match.illegalMove()->check, "legal move");
    EXPECT_NE(match.illegalMove()->detail.find("colour 1 token 1, a move by the value"),
              std::string::npos)
        << match.illegalMove()->detail;
  }
}

}  // namespace
}  // namespace crossrace::sim
