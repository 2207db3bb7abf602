/*
 * Plays the program's side of a match on top of the shared match layer. A computer turn takes one
 * decision from the current state, then runs the colour's three cut searches as a chain, each on a
 * copy of the board. The first cut found is started; without one, the decision taken at the
 * beginning is used. Moves are written to the shared state before their token is set going.
 */
#include "match/ai_menu_scene.h"

#include "rules/texts.h"
#include "rules/timings.h"

namespace crossrace {

namespace {

const MatchModeTable kComputerTable{Mode::Computer, &GameApp::matchAI, &GameApp::savePlayWithAI,
                                    &GameApp::exitPlayWithAI, 1};

eng::Point at(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

AIMenuLayer::AIMenuLayer() : MatchLayer(kComputerTable) {}

void AIMenuLayer::buildModeElements() {
  const double w = winSize_.width;
  const double h = winSize_.height;
  // Positions are fractions of the window, so they follow its size: at a height of 800, 0.3225
  // puts the yellow picture at y 258.
  const auto picture = [&](const char* file, double fx, double fy) {
    auto sprite = eng::Sprite::create(file);
    sprite->setPosition(at(fx * w, fy * h));
    sprite->setScaleX(scaleX_);
    sprite->setScaleY(scaleY_);
    addChild(sprite, 1);
    return sprite;
  };
  yellowNamePicture_ = picture("yellowAI.png", 0.9583333333333334, 0.3225);
  greenNamePicture_ = picture("greenAI.png", 0.7958333333333333, 0.7875);
  redNamePicture_ = picture("redAI.png", 0.052083333333333336, 0.71);
}

// The layer keeps ownership of the sprite. Null comes back for Blue, for other numbers and before
// the pictures are built.
eng::Sprite* AIMenuLayer::namePicture(int player) const {
  switch (player) {
    case Yellow:
      return yellowNamePicture_.get();
    case Green:
      return greenNamePicture_.get();
    case Red:
      return redNamePicture_.get();
    default:
      return nullptr;
  }
}

void AIMenuLayer::computerMove(int player) {
  switch (player) {
    case Yellow:
      moveYellowAIToken();
      break;
    case Green:
      moveGreenAIToken();
      break;
    case Red:
      moveRedAIToken();
      break;
    default:
      break;
  }
}

// The result is 1 on each path. A failed guard changes the state but starts no token, so the next
// roll has to be scheduled here.
int AIMenuLayer::moveAIToken(int player) {
  showMessage(movingText(Mode::Computer, player));
  const ComputerMove decision = decideComputerMove(state_.colours, player);
  if (decision.kind == ComputerMoveKind::GuardFails) {
    applyComputerMove(state_, player, decision);
    showMessage(computerGuardText(player));
    later(timings(Mode::Computer).computerGuard, &MatchLayer::waitForNextRoll);
    return 1;
  }
  // Nonzero means a search has already started a move, and starting the decision as well would
  // move twice. A miss leaves state_ untouched, so the decision is still valid below.
  if (callSearch(player, 0) != 0) return 1;
  // No cut: the decision above is leaving the yard or the lowest movable token.
  startComputerMove(player, decision);
  return 1;
}

int AIMenuLayer::callSearch(int player, int index) {
  // Through the named searches, so the chain is the colour's own.
  static constexpr std::array<std::array<int (AIMenuLayer::*)(), 3>, 3> kSearch = {{
      {&AIMenuLayer::checkYellowAI, &AIMenuLayer::checkYellowAITwo,
       &AIMenuLayer::checkYellowAIThree},
      {&AIMenuLayer::checkGreenAI, &AIMenuLayer::checkGreenAITwo, &AIMenuLayer::checkGreenAIThree},
      {&AIMenuLayer::checkRedAI, &AIMenuLayer::checkRedAITwo, &AIMenuLayer::checkRedAIThree},
  }};
  // Checked before the table is indexed, whose rows begin at Yellow (player 2, row 0). The 0 reads
  // as "no cut" to the callers.
  if (player < Yellow || player > Red || index < 0 || index > 2) return 0;
  return (this->*kSearch[static_cast<std::size_t>(player - 2)][static_cast<std::size_t>(index)])();
}

int AIMenuLayer::cutSearch(int player, int index) {
  // The decision rule searches every opponent in order; with the other two
  // opponents' tokens taken off the track only this search can find a cut.
  std::array<ColourState, kColours> view = state_.colours;
  // Zero progress puts a token in the yard. For index 1, the opponents of searches 0 and 2 are
  // cleared in the copy and the middle one stays on the board.
  const auto& searches = cutSearches(player);
  for (int i = 0; i < 3; ++i) {
    if (i == index) continue;
    view[static_cast<std::size_t>(searches[static_cast<std::size_t>(i)].opponent - 1)]
        .progress = {};
  }
  const ComputerMove decision = decideComputerMove(view, player);
  if (decision.kind == ComputerMoveKind::Cut) {
    startComputerMove(player, decision);
    return 1;
  }
  // Each miss moves on by one index, so the chain ends after index 2 with 0.
  return index < 2 ? callSearch(player, index + 1) : 0;
}

// Expects a decision not yet applied, since it applies the move itself. GuardFails has no token to
// start, and a cut raises its listed tokens before the moving one sets off.
void AIMenuLayer::startComputerMove(int player, const ComputerMove& move) {
  applyComputerMove(state_, player, move);
  switch (move.kind) {
    case ComputerMoveKind::GuardFails:
      return;
    case ComputerMoveKind::Cut:
      for (int t : move.raised) raiseToken(player, t);
      if (move.sixPart)
        startSixMove(player, move.token);
      else
        startMove(player, move.token);
      return;
    case ComputerMoveKind::LeaveYard:
      startLeaveYard(player, move.token);
      return;
    case ComputerMoveKind::SixMove:
      startSixMove(player, move.token);
      return;
    case ComputerMoveKind::Move:
      startMove(player, move.token);
      return;
  }
}

}  // namespace crossrace
