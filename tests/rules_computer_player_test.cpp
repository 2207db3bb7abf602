#include <gtest/gtest.h>

#include <vector>

#include "rules/board_geometry.h"
#include "rules/computer_player.h"

namespace crossrace {
namespace {

using Progress = std::array<int, 4>;

// A decision in the words of the computer's rule: what it does, with the
// move's token and squares read off the move it starts.
enum class K { GuardFails, Cut, LeaveYard, SixMove, Move };
struct Seen : ComputerMove {
  K kind = K::GuardFails;
  int token = 0;
  bool sixPart = false;  // the six-square part of a six
  int stepsLeft = 0;     // squares the move goes (0 leaving the yard)
};
Seen seen(const ComputerMove& m, const ColourState& own) {
  Seen out;
  static_cast<ComputerMove&>(out) = m;
  if (!m.move) return out;
  out.token = m.move->token;
  out.sixPart = m.move->kind == MoveKind::SixMove;
  out.stepsLeft = out.sixPart ? 6 : m.move->kind == MoveKind::Steps ? own.steps : 0;
  if (m.cutOpponent != 0)
    out.kind = K::Cut;
  else if (m.move->kind == MoveKind::LeaveYard)
    out.kind = K::LeaveYard;
  else
    out.kind = out.sixPart ? K::SixMove : K::Move;
  return out;
}

TEST(ComputerPlayerTest, SearchOrders) {
  const struct {
    int player;
    std::array<int, 3> opponents;
  } cases[] = {{Blue, {Yellow, Green, Red}},
               {Yellow, {Blue, Green, Red}},
               {Green, {Blue, Yellow, Red}},
               {Red, {Blue, Yellow, Green}}};
  // This order is for aiming and differs from the order in which captures are scanned: Blue looks
  // for Yellow first here, while captureScanOrder begins with Green.
  for (const auto& c : cases) EXPECT_EQ(cutSearchOrder(c.player), c.opponents) << c.player;
}

class ComputerMoveTest : public ::testing::Test {
 protected:
  ColourState& rec(int player) { return state_.colour(player); }
  void set(int player, int pending, int steps, Progress progress) {
    rec(player).pending = static_cast<Pending>(pending);
    rec(player).steps = steps;
    rec(player).progress = progress;
  }
  Seen decide(int player) { return seen(decideComputerMove(state_.colours, player), rec(player)); }
  MatchState state_;
};

TEST_F(ComputerMoveTest, SixThenTwoFromTheYard) {
  set(Red, 2, 2, {0, 0, 0, 0});
  Seen m = decide(Red);
  EXPECT_EQ(m.kind, K::LeaveYard);
  EXPECT_EQ(m.token, 1);
  applyComputerMove(state_, Red, m);
  EXPECT_EQ(rec(Red).progress, (Progress{1, 0, 0, 0}));
  EXPECT_EQ(rec(Red).pending, Pending::Steps);
  EXPECT_EQ(rec(Red).selectedToken, 1);

  m = decide(Red);
  EXPECT_EQ(m.kind, K::Move);
  EXPECT_EQ(m.token, 1);
  EXPECT_FALSE(m.sixPart);
  EXPECT_EQ(m.stepsLeft, 2);
  applyComputerMove(state_, Red, m);
  EXPECT_EQ(state_.stepsLeft, 2);
}

TEST_F(ComputerMoveTest, HighestNumberedCandidateWinsAndAllAreRaised) {
  // Red lands on 13 with token 2 and on 23 with token 4; Blue stands on both.
  set(Red, 1, 3, {0, 10, 0, 20});
  rec(Blue).progress = {26, 36, 0, 0};
  const Seen m = decide(Red);
  EXPECT_EQ(m.kind, K::Cut);
  EXPECT_EQ(m.token, 4);
  EXPECT_EQ(m.cutOpponent, Blue);
  EXPECT_EQ(std::vector<int>(m.raised.begin(), m.raised.end()), (std::vector<int>{2, 4}));
  EXPECT_EQ(m.stepsLeft, 3);
  EXPECT_FALSE(m.sixPart);
}

TEST_F(ComputerMoveTest, TheHumanIsSearchedFirst) {
  // Red token 1 could land on Yellow (k 26), token 3 on Blue (k 13).
  set(Red, 1, 2, {5, 0, 30, 0});
  rec(Yellow).progress = {33, 0, 0, 0};  // Red's 7
  rec(Blue).progress = {45, 0, 0, 0};    // Red's 32
  Seen m = decide(Red);
  EXPECT_EQ(m.kind, K::Cut);
  EXPECT_EQ(m.token, 3);
  EXPECT_EQ(m.cutOpponent, Blue);
  EXPECT_EQ(std::vector<int>(m.raised.begin(), m.raised.end()), (std::vector<int>{3}));

  rec(Blue).progress = {0, 0, 0, 0};
  m = decide(Red);
  EXPECT_EQ(m.kind, K::Cut);
  EXPECT_EQ(m.token, 1);
  EXPECT_EQ(m.cutOpponent, Yellow);
}

TEST_F(ComputerMoveTest, ForeignEntrySquaresAreNeverAimedAt) {
  for (int landing : {14, 27, 40}) {
    SCOPED_TRACE(landing);
    set(Green, 1, 4, {landing - 4, 0, 0, 0});
    rec(Blue).progress = {landing + 26 > 51 ? landing - 26 : landing + 26, 0, 0, 0};
    ASSERT_EQ(trackSquare(Blue, rec(Blue).progress[0]), trackSquare(Green, landing));
    const Seen m = decide(Green);
    EXPECT_EQ(m.kind, K::Move);
    EXPECT_TRUE(m.raised.empty());
  }
}

TEST_F(ComputerMoveTest, YardAndLaneOpponentsAreNeverTargets) {
  // A Blue token in the yard would map to Red's 39, one at 55 to Red's 42.
  set(Red, 1, 4, {35, 38, 0, 0});
  rec(Blue).progress = {0, 55, 0, 0};
  const Seen m = decide(Red);
  EXPECT_EQ(m.kind, K::Move);
  EXPECT_EQ(m.token, 1);
}

TEST_F(ComputerMoveTest, AbsentColoursInTheirYardsAreNeverFound) {
  set(Green, 1, 3, {10, 20, 30, 40});
  const Seen m = decide(Green);
  EXPECT_EQ(m.kind, K::Move);
  EXPECT_EQ(m.token, 1);
}

TEST_F(ComputerMoveTest, CutAimedWithSixAndSecondComesBeforeLeavingTheYard) {
  // Token 2 at 10 lands on 10 + 6 + 2 = 18 for Red, where Blue's 31 stands.
  set(Red, 2, 2, {0, 10, 0, 0});
  rec(Blue).progress = {31, 0, 0, 0};
  Seen m = decide(Red);
  EXPECT_EQ(m.kind, K::Cut);
  EXPECT_EQ(m.token, 2);
  EXPECT_TRUE(m.sixPart);
  EXPECT_EQ(m.stepsLeft, 6);
  applyComputerMove(state_, Red, m);
  EXPECT_EQ(state_.stepsLeft, 6);
  EXPECT_EQ(rec(Red).selectedToken, 2);

  // After the six squares the second decision aims at the same Blue token.
  rec(Red).progress[1] = 16;
  rec(Red).pending = Pending::Steps;
  m = decide(Red);
  EXPECT_EQ(m.kind, K::Cut);
  EXPECT_EQ(m.token, 2);
  EXPECT_FALSE(m.sixPart);
  EXPECT_EQ(m.stepsLeft, 2);
}

TEST_F(ComputerMoveTest, NoCutSixChoices) {
  const struct {
    Progress progress;
    K kind;
    int token;
  } cases[] = {
      {{10, 57, 0, 57}, K::LeaveYard, 3},  // leaving the yard comes before a six-square move
      {{54, 48, 57, 57}, K::SixMove, 2},   // a lane token never takes the six
      {{20, 30, 40, 0}, K::LeaveYard, 4},
      {{20, 30, 40, 50}, K::SixMove, 1},
  };
  for (const auto& c : cases) {
    set(Yellow, 2, 2, c.progress);
    const Seen m = decide(Yellow);
    EXPECT_EQ(m.kind, c.kind) << c.progress[0];
    EXPECT_EQ(m.token, c.token) << c.progress[0];
  }
}

TEST_F(ComputerMoveTest, SixMoveThenSecondValueMovesAnotherToken) {
  set(Yellow, 2, 2, {54, 48, 57, 57});
  Seen m = decide(Yellow);
  ASSERT_EQ(m.kind, K::SixMove);
  EXPECT_EQ(m.stepsLeft, 6);
  EXPECT_TRUE(m.sixPart);
  rec(Yellow).progress[1] = 54;
  rec(Yellow).pending = Pending::Steps;
  m = decide(Yellow);
  EXPECT_EQ(m.kind, K::Move);
  EXPECT_EQ(m.token, 1);
}

TEST_F(ComputerMoveTest, SingleValueTakesTheLowestTokenThatMayMove) {
  set(Red, 1, 4, {0, 55, 20, 57});
  const Seen m = decide(Red);
  EXPECT_EQ(m.kind, K::Move);
  EXPECT_EQ(m.token, 3);
}

TEST_F(ComputerMoveTest, RedSeesBlueTokensOnItsTrack) {
  set(Red, 1, 4, {47, 0, 0, 0});
  rec(Blue).progress = {12, 0, 0, 0};  // square 20, Red's 51
  EXPECT_EQ(trackSquare(Blue, 12), trackSquare(Red, 51));
  EXPECT_EQ(trackSquare(Blue, 38), trackSquare(Red, 25));
  EXPECT_EQ(trackSquare(Blue, 13) % 52 + 1, entrySquare(Red)) << "just behind Red's entry";
  Seen m = decide(Red);
  EXPECT_EQ(m.kind, K::Cut);
  EXPECT_EQ(m.token, 1);

  rec(Blue).progress = {38, 0, 0, 0};  // Red's 25
  set(Red, 1, 4, {21, 0, 0, 0});
  m = decide(Red);
  EXPECT_EQ(m.kind, K::Cut);

  rec(Blue).progress = {13, 0, 0, 0};  // just behind Red's entry: never a target
  set(Red, 1, 4, {48, 0, 0, 0});
  m = decide(Red);
  EXPECT_EQ(m.kind, K::Move);
}

TEST_F(ComputerMoveTest, GuardFails) {
  set(Green, 1, 5, {53, 0, 57, 0});
  Seen m = decide(Green);
  EXPECT_EQ(m.kind, K::GuardFails);
  applyComputerMove(state_, Green, m);
  EXPECT_EQ(rec(Green).pending, Pending::None);
  EXPECT_EQ(rec(Green).progress, (Progress{53, 0, 57, 0}));  // nothing moved

  // A six whose second value nobody can use: the six is dropped too.
  set(Green, 2, 3, {50, 57, 57, 57});
  m = decide(Green);
  EXPECT_EQ(m.kind, K::GuardFails);
  applyComputerMove(state_, Green, m);
  EXPECT_EQ(rec(Green).pending, Pending::None);
  EXPECT_EQ(rec(Green).progress, (Progress{50, 57, 57, 57}));

  set(Green, 0, 3, {10, 0, 0, 0});
  EXPECT_EQ(decide(Green).kind, K::GuardFails);
}

TEST_F(ComputerMoveTest, GuardLetsAYardTokenUseTheSecondValue) {
  // 50 takes the six; 53 is off the track but the yard token can move 3.
  set(Green, 2, 3, {50, 0, 57, 57});
  const Seen m = decide(Green);
  EXPECT_EQ(m.kind, K::LeaveYard);
  EXPECT_EQ(m.token, 2);
}

}  // namespace
}  // namespace crossrace
