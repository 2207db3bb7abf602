#include "match/match_layer.h"

#include <algorithm>
#include <string>

#include "engine/action.h"
#include "engine/engine.h"
#include "rules/capture.h"
#include "rules/dice.h"
#include "rules/texts.h"
#include "rules/timings.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"

namespace crossrace {

namespace {

using Op = void (MatchLayer::*)();

std::size_t idx(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

bool validPlayer(int player) {
  return player >= Blue && player <= Red;
}

// The named stage operations of each player, in player order; the chain
// always continues through these, so each call-back names its next stage.
struct PlayerOps {
  Op landFirst, evaluateFirst, landSecond, evaluateSecond;
  Op sixStep, sixSlide, step, slide, fromHome, canCut, cutDone;
};
const std::array<PlayerOps, 4> kOps = {{
    {&MatchLayer::callMovePlayerTokenOneA, &MatchLayer::callMovePlayerTokenOneB,
     &MatchLayer::callMovePlayerTokenOneC, &MatchLayer::callMovePlayerTokenOneD,
     &MatchLayer::animateTokenMovementOneA, &MatchLayer::animateTokenMovementOneAmoving,
     &MatchLayer::animateTokenMovementOneB, &MatchLayer::animateTokenMovementOneBmoving,
     &MatchLayer::moveFromHomeA, &MatchLayer::playerACanCut, &MatchLayer::cutDoneA},
    {&MatchLayer::callMovePlayerTokenTwoA, &MatchLayer::callMovePlayerTokenTwoB,
     &MatchLayer::callMovePlayerTokenTwoC, &MatchLayer::callMovePlayerTokenTwoD,
     &MatchLayer::animateTokenMovementTwoA, &MatchLayer::animateTokenMovementTwoAmoving,
     &MatchLayer::animateTokenMovementTwoB, &MatchLayer::animateTokenMovementTwoBmoving,
     &MatchLayer::moveFromHomeB, &MatchLayer::playerBCanCut, &MatchLayer::cutDoneB},
    {&MatchLayer::callMovePlayerTokenThreeA, &MatchLayer::callMovePlayerTokenThreeB,
     &MatchLayer::callMovePlayerTokenThreeC, &MatchLayer::callMovePlayerTokenThreeD,
     &MatchLayer::animateTokenMovementThreeA, &MatchLayer::animateTokenMovementThreeAmoving,
     &MatchLayer::animateTokenMovementThreeB, &MatchLayer::animateTokenMovementThreeBmoving,
     &MatchLayer::moveFromHomeC, &MatchLayer::playerCCanCut, &MatchLayer::cutDoneC},
    {&MatchLayer::callMovePlayerTokenFourA, &MatchLayer::callMovePlayerTokenFourB,
     &MatchLayer::callMovePlayerTokenFourC, &MatchLayer::callMovePlayerTokenFourD,
     &MatchLayer::animateTokenMovementFourA, &MatchLayer::animateTokenMovementFourAmoving,
     &MatchLayer::animateTokenMovementFourB, &MatchLayer::animateTokenMovementFourBmoving,
     &MatchLayer::moveFromHomeD, &MatchLayer::playerDCanCut, &MatchLayer::cutDoneD},
}};

const PlayerOps& ops(int player) {
  return kOps[idx(std::clamp(player, 1, 4))];
}

const std::array<const char*, 4> kTokenPictures = {"blueToken.png", "yellowToken.png",
                                                   "greenToken.png", "redToken.png"};

eng::Point at(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

// A damaged file may name a current player that does not take part; the
// turn then goes to the colour whose prompt the restore shows for it.
int playingColour(int numPlayers, int player) {
  if (plays(numPlayers, player)) return player;
  if (numPlayers == 2) return Green;
  if (numPlayers == 3) return Green;
  return player;
}

}  // namespace

MatchLayer::MatchLayer(const MatchModeTable& table) : table_(table) {}

MatchLayer::~MatchLayer() {
  stopAllActions();
  removeAllChildren(true);
}

// ---- set-up and restore -----------------------------------------------------

bool MatchLayer::init() {
  app_ = GameApp::sharedApp();
  if (app_ == nullptr) return false;
  MatchRecord& record = (app_->*table_.record)();
  const bool computer = table_.mode == Mode::Computer;

  // 1. Starting values.
  state_.blockedCount = 0;
  state_.diceValue = 0;
  state_.stepsLeft = 0;
  state_.movingProgress = 0;
  state_.numPlayers = 4;

  // 2, 3. Window and the match's frame.
  winSize_ = eng::Engine::get().director().getWinSize();
  const float w = winSize_.width;
  const float h = winSize_.height;
  state_.boardNumber = app_->getCurrentBoard();
  state_.numPlayers = record.numPlayers;
  state_.currentPlayer = record.currentPlayer;

  // 4. Layout.
  geo_ = BoardGeometry(w, h);
  scaleX_ = geo_.scaleX;
  scaleY_ = geo_.scaleY;
  boardScaleY_ = geo_.boardScaleY;
  touchRadius_ = geo_.touchRadius;
  fontSize_ = 22;
  cellWidth_ = geo_.cellWidth;
  cellHeight_ = geo_.cellHeight;
  boardCentreY_ = geo_.boardCentreY;

  // 5. Background by board.
  const int board = state_.boardNumber;
  const char* background = board == 3 ? "GreyA.jpg" : board == 4 ? "BrownA.jpg" : "BlackA.jpg";
  backgroundSprite_ = eng::Sprite::create(background);
  backgroundSprite_->setPosition(at(0.5 * w, 0.5 * h));
  backgroundSprite_->setScaleX(scaleX_);
  backgroundSprite_->setScaleY(scaleY_);
  addChild(backgroundSprite_, 0);

  // 6. The menu row.
  const double rowY = h - 39 * scaleY_;
  const auto rowItem = [&](const char* normal, const char* pressed, double fx,
                           void (MatchLayer::*handler)(eng::Node*)) {
    auto item = eng::MenuItem::create(
        normal, pressed, [this, handler](eng::Node* sender) { (this->*handler)(sender); });
    item->setPosition(at(fx * w, rowY));
    item->setScaleX(scaleX_);
    item->setScaleY(scaleY_);
    return item;
  };
  goBackItem_ = rowItem("menu.png", "menuClicked.png", 0.14375, &MatchLayer::goBackMenu);
  newGameItem_ = rowItem("newGame.png", "newGameClicked.png", 0.38125, &MatchLayer::newGameMenu);
  saveGameItem_ =
      rowItem("saveGame.png", "saveGameClicked.png", 0.6166666666666667, &MatchLayer::saveGameMenu);
  newBoardItem_ =
      rowItem("newBoard.png", "newBoardClicked.png", 0.8520833333333333, &MatchLayer::newBoardMenu);
  menuRow_ = eng::Menu::create({goBackItem_, newGameItem_, saveGameItem_, newBoardItem_});
  menuRow_->setPosition({0.0f, 0.0f});
  addChild(menuRow_, 1);

  // 7. The board; a number no picture exists for (a damaged settings file)
  // shows the default board.
  const int shownBoard = board >= 1 && board <= 6 ? board : 6;
  boardSprite_ = eng::Sprite::create("Board" + std::to_string(shownBoard) + ".jpg");
  boardSprite_->setPosition(at(0.5 * w, 0.515 * h));
  boardSprite_->setScaleX(scaleX_);
  boardSprite_->setScaleY(boardScaleY_);
  addChild(boardSprite_, 1);

  // 8. Finished count and game over.
  state_.winner = record.winner;
  state_.isGameOver = computer ? app_->getIsGameOverAI() : false;

  // 9. The colour records.
  for (int player = Blue; player <= Red; ++player) {
    ColourState& c = state_.colour(player);
    const ColourRecord& saved = record.colours[idx(player)];
    c.awaitingTouch = false;
    c.steps = 0;
    c.touchMode = 0;
    c.selectedToken = 0;
    for (std::size_t t = 0; t < kTokens; ++t)
      c.progress[t] = std::clamp(static_cast<int>(saved.score[t]), 0, kHomeProgress);
    c.meDone = saved.done;
  }

  // 10, 11. The sixteen tokens, each on the point of its progress: the saved
  // location is only what the sprite showed when the match was copied (maybe
  // mid-step, maybe for another window size), the progress is the truth.
  for (int player = Blue; player <= Red; ++player) {
    for (int t = 1; t <= kTokens; ++t) {
      auto sprite = eng::Sprite::create(kTokenPictures[idx(player)]);
      sprite->setScaleX(scaleX_);
      sprite->setScaleY(boardScaleY_);
      sprite->setPosition(geo_.progressPoint(player, t, state_.colour(player).progress[idx(t)]));
      addChild(sprite, 1);
      tokens_[idx(player)][idx(t)] = sprite;
    }
  }
  for (int player = Blue; player <= Red; ++player) {
    const bool hidden = (state_.numPlayers == 2 && (player == Yellow || player == Red)) ||
                        (state_.numPlayers == 3 && player == Red);
    if (hidden)
      for (auto& sprite : tokens_[idx(player)]) sprite->setVisible(false);
  }

  // 12, 13. Roll buttons and name pictures.
  addRollButton(Blue, "rollDiceBlue.jpg", 0.17708333333333334, 0.24375,
                [this](eng::Node* sender) { rollDicePressedBlue(sender); });
  buildModeElements();

  // 14. Input.
  for (auto& menu : diceMenus_) {
    if (!menu) continue;
    menu->setVisible(false);
    menu->setEnabled(false);
  }
  setTouchEnabled(true);
  setKeypadEnabled(true);
  state_.rollEnabled = false;
  state_.shakeArmed = false;
  state_.shakeLatched = false;
  state_.shakeThreshold = 1.5;
  state_.shakeFloor = 0.0;
  setAccelerometerEnabled(true);

  // 15. Status line and safe points.
  spotY_ = geo_.statusY;
  statusLabel_ = eng::Label::create("", "Arial", static_cast<float>(fontSize_));
  statusLabel_->setPosition(at(0.5 * w, spotY_));
  statusLabel_->setScale(scaleX_);
  addChild(statusLabel_, 0);
  safePoints_ = geo_.safePoints();

  // 16. Start of play.
  std::array<bool, kColours> done{};
  for (int player = Blue; player <= Red; ++player) done[idx(player)] = state_.colour(player).meDone;
  const TurnStart start =
      startOfPlay(table_.mode, state_.numPlayers, state_.currentPlayer, done, state_.isGameOver);
  if (start.kind != TurnStartKind::None) {
    state_.currentPlayer = playingColour(state_.numPlayers, state_.currentPlayer);
    emit({MatchEvent::Kind::TurnStart, state_.currentPlayer});
    if (start.kind == TurnStartKind::Prompt)
      promptTurn(state_.currentPlayer);
    else
      rollDicePressed();
  }
  return true;
}

void MatchLayer::addRollButton(int player, const char* file, double fx, double fy,
                               eng::MenuItem::Handler handler) {
  auto item = eng::MenuItem::create(file, file, std::move(handler));
  item->setPosition(at(fx * winSize_.width, fy * winSize_.height));
  item->setScaleX(scaleX_);
  item->setScaleY(scaleY_);
  auto menu = eng::Menu::create({item});
  menu->setPosition({0.0f, 0.0f});
  addChild(menu, 1);
  diceItems_[idx(player)] = item;
  diceMenus_[idx(player)] = menu;
}

// ---- test hooks -------------------------------------------------------------

eng::Sprite* MatchLayer::tokenSprite(int player, int t) const {
  return token(player, t);
}

eng::Sprite* MatchLayer::token(int player, int t) const {
  if (!validPlayer(player) || t < 1 || t > kTokens) return nullptr;
  return tokens_[idx(player)][idx(t)].get();
}

std::string MatchLayer::statusText() const {
  return statusLabel_ ? statusLabel_->getString() : std::string();
}

eng::MenuItem* MatchLayer::diceItem(int player) const {
  return validPlayer(player) ? diceItems_[idx(player)].get() : nullptr;
}

eng::Menu* MatchLayer::diceMenu(int player) const {
  return validPlayer(player) ? diceMenus_[idx(player)].get() : nullptr;
}

void MatchLayer::emit(MatchEvent event) const {
  if (listener_) listener_(event);
}

void MatchLayer::showMessage(const char* text) {
  if (statusLabel_) {
    statusLabel_->setVisible(false);
    removeChild(statusLabel_.get(), true);
  }
  spotY_ = geo_.statusY;
  statusLabel_ = eng::Label::create(text ? text : "", "Arial", static_cast<float>(fontSize_));
  statusLabel_->setPosition(at(0.5 * winSize_.width, spotY_));
  statusLabel_->setScale(scaleX_);
  addChild(statusLabel_, 0);
  emit({MatchEvent::Kind::Message, 0, 0, 0, text ? text : ""});
}

void MatchLayer::later(double seconds, Op op) {
  runAction(
      eng::sequence({eng::delay(seconds), eng::callback(this, [this, op] { (this->*op)(); })}));
}

// ---- geometry ---------------------------------------------------------------

void MatchLayer::grid(int n) {
  gridPoint_ = geo_.grid(n);
}

void MatchLayer::movePlayerHome(int player, int n) {
  gridPoint_ = geo_.movePlayerHome(player, n);
}

float MatchLayer::distanceBetweenTwoPoints(eng::Point a, eng::Point b) const {
  return crossrace::distanceBetweenTwoPoints(a, b);
}

// ---- the roll ---------------------------------------------------------------

void MatchLayer::hideDiceMenu(int player) {
  eng::Menu* menu = diceMenu(player);
  if (!menu) return;
  menu->setVisible(false);
  menu->setEnabled(false);
}

void MatchLayer::removeDieFace() {
  if (!dieFace_) return;
  dieFace_->setVisible(false);
  removeChild(dieFace_.get(), true);
  dieFace_.reset();
}

void MatchLayer::rollDicePressed() {
  const int player = state_.currentPlayer;
  if (table_.mode == Mode::PassAndPlay) state_.rollEnabled = false;
  if (table_.mode == Mode::Computer) {
    if (player == Blue) {
      state_.rollEnabled = false;
      hideDiceMenu(Blue);
    }
  } else {
    hideDiceMenu(player);
  }
  if (validPlayer(player))
    for (auto& sprite : tokens_[idx(player)]) reorderChild(sprite.get(), 1);
  showMessage(firstRollText(table_.mode, player));
  removeDieFace();
  app().playDiceRollSound();
  throwDie(player, ops(player).landFirst);
}

RandomDraw MatchLayer::randomFor(RandomPurpose first, RandomPurpose then) {
  return [this, first, then, drawn = false]() mutable {
    if (purposeListener_) purposeListener_(drawn ? then : first);
    drawn = true;
    return eng::Engine::get().random().next();
  };
}

void MatchLayer::throwDie(int player, Op landing) {
  const Timings& t = timings(table_.mode);
  const auto& frames =
      tumbleFrames(drawTumbleOrder(randomFor(RandomPurpose::Tumble, RandomPurpose::Tumble)));
  rollingDie_ = eng::Sprite::create(frames[0]);
  const DiePlace place = diePlace(player, winSize_.width, winSize_.height);
  spotX_ = place.corner.x;
  spotY_ = place.corner.y;
  rollingDie_->setPosition(place.corner.point());
  rollingDie_->setScale(scaleX_);
  addChild(rollingDie_, 2);
  rollingDie_->runAction(eng::animate({frames.begin(), frames.end()}, t.dieFrame));
  spotX_ = place.throwPoint.x;
  spotY_ = place.throwPoint.y;
  rollingDie_->runAction(
      eng::sequence({eng::moveTo(t.dieThrow, place.throwPoint.point()),
                     eng::callback(this, [this, landing] { (this->*landing)(); })}));
}

void MatchLayer::showFace(int player, Op next) {
  if (rollingDie_) {
    rollingDie_->setVisible(false);
    removeChild(rollingDie_.get(), true);
    rollingDie_.reset();
  }
  const DiePlace place = diePlace(player, winSize_.width, winSize_.height);
  const char* file = faceFile(state_.diceValue, state_.currentPlayer);
  dieFace_ = eng::Sprite::create(file ? file : "");
  spotX_ = place.throwPoint.x;
  spotY_ = place.throwPoint.y;
  dieFace_->setPosition(place.throwPoint.point());
  dieFace_->setScale(scaleX_);
  addChild(dieFace_, 2);
  spotX_ = place.corner.x;
  spotY_ = place.corner.y;
  dieFace_->runAction(
      eng::sequence({eng::moveTo(timings(table_.mode).faceReturn, place.corner.point()),
                     eng::callback(this, [this, next] { (this->*next)(); })}));
}

void MatchLayer::landFirstRoll(int player) {
  // Draw before the face exists: the face shows the drawn value.
  if (rollingDie_) {
    rollingDie_->setVisible(false);
    removeChild(rollingDie_.get(), true);
    rollingDie_.reset();
  }
  // With every token in the yard the six rule's draw comes first.
  const bool inYard = allInYard(state_.colour(player).progress);
  state_.diceValue = drawFirstRoll(
      inYard, randomFor(inYard ? RandomPurpose::FirstRollYardRule : RandomPurpose::FirstRollFace,
                        RandomPurpose::FirstRollFace));
  emit({MatchEvent::Kind::FirstRoll, player, state_.diceValue});
  showFace(player, ops(player).evaluateFirst);
}

void MatchLayer::rollSecondDice() {
  const int player = state_.currentPlayer;
  removeDieFace();
  showMessage(secondRollText(table_.mode, player));
  app().playDiceRollSound();
  throwDie(player, ops(player).landSecond);
}

void MatchLayer::landSecondRoll(int player) {
  if (rollingDie_) {
    rollingDie_->setVisible(false);
    removeChild(rollingDie_.get(), true);
    rollingDie_.reset();
  }
  state_.diceValue =
      drawSecondRoll(randomFor(RandomPurpose::SecondRoll, RandomPurpose::SecondRoll));
  emit({MatchEvent::Kind::SecondRoll, player, state_.diceValue});
  showFace(player, ops(player).evaluateSecond);
}

void MatchLayer::onAcceleration(double x, double y, double z) {
  if (shakeSample(state_, x, y, z)) rollDicePressed();
}

// ---- turn sequencing --------------------------------------------------------

void MatchLayer::promptTurn(int colour) {
  if (colour == Blue) rollDiceForBlue();
}

void MatchLayer::startHumanTurn(int player) {
  stopAllActions();
  if (eng::Menu* menu = diceMenu(player)) {
    menu->setVisible(true);
    menu->setEnabled(true);
  }
  state_.rollEnabled = true;
  showMessage(turnText(table_.mode, player));
}

void MatchLayer::evaluateFirstRoll(int player) {
  const FirstRollResult result = settleFirstRoll(state_, player);
  switch (result.verdict) {
    case FirstRollVerdict::SecondRoll:
      rollSecondDice();
      return;
    case FirstRollVerdict::AllInYard:
    case FirstRollVerdict::AllBlocked:
      showMessage(cannotMoveText(table_.mode, player));
      later(cannotMoveFirstRollDelay(table_.mode, player), &MatchLayer::waitForNextRoll);
      return;
    case FirstRollVerdict::Choose:
      if (isComputer(player))
        computerMove(player);
      else
        showMessage(chooseText(table_.mode, player));
      return;
  }
}

void MatchLayer::evaluateSecondRoll(int player) {
  if (settleSecondRoll(state_, player)) {
    if (isComputer(player))
      computerMove(player);
    else
      showMessage(chooseText(table_.mode, player));
    return;
  }
  showMessage(cannotMoveText(table_.mode, player));
  later(timings(table_.mode).cannotMoveSecond, &MatchLayer::waitForNextRoll);
}

void MatchLayer::waitForNextRoll() {
  clearAwaitingTouch(state_);
  std::array<bool, kColours> done{};
  for (int player = Blue; player <= Red; ++player) done[idx(player)] = state_.colour(player).meDone;
  state_.currentPlayer = nextPlayer(state_.numPlayers, state_.currentPlayer, done);
  emit({MatchEvent::Kind::TurnStart, state_.currentPlayer});
  const TurnStart start = turnStartFor(table_.mode, state_.currentPlayer);
  if (start.kind == TurnStartKind::Prompt)
    promptTurn(start.colour);
  else if (start.kind == TurnStartKind::ComputerRoll)
    rollDicePressed();
}

void MatchLayer::onTouchBegan(eng::Point p) {
  if (table_.mode == Mode::Computer) {
    if (!state_.colour(Blue).awaitingTouch) return;
    if (state_.currentPlayer == Blue) touchFor(Blue, p);
    return;
  }
  const bool anyAwaiting = std::any_of(state_.colours.begin(), state_.colours.end(),
                                       [](const ColourState& c) { return c.awaitingTouch; });
  if (anyAwaiting && validPlayer(state_.currentPlayer)) touchFor(state_.currentPlayer, p);
}

// ---- choice by touch --------------------------------------------------------

int MatchLayer::touchFor(int player, eng::Point p) {
  return player == Blue ? beginTouchBlue(p) : 0;
}

int MatchLayer::beginTouch(int player, eng::Point p) {
  std::array<eng::Point, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t) points[idx(t)] = token(player, t)->getPosition();
  const TouchChoice choice = chooseByTouch(state_.colour(player), points, p, touchRadius_);
  applyTouchChoice(state_, player, choice);
  switch (choice.kind) {
    case TouchChoiceKind::Nothing:
      return 0;
    case TouchChoiceKind::Refused:
      emit({MatchEvent::Kind::Refused, player, 0, choice.token});
      return 1;
    case TouchChoiceKind::LeaveYard:
      startLeaveYard(player, choice.token);
      return 0;
    case TouchChoiceKind::SixMove:
      startSixMove(player, choice.token);
      return 0;
    case TouchChoiceKind::Move:
      startMove(player, choice.token);
      return 0;
  }
  return 0;
}

// ---- token movement ---------------------------------------------------------

void MatchLayer::raiseToken(int player, int t) {
  if (eng::Sprite* sprite = token(player, t)) reorderChild(sprite, 1);
}

// The chooser has already set the token's progress to 1 and selectedToken.
void MatchLayer::startLeaveYard(int player, int t) {
  emit({MatchEvent::Kind::Choice, player, 0, t});
  showMessage(movingText(table_.mode, player));
  grid(entrySquare(player));
  raiseToken(player, t);
  app().playTokenMoveSound();
  const Timings& timing = timings(table_.mode);
  const Op arrive = ops(player).fromHome;
  token(player, t)->runAction(eng::sequence(
      {eng::delay(timing.leaveYardDelay), eng::moveTo(timing.leaveYardMove, gridPoint_),
       eng::callback(this, [this, arrive] { (this->*arrive)(); })}));
}

// The chooser has already set stepsLeft and selectedToken.
void MatchLayer::startSixMove(int player, int t) {
  emit({MatchEvent::Kind::Choice, player, state_.stepsLeft, t});
  showMessage(movingText(table_.mode, player));
  raiseToken(player, t);
  (this->*ops(player).sixStep)();
}

void MatchLayer::startMove(int player, int t) {
  emit({MatchEvent::Kind::Choice, player, state_.stepsLeft, t});
  showMessage(movingText(table_.mode, player));
  raiseToken(player, t);
  (this->*ops(player).step)();
}

void MatchLayer::arriveFromYard(int player) {
  ColourState& c = state_.colour(player);
  if (isComputer(player)) {
    c.awaitingTouch = false;
    computerMove(player);
    return;
  }
  c.awaitingTouch = true;
  c.touchMode -= 1;
  showMessage(chooseText(table_.mode, player));
}

void MatchLayer::sixStep(int player) {
  ColourState& c = state_.colour(player);
  if (state_.stepsLeft == 0) {
    c.touchMode = 1;
    if (isComputer(player)) {
      c.awaitingTouch = false;
      computerMove(player);
    } else {
      c.awaitingTouch = true;
      showMessage(chooseText(table_.mode, player));
    }
    return;
  }
  if (c.selectedToken >= 1 && c.selectedToken <= kTokens)
    state_.movingProgress = ++c.progress[idx(c.selectedToken)];
  gridPoint_ = geo_.progressPoint(player, c.selectedToken, state_.movingProgress);
  --state_.stepsLeft;
  later(timings(table_.mode).stepDelay, ops(player).sixSlide);
}

void MatchLayer::ordinaryStep(int player) {
  ColourState& c = state_.colour(player);
  if (allHome(c.progress)) {
    (void)checkWins(player);
    return;
  }
  if (state_.stepsLeft == 0) {
    c.touchMode = 0;
    c.awaitingTouch = false;
    (this->*ops(player).canCut)();
    return;
  }
  if (c.selectedToken >= 1 && c.selectedToken <= kTokens)
    state_.movingProgress = ++c.progress[idx(c.selectedToken)];
  gridPoint_ = geo_.progressPoint(player, c.selectedToken, state_.movingProgress);
  --state_.stepsLeft;
  later(timings(table_.mode).stepDelay, ops(player).slide);
}

void MatchLayer::slideStep(int player, bool six) {
  app().playTokenMoveSound();
  eng::Sprite* sprite = token(player, state_.colour(player).selectedToken);
  if (!sprite) return;
  const Op next = six ? ops(player).sixStep : ops(player).step;
  sprite->runAction(eng::sequence({eng::moveTo(timings(table_.mode).stepMove, gridPoint_),
                                   eng::callback(this, [this, next] { (this->*next)(); })}));
}

// ---- capture ----------------------------------------------------------------

void MatchLayer::captureCheck(int player) {
  TokenPoints points{};
  for (int colour = Blue; colour <= Red; ++colour)
    for (int t = 1; t <= kTokens; ++t)
      points[idx(colour)][idx(t)] = token(colour, t)->getPosition();
  const std::optional<TokenRef> cut = findCut(player, points, safePoints_);
  if (!cut) {
    waitForNextRoll();
    return;
  }
  applyCut(state_, *cut);
  emit({MatchEvent::Kind::Cut, player, cut->colour, cut->token});
  showMessage(cutText(table_.mode, player, cut->colour));
  eng::Sprite* sprite = token(cut->colour, cut->token);
  reorderChild(sprite, 1);
  app().playTokenCutSound();
  const Timings& t = timings(table_.mode);
  const Op done = ops(player).cutDone;
  sprite->runAction(eng::sequence({eng::delay(t.cutDelay),
                                   eng::moveTo(t.cutMove, geo_.yardSlot(cut->colour, cut->token)),
                                   eng::callback(this, [this, done] { (this->*done)(); })}));
}

void MatchLayer::cutDone(int player) {
  later(timings(table_.mode).cutDoneDelay, ops(player).canCut);
}

// ---- finishing --------------------------------------------------------------

int MatchLayer::checkWins(int player) {
  const int place = finishColour(state_, table_.mode, player);
  if (place == 0) return 0;
  if (table_.mode == Mode::Computer && player == Blue) app().setIsGameOverAI(true);
  emit({MatchEvent::Kind::Finish, player, place});
  showMessage(placeText(table_.mode, player, state_.numPlayers, place));
  later(timings(table_.mode).finishDelay, &MatchLayer::showingAlertFake);
  return 0;
}

void MatchLayer::showingAlertFake() {
  if (matchGoesOn(table_.mode, state_.numPlayers, state_.winner, state_.isGameOver))
    waitForNextRoll();
}

// ---- in-game menu -----------------------------------------------------------

void MatchLayer::copyMatchToStore(bool tellFrontEnd) {
  MatchRecord& record = (app().*table_.record)();
  record.currentPlayer = state_.currentPlayer;
  record.winner = state_.winner;
  if (tellFrontEnd) app().setFromPlayOption(table_.fromPlayOption);
  const auto copyColour = [&](int player) {
    ColourRecord& saved = record.colours[idx(player)];
    const ColourState& c = state_.colour(player);
    for (int t = 1; t <= kTokens; ++t) {
      saved.score[idx(t)] = c.progress[idx(t)];
      saved.location[idx(t)] = token(player, t)->getPosition();
    }
    saved.done = c.meDone;
  };
  copyColour(Blue);
  copyColour(Green);
  // Colours that do not take part keep what the store holds for them.
  if (state_.numPlayers > 2) copyColour(Yellow);
  if (state_.numPlayers == 4) copyColour(Red);
}

void MatchLayer::leaveMatch(void (GameApp::*next)(), bool tellFrontEnd) {
  // The scene change may release this layer; keep it until we return.
  auto keep = shared_from_this();
  copyMatchToStore(tellFrontEnd);
  (app().*next)();
}

void MatchLayer::newBoardMenu(eng::Node*) {
  leaveMatch(&GameApp::startChangeBoardScene, true);
}

void MatchLayer::saveGameMenu(eng::Node*) {
  copyMatchToStore(false);
  (app().*table_.save)();
}

void MatchLayer::newGameMenu(eng::Node*) {
  leaveMatch(&GameApp::startNumPlayersScene, true);
}

void MatchLayer::goBackMenu(eng::Node*) {
  leaveMatch(table_.exit, false);
}

void MatchLayer::onBackKey() {
  goBackMenu(nullptr);
}

}  // namespace crossrace
