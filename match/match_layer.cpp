#include "match/match_layer.h"

#include <algorithm>
#include <string>

#include "engine/action.h"
#include "engine/engine.h"
#include "rules/capture.h"
#include "rules/computer_player.h"
#include "rules/dice.h"
#include "rules/texts.h"
#include "rules/timings.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"

namespace crossrace {

namespace {

const std::array<const char*, 4> kTokenPictures = {"blueToken.png", "yellowToken.png",
                                                   "greenToken.png", "redToken.png"};

// A damaged file may name a current player that does not take part; the
// turn then goes to the colour whose prompt the restore shows for it.
int playingColour(int numPlayers, int player) {
  if (plays(numPlayers, player)) return player;
  if (numPlayers == 2 || numPlayers == 3) return Green;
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
  winSize_ = eng::Engine::get().director().getWinSize();
  geo_ = BoardGeometry(winSize_.width, winSize_.height);
  restoreState((app_->*table_.record)());
  buildBackgroundAndBoard();
  buildTokens();
  addRollButton(Blue, "rollDiceBlue.jpg", 0.17708333333333334, 0.24375);
  buildModeElements();
  buildInput();
  statusLabel_ = eng::Label::create("", "Arial", static_cast<float>(kFontSize));
  statusLabel_->setPosition(toEngine(boardPoint(0.5 * winSize_.width, geo_.statusY)));
  statusLabel_->setScale(geo_.scaleX);
  addChild(statusLabel_, 0);
  startOfPlay();
  return true;
}

// The match as the store holds it, with the turn under way started afresh.
void MatchLayer::restoreState(const MatchRecord& record) {
  state_ = MatchState{};
  state_.numPlayers = record.numPlayers;
  state_.currentPlayer = record.currentPlayer;
  state_.finished = record.winner;
  state_.isGameOver = table_.mode == Mode::Computer ? app_->getIsGameOverAI() : false;
  for (int player = Blue; player <= Red; ++player) {
    ColourState& c = state_.colour(player);
    const ColourRecord& saved = record.colours[idx(player)];
    for (std::size_t t = 0; t < kTokens; ++t)
      c.progress[t] = std::clamp(static_cast<int>(saved.score[t]), 0, kHomeProgress);
    c.done = saved.done;
  }
}

void MatchLayer::buildBackgroundAndBoard() {
  const float w = winSize_.width;
  const float h = winSize_.height;
  const int board = app_->getCurrentBoard();
  const char* background = board == 3 ? "GreyA.jpg" : board == 4 ? "BrownA.jpg" : "BlackA.jpg";
  backgroundSprite_ = eng::Sprite::create(background);
  backgroundSprite_->setPosition(toEngine(boardPoint(0.5 * w, 0.5 * h)));
  backgroundSprite_->setScaleX(geo_.scaleX);
  backgroundSprite_->setScaleY(geo_.scaleY);
  addChild(backgroundSprite_, 0);

  buildMenuRow();

  // A number no picture exists for (a damaged settings file) shows the
  // default board.
  const int shownBoard = board >= 1 && board <= 6 ? board : 6;
  boardSprite_ = eng::Sprite::create("Board" + std::to_string(shownBoard) + ".jpg");
  boardSprite_->setPosition(toEngine(boardPoint(0.5 * w, 0.515 * h)));
  boardSprite_->setScaleX(geo_.scaleX);
  boardSprite_->setScaleY(geo_.boardScaleY);
  addChild(boardSprite_, 1);
}

void MatchLayer::buildMenuRow() {
  const double rowY = winSize_.height - 39 * geo_.scaleY;
  struct RowButton {
    const char* normal;
    const char* pressed;
    double fx;
    void (MatchLayer::*handler)(eng::Node*);
  };
  static constexpr std::array<RowButton, 4> kRow = {{
      {"menu.png", "menuClicked.png", 0.14375, &MatchLayer::goBackMenu},
      {"newGame.png", "newGameClicked.png", 0.38125, &MatchLayer::newGameMenu},
      {"saveGame.png", "saveGameClicked.png", 0.6166666666666667, &MatchLayer::saveGameMenu},
      {"newBoard.png", "newBoardClicked.png", 0.8520833333333333, &MatchLayer::newBoardMenu},
  }};
  std::vector<std::shared_ptr<eng::MenuItem>> items;
  for (const RowButton& b : kRow) {
    auto item = eng::MenuItem::create(
        b.normal, b.pressed,
        [this, handler = b.handler](eng::Node* sender) { (this->*handler)(sender); });
    item->setPosition(toEngine(boardPoint(b.fx * winSize_.width, rowY)));
    item->setScaleX(geo_.scaleX);
    item->setScaleY(geo_.scaleY);
    items.push_back(std::move(item));
  }
  menuRow_ = eng::Menu::create(items);
  menuRow_->setPosition({0.0f, 0.0f});
  addChild(menuRow_, 1);
}

// Each token on the point of its progress: the saved location is only what
// the sprite showed when the match was copied (maybe mid-step, maybe for
// another window size), the progress is the truth.
void MatchLayer::buildTokens() {
  for (int player = Blue; player <= Red; ++player) {
    for (int t = 1; t <= kTokens; ++t) {
      auto sprite = eng::Sprite::create(kTokenPictures[idx(player)]);
      sprite->setScaleX(geo_.scaleX);
      sprite->setScaleY(geo_.boardScaleY);
      sprite->setPosition(progressPoint(player, t, state_.colour(player).progress[idx(t)]));
      addChild(sprite, 1);
      tokens_[idx(player)][idx(t)] = sprite;
    }
  }
  for (int player = Blue; player <= Red; ++player)
    if (!plays(state_.numPlayers, player))
      for (auto& sprite : tokens_[idx(player)]) sprite->setVisible(false);
}

void MatchLayer::buildInput() {
  for (auto& menu : diceMenus_) {
    if (!menu) continue;
    menu->setVisible(false);
    menu->setEnabled(false);
  }
  setTouchEnabled(true);
  setKeypadEnabled(true);
  setAccelerometerEnabled(true);
}

void MatchLayer::startOfPlay() {
  const TurnStart start = crossrace::startOfPlay(
      table_.mode, state_.numPlayers, state_.currentPlayer, state_.doneFlags(), state_.isGameOver);
  if (start.kind == TurnStartKind::None) return;
  state_.currentPlayer = playingColour(state_.numPlayers, state_.currentPlayer);
  emit({MatchEvent::Kind::TurnStart, state_.currentPlayer});
  if (start.kind == TurnStartKind::Prompt)
    promptTurn(state_.currentPlayer);
  else
    rollDicePressed();
}

void MatchLayer::addRollButton(int player, const char* file, double fx, double fy) {
  auto item = eng::MenuItem::create(file, file, [this](eng::Node*) { rollDicePressed(); });
  item->setPosition(toEngine(boardPoint(fx * winSize_.width, fy * winSize_.height)));
  item->setScaleX(geo_.scaleX);
  item->setScaleY(geo_.scaleY);
  auto menu = eng::Menu::create({item});
  menu->setPosition({0.0f, 0.0f});
  addChild(menu, 1);
  diceItems_[idx(player)] = item;
  diceMenus_[idx(player)] = menu;
}

// ---- observers --------------------------------------------------------------

eng::Sprite* MatchLayer::tokenSprite(int player, int t) const {
  if (!validPlayer(player) || !validToken(t)) return nullptr;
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
  statusLabel_ = eng::Label::create(text ? text : "", "Arial", static_cast<float>(kFontSize));
  statusLabel_->setPosition(toEngine(boardPoint(0.5 * winSize_.width, geo_.statusY)));
  statusLabel_->setScale(geo_.scaleX);
  addChild(statusLabel_, 0);
  emit({MatchEvent::Kind::Message, 0, 0, 0, text ? text : ""});
}

eng::ActionPtr MatchLayer::then(Stage stage, int player) {
  return eng::callback(this, [this, stage, player] { run(stage, player); });
}

void MatchLayer::later(double seconds, Stage stage, int player) {
  runAction(eng::sequence({eng::delay(seconds), then(stage, player)}));
}

void MatchLayer::run(Stage stage, int player) {
  switch (stage) {
    case Stage::LandFirst:
      return landRoll(player, false);
    case Stage::EvaluateFirst:
      return evaluateFirstRoll(player);
    case Stage::LandSecond:
      return landRoll(player, true);
    case Stage::EvaluateSecond:
      return evaluateSecondRoll(player);
    case Stage::ArriveFromYard:
      return arriveFromYard(player);
    case Stage::SixStep:
      return step(player, true);
    case Stage::SixSlide:
      return slide(player, true);
    case Stage::Step:
      return step(player, false);
    case Stage::Slide:
      return slide(player, false);
    case Stage::CaptureCheck:
      return captureCheck(player);
    case Stage::CutDone:
      return later(timings(table_.mode).cutDoneDelay, Stage::CaptureCheck, player);
    case Stage::NextTurn:
      return nextTurn();
    case Stage::AfterFinish:
      return afterFinish();
  }
}

// ---- the roll ---------------------------------------------------------------

void MatchLayer::removeRollingDie() {
  if (!rollingDie_) return;
  rollingDie_->setVisible(false);
  removeChild(rollingDie_.get(), true);
  rollingDie_.reset();
}

void MatchLayer::removeDieFace() {
  if (!dieFace_) return;
  dieFace_->setVisible(false);
  removeChild(dieFace_.get(), true);
  dieFace_.reset();
}

void MatchLayer::rollDicePressed() {
  const int player = state_.currentPlayer;
  // A computer colour rolls by itself and leaves the human's gate alone.
  if (!isComputer(player)) {
    state_.input.rollEnabled = false;
    if (eng::Menu* menu = diceMenu(player)) {
      menu->setVisible(false);
      menu->setEnabled(false);
    }
  }
  if (validPlayer(player))
    for (auto& sprite : tokens_[idx(player)]) reorderChild(sprite.get(), 1);
  showMessage(firstRollText(table_.mode, player));
  removeDieFace();
  app().playDiceRollSound();
  throwDie(player, Stage::LandFirst);
}

RandomDraw MatchLayer::randomFor(RandomPurpose first, RandomPurpose then) {
  return [this, first, then, drawn = false]() mutable {
    if (purposeListener_) purposeListener_(drawn ? then : first);
    drawn = true;
    return eng::Engine::get().random().next();
  };
}

void MatchLayer::throwDie(int player, Stage landing) {
  const Timings& t = timings(table_.mode);
  const auto& frames =
      tumbleFrames(drawTumbleOrder(randomFor(RandomPurpose::Tumble, RandomPurpose::Tumble)));
  rollingDie_ = eng::Sprite::create(frames[0]);
  const DiePlace place = diePlace(player, winSize_.width, winSize_.height);
  rollingDie_->setPosition(toEngine(place.corner.point()));
  rollingDie_->setScale(geo_.scaleX);
  addChild(rollingDie_, 2);
  rollingDie_->runAction(eng::animate({frames.begin(), frames.end()}, t.dieFrame));
  rollingDie_->runAction(eng::sequence(
      {eng::moveTo(t.dieThrow, toEngine(place.throwPoint.point())), then(landing, player)}));
}

void MatchLayer::showFace(int player, Stage next) {
  removeRollingDie();
  const DiePlace place = diePlace(player, winSize_.width, winSize_.height);
  const char* file = faceFile(state_.diceValue, state_.currentPlayer);
  dieFace_ = eng::Sprite::create(file ? file : "");
  dieFace_->setPosition(toEngine(place.throwPoint.point()));
  dieFace_->setScale(geo_.scaleX);
  addChild(dieFace_, 2);
  dieFace_->runAction(
      eng::sequence({eng::moveTo(timings(table_.mode).faceReturn, toEngine(place.corner.point())),
                     then(next, player)}));
}

// The value is drawn before the face exists: the face shows it.
void MatchLayer::landRoll(int player, bool second) {
  removeRollingDie();
  if (second) {
    state_.diceValue =
        drawSecondRoll(randomFor(RandomPurpose::SecondRoll, RandomPurpose::SecondRoll));
    emit({MatchEvent::Kind::SecondRoll, player, state_.diceValue});
    showFace(player, Stage::EvaluateSecond);
    return;
  }
  // With every token in the yard the six rule's draw comes first.
  const bool inYard = allInYard(state_.colour(player).progress);
  state_.diceValue = drawFirstRoll(
      inYard, randomFor(inYard ? RandomPurpose::FirstRollYardRule : RandomPurpose::FirstRollFace,
                        RandomPurpose::FirstRollFace));
  emit({MatchEvent::Kind::FirstRoll, player, state_.diceValue});
  showFace(player, Stage::EvaluateFirst);
}

void MatchLayer::onAcceleration(double x, double y, double z) {
  if (shakeSample(state_.input, x, y, z)) rollDicePressed();
}

// ---- turn sequencing --------------------------------------------------------

void MatchLayer::promptTurn(int player) {
  stopAllActions();
  if (eng::Menu* menu = diceMenu(player)) {
    menu->setVisible(true);
    menu->setEnabled(true);
  }
  state_.input.rollEnabled = true;
  showMessage(turnText(table_.mode, player));
}

void MatchLayer::evaluateFirstRoll(int player) {
  switch (settleFirstRoll(state_, player).verdict) {
    case FirstRollVerdict::SecondRoll:
      removeDieFace();
      showMessage(secondRollText(table_.mode, player));
      app().playDiceRollSound();
      throwDie(player, Stage::LandSecond);
      return;
    case FirstRollVerdict::AllInYard:
    case FirstRollVerdict::AllBlocked:
      showMessage(cannotMoveText(table_.mode, player));
      later(cannotMoveFirstRollDelay(table_.mode, player), Stage::NextTurn, player);
      return;
    case FirstRollVerdict::Choose:
      chooseOrPlay(player);
      return;
  }
}

void MatchLayer::evaluateSecondRoll(int player) {
  if (settleSecondRoll(state_, player)) {
    chooseOrPlay(player);
    return;
  }
  showMessage(cannotMoveText(table_.mode, player));
  later(timings(table_.mode).cannotMoveSecond, Stage::NextTurn, player);
}

// The colour has something to play: a computer colour decides at once, a
// human is asked to touch a token.
void MatchLayer::chooseOrPlay(int player) {
  if (isComputer(player)) {
    state_.colour(player).awaitingTouch = false;
    computerMove(player);
    return;
  }
  state_.colour(player).awaitingTouch = true;
  showMessage(chooseText(table_.mode, player));
}

void MatchLayer::nextTurn() {
  clearAwaitingTouch(state_);
  state_.currentPlayer = nextPlayer(state_.numPlayers, state_.currentPlayer, state_.doneFlags());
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
    if (state_.currentPlayer == Blue) touch(Blue, p);
    return;
  }
  const bool anyAwaiting = std::any_of(state_.colours.begin(), state_.colours.end(),
                                       [](const ColourState& c) { return c.awaitingTouch; });
  if (anyAwaiting && validPlayer(state_.currentPlayer)) touch(state_.currentPlayer, p);
}

// ---- the computer player and the choice by touch ----------------------------

void MatchLayer::computerMove(int player) {
  showMessage(movingText(table_.mode, player));
  const ComputerMove decision = decideComputerMove(state_.colours, player);
  applyComputerMove(state_, player, decision);
  if (decision.kind == ComputerMoveKind::GuardFails) {
    showMessage(computerGuardText(player));
    later(timings(table_.mode).computerGuard, Stage::NextTurn, player);
    return;
  }
  // Every candidate of a cut is raised; the last one moves.
  for (int t : decision.raised) raiseToken(player, t);
  startMove(player, decision.move());
}

void MatchLayer::touch(int player, eng::Point p) {
  std::array<BoardPoint, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t)
    points[idx(t)] = toBoard(tokenSprite(player, t)->getPosition());
  const TouchChoice choice =
      chooseByTouch(state_.colour(player), points, toBoard(p), geo_.touchRadius);
  applyTouchChoice(state_, player, choice);
  if (choice.kind == TouchChoiceKind::Refused)
    emit({MatchEvent::Kind::Refused, player, 0, choice.token});
  else if (choice.moves())
    startMove(player, choice.move());
}

// ---- token movement ---------------------------------------------------------

void MatchLayer::raiseToken(int player, int t) {
  if (eng::Sprite* sprite = tokenSprite(player, t)) reorderChild(sprite, 1);
}

// The move has been applied to the match already.
void MatchLayer::startMove(int player, Move move) {
  const bool leaves = move.kind == MoveKind::LeaveYard;
  emit({MatchEvent::Kind::Choice, player, leaves ? 0 : state_.stepsLeft, move.token});
  showMessage(movingText(table_.mode, player));
  raiseToken(player, move.token);
  if (!leaves) {
    step(player, move.kind == MoveKind::SixMove);
    return;
  }
  app().playTokenMoveSound();
  const Timings& timing = timings(table_.mode);
  tokenSprite(player, move.token)
      ->runAction(eng::sequence(
          {eng::delay(timing.leaveYardDelay),
           eng::moveTo(timing.leaveYardMove, toEngine(geo_.grid(entrySquare(player)))),
           then(Stage::ArriveFromYard, player)}));
}

void MatchLayer::arriveFromYard(int player) {
  chooseOrPlay(player);
}

// The next square of a move, or its end: a six-square move ends with the
// second value to play, a move by the value with the capture check (or the
// finish when it brought the last token home).
void MatchLayer::step(int player, bool six) {
  ColourState& c = state_.colour(player);
  if (!six && allHome(c.progress)) {
    finish(player);
    return;
  }
  if (state_.stepsLeft == 0) {
    if (six) {
      c.pending = Pending::Steps;
      chooseOrPlay(player);
      return;
    }
    c.pending = Pending::None;
    c.awaitingTouch = false;
    captureCheck(player);
    return;
  }
  if (validToken(c.selectedToken)) state_.movingProgress = ++c.progress[idx(c.selectedToken)];
  --state_.stepsLeft;
  later(timings(table_.mode).stepDelay, six ? Stage::SixSlide : Stage::Slide, player);
}

void MatchLayer::slide(int player, bool six) {
  app().playTokenMoveSound();
  const ColourState& c = state_.colour(player);
  eng::Sprite* sprite = tokenSprite(player, c.selectedToken);
  if (!sprite) return;
  const BoardPoint target = geo_.progressPoint(player, c.selectedToken, state_.movingProgress);
  sprite->runAction(eng::sequence({eng::moveTo(timings(table_.mode).stepMove, toEngine(target)),
                                   then(six ? Stage::SixStep : Stage::Step, player)}));
}

// ---- capture ----------------------------------------------------------------

void MatchLayer::captureCheck(int player) {
  const std::optional<TokenRef> cut = findCut(player, state_.colours);
  if (!cut) {
    nextTurn();
    return;
  }
  applyCut(state_, *cut);
  emit({MatchEvent::Kind::Cut, player, cut->colour, cut->token});
  showMessage(cutText(table_.mode, player, cut->colour));
  eng::Sprite* sprite = tokenSprite(cut->colour, cut->token);
  reorderChild(sprite, 1);
  app().playTokenCutSound();
  const Timings& t = timings(table_.mode);
  sprite->runAction(
      eng::sequence({eng::delay(t.cutDelay),
                     eng::moveTo(t.cutMove, toEngine(geo_.yardSlot(cut->colour, cut->token))),
                     then(Stage::CutDone, player)}));
}

// ---- finishing --------------------------------------------------------------

void MatchLayer::finish(int player) {
  const int place = finishColour(state_, table_.mode, player);
  if (place == 0) return;
  if (table_.mode == Mode::Computer && player == Blue) app().setIsGameOverAI(true);
  emit({MatchEvent::Kind::Finish, player, place});
  showMessage(placeText(table_.mode, player, state_.numPlayers, place));
  later(timings(table_.mode).finishDelay, Stage::AfterFinish, player);
}

void MatchLayer::afterFinish() {
  if (matchGoesOn(table_.mode, state_.numPlayers, state_.finished, state_.isGameOver)) nextTurn();
}

// ---- in-game menu -----------------------------------------------------------

void MatchLayer::copyMatchToStore(bool tellFrontEnd) {
  MatchRecord& record = (app().*table_.record)();
  record.currentPlayer = state_.currentPlayer;
  record.winner = state_.finished;
  if (tellFrontEnd) app().setFromPlayOption(table_.fromPlayOption);
  // Colours that do not take part keep what the store holds for them.
  for (int player = Blue; player <= Red; ++player) {
    if (!plays(state_.numPlayers, player)) continue;
    ColourRecord& saved = record.colours[idx(player)];
    const ColourState& c = state_.colour(player);
    for (int t = 1; t <= kTokens; ++t) {
      saved.score[idx(t)] = c.progress[idx(t)];
      saved.location[idx(t)] = tokenSprite(player, t)->getPosition();
    }
    saved.done = c.done;
  }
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
