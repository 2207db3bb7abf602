#include "match/match_layer.h"

#include <algorithm>
#include <string>

#include "engine/action.h"
#include "engine/engine.h"
#include "match/match_layout.h"
#include "rules/dice.h"
#include "rules/key_choice.h"
#include "rules/texts.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"

namespace crossrace {

namespace {

constexpr int kBoards = 6;  // the board pictures, Board1.jpg .. Board6.jpg

const std::array<const char*, 4> kTokenPictures = {"blueToken.png", "yellowToken.png",
                                                   "greenToken.png", "redToken.png"};

// The pictures behind and of the board chosen. A number no picture exists
// for (a damaged settings file) shows the default board.
const char* backgroundPicture(int board) {
  return board == 3 ? "GreyA.jpg" : board == 4 ? "BrownA.jpg" : "BlackA.jpg";
}
std::string boardPicture(int board) {
  return "Board" + std::to_string(board >= 1 && board <= kBoards ? board : kBoards) + ".jpg";
}

}  // namespace

BoardPoint tokenTarget(const BoardGeometry& geo, const Effect& move) {
  switch (move.place) {
    case TokenPlace::Entry:
      return geo.grid(entrySquare(move.player));
    case TokenPlace::OnTrack:
      return geo.progressPoint(move.player, move.token, move.value);
    case TokenPlace::Yard:
      return geo.yardSlot(move.player, move.token);
  }
  return {};
}

MatchLayer::MatchLayer(Mode mode) : mode_(mode) {}

MatchLayer::~MatchLayer() {
  stopAllActions();
  removeAllChildren(true);
}

// ---- set-up and restore -----------------------------------------------------

bool MatchLayer::init() {
  app_ = appServices();
  if (app_ == nullptr) return false;
  winSize_ = eng::Engine::get().director().getWinSize();
  geo_ = BoardGeometry(winSize_.width, winSize_.height);
  speed_ = matchSpeed(*app_);
  restoreState(startingMatch());
  tally_ = &matchTally();
  counting_ = !matchOver(mode_, state_);
  timeNoted_ = eng::Engine::get().director().runningTime();
  buildBackgroundAndBoard();
  buildTokens();
  addRollButton(Blue);
  buildModeElements();
  buildInput();
  statusLabel_ = eng::Label::create("", "Arial", static_cast<float>(kFontSize));
  statusLabel_->setPosition(toEngine(boardPoint(0.5 * winSize_.width, geo_.statusY)));
  statusLabel_->setScale(geo_.scaleX);
  addChild(statusLabel_, 0);
  // Above the tokens, below the die that lands on them.
  marks_.build(*this, 2, geo_.scaleX, geo_.boardScaleY);
  buildHintButton();
  buildDie();
  labelButtons();
  startOfPlay();
  return true;
}

// The match as the store holds it, with the turn under way started afresh
// and nobody asked for anything yet.
// A damaged file cannot bring a progress past home: the reader refuses it.
void MatchLayer::restoreState(const MatchState& saved) {
  state_ = saved;
  clearTurn(state_);
  state_.computer = app_ ? matchStrength(*app_) : Strength::Classic;
  input_ = TurnInput{};
  // The pass-and-play file has no game-over line, and its match never ends
  // for one colour.
  if (mode_ != Mode::Computer) state_.isGameOver = false;
}

void MatchLayer::buildBackgroundAndBoard() {
  const float w = winSize_.width;
  const float h = winSize_.height;
  const int board = app_->board();
  backgroundSprite_ = eng::Sprite::create(backgroundPicture(board));
  backgroundSprite_->setPosition(toEngine(boardPoint(0.5 * w, 0.5 * h)));
  backgroundSprite_->setScaleX(geo_.scaleX);
  backgroundSprite_->setScaleY(geo_.scaleY);
  addChild(backgroundSprite_, 0);

  buildMenuRow();

  boardSprite_ = eng::Sprite::create(boardPicture(board));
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

// Under the status line, in the middle: below the board, clear of every
// colour's corner.
void MatchLayer::buildHintButton() {
  hintItem_ =
      eng::MenuItem::create("hint.png", "hintClicked.png", [this](eng::Node*) { showHint(); });
  hintItem_->setPosition(
      toEngine(boardPoint(0.5 * winSize_.width, geo_.statusY - 52 * geo_.scaleY)));
  hintItem_->setScaleX(geo_.scaleX);
  hintItem_->setScaleY(geo_.scaleY);
  hintMenu_ = eng::Menu::create({hintItem_});
  hintMenu_->setPosition({0.0f, 0.0f});
  addChild(hintMenu_, 1);
  // Above the tokens and their marks.
  hintMark_ = eng::Sprite::create("hintMark.png");
  hintMark_->setScaleX(geo_.scaleX);
  hintMark_->setScaleY(geo_.boardScaleY);
  hintMark_->setVisible(false);
  addChild(hintMark_, 3);
}

// Each token on the point of its progress.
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

// One sprite for the tumbling die and one for the face, shown and hidden
// roll after roll; the pictures are looked up once.
void MatchLayer::buildDie() {
  eng::Engine& engine = eng::Engine::get();
  for (int order = 1; order <= 3; ++order)
    for (const char* file : tumbleFrames(order))
      tumbleFrames_[idx(order)].push_back(engine.textureHandle(file));
  for (auto* die : {&rollingDie_, &dieFace_}) {
    *die = eng::Sprite::create(tumbleFrames_[0][0]);
    (*die)->setScale(geo_.scaleX);
    (*die)->setVisible(false);
    addChild(*die, 2);
  }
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
  if (mode_ == Mode::Computer && !matchOver(mode_, state_) && readerListens())
    eng::Engine::get().platform().announce(openingWords(state_));
  // The turn under way starts afresh, but it was counted when it began.
  const int counted = tally_->turns;
  perform(startPlay(state_, input_, mode_, speed_));
  if (counted > 0) tally_->turns = counted;
  showStandingsWhenOver();
}

void MatchLayer::noteTime() {
  const double now = eng::Engine::get().director().runningTime();
  if (counting_) tally_->seconds += now - timeNoted_;
  timeNoted_ = now;
}

void MatchLayer::showStandingsWhenOver() {
  if (standings_.shown() || !matchOver(mode_, state_)) return;
  noteTime();
  counting_ = false;
  // No token is left to hint at.
  if (hintMenu_) hintMenu_->setVisible(false);
  if (hintMark_) hintMark_->setVisible(false);
  const StandingsText text = standingsText(mode_, state_, *tally_);
  // A room plays no second match: its standings lead only out of it.
  std::function<void()> playAgain;
  if (!room_) playAgain = [this] { leaveMatch(Navigation::To::PlayAgain); };
  standings_.show(*this, text, winSize_, geo_.scaleX, geo_.scaleY, std::move(playAgain),
                  [this] { leaveMatch(Navigation::To::Title); });
  if (readerListens())
    for (const std::string& line : text.lines()) eng::Engine::get().platform().announce(line);
}

bool MatchLayer::readerListens() {
  return eng::Engine::exists() && eng::Engine::get().platform().hasScreenReader();
}

void MatchLayer::addRollButton(int player) {
  const char* file = rollButtonFile(player);
  auto item = eng::MenuItem::create(file, file, [this](eng::Node*) { rollDicePressed(); });
  item->setPosition(rollButtonPoint(player, winSize_));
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

eng::Sprite* MatchLayer::shown(const std::shared_ptr<eng::Sprite>& sprite) const {
  return sprite && sprite->isVisible() && sprite->getParent() == this ? sprite.get() : nullptr;
}

void MatchLayer::emit(MatchEvent event) const {
  if (listener_) listener_(event);
}

// ---- the chain --------------------------------------------------------------

std::uint32_t MatchLayer::EngineRandom::draw(RandomPurpose purpose) {
  if (layer_.purposeListener_) layer_.purposeListener_(purpose);
  // In a room every value is the room's; a step always brings those its
  // input draws, so the queue never runs dry while the rules agree.
  if (layer_.room_) {
    auto& values = const_cast<MatchLayer&>(layer_).roomValues_;
    if (values.empty()) return 0;
    const std::uint32_t value = values.front();
    values.pop_front();
    return value;
  }
  return eng::Engine::get().random().next();
}

namespace {
// The stage that comes due when a timed effect ends.
struct RunStage {
  MatchLayer* layer;
  Stage stage;
  int player;
  void operator()() const { layer->run(stage, player); }
};
}  // namespace

eng::ActionPtr MatchLayer::then(eng::ActionPtr first, Stage stage, int player) {
  return eng::callbackWhenDone(std::move(first), this, RunStage{this, stage, player});
}

void MatchLayer::run(Stage stage, int player) {
  due_.reset();
  perform(runStage(state_, input_, mode_, speed_, stage, player, random_));
  // The place has been shown for its while: the match may have ended.
  if (stage == Stage::AfterFinish) showStandingsWhenOver();
}

void MatchLayer::rollDicePressed() {
  if (offeredToRoom(state_.currentPlayer, true, 0)) return;
  perform(rollPressed(state_, input_, mode_, speed_));
}

// ---- the room ---------------------------------------------------------------

void MatchLayer::joinRoom(RoomLink* link, int ownColour) {
  room_ = link;
  ownColour_ = ownColour;
  for (int player = Blue; player <= Red; ++player)
    if (player != ownColour) showRollButton(player, false);
  playRoomSteps();
}

void MatchLayer::roomStep(RoomStep step) {
  roomSteps_.push_back(std::move(step));
  playRoomSteps();
}

bool MatchLayer::offeredToRoom(int player, bool roll, int token) {
  if (!room_) return false;
  const bool asked = roll ? input_.roll.rollEnabled : touchTaker(state_, input_, mode_) == player;
  if (player == ownColour_ && asked && !offered_ && roomSteps_.empty()) {
    offered_ = true;
    room_->send(player, roll, token);
  }
  return true;
}

void MatchLayer::playRoomSteps() {
  // Called again from the reactions it plays, it returns at once: the loop
  // here goes on with the next step.
  if (!room_ || playingRoomSteps_) return;
  playingRoomSteps_ = true;
  bool hurried = false;
  for (;;) {
    // While a past step waits, or the stages of one run, what the screen
    // shows ends now and the stage it leads to runs at once.
    if (due_ && (hurrying_ || (!roomSteps_.empty() && roomSteps_.front().past))) {
      const Effect timed = *due_;
      endNow(timed);
      hurrying_ = hurried = true;
      run(timed.next, timed.nextPlayer);
      continue;
    }
    if (roomSteps_.empty()) break;
    const RoomStep& next = roomSteps_.front();
    // A step is played where this screen asks for it: a roll while the
    // colour's roll is asked, a choice while its token is.
    const bool asked =
        next.player == state_.currentPlayer &&
        (next.roll ? input_.roll.rollEnabled : touchTaker(state_, input_, mode_) == next.player);
    if (!asked) break;
    RoomStep step = std::move(roomSteps_.front());
    roomSteps_.pop_front();
    if (step.player == ownColour_) offered_ = false;
    hurrying_ = step.past;
    hurried = hurried || step.past;
    roomValues_.insert(roomValues_.end(), step.values.begin(), step.values.end());
    if (step.roll) {
      perform(rollPressed(state_, input_, mode_, speed_));
    } else {
      marks_.clearRefused();
      perform(touched(state_, input_, mode_, speed_, step.player,
                      keyChoice(state_.colour(step.player), step.token)));
    }
  }
  hurrying_ = false;
  playingRoomSteps_ = false;
  // The match was shown at once: the reader hears where it stands, once
  // the steps handed over together have all been shown.
  if (hurried && readerListens()) {
    statusLabel_->stopAllActions();
    statusLabel_->runAction(eng::callbackAfter(0.0, this, [this] {
      if (const std::string line = readerLine(mode_, statusRules_); !line.empty())
        eng::Engine::get().platform().announce(line);
    }));
  }
}

void MatchLayer::endNow(const Effect& e) {
  using K = Effect::Kind;
  switch (e.kind) {
    case K::ThrowDie:
      hideDie(rollingDie_);
      break;
    case K::ShowFace:
      dieFace_->stopAllActions();
      dieFace_->setPosition(
          toEngine(diePlace(e.player, winSize_.width, winSize_.height).corner.point()));
      break;
    case K::MoveToken:
      if (eng::Sprite* sprite = tokenSprite(e.player, e.token)) {
        sprite->stopAllActions();
        sprite->setPosition(toEngine(tokenTarget(geo_, e)));
      }
      break;
    case K::Wait:
      stopAllActions();
      break;
    default:
      break;
  }
}

Effect MatchLayer::shownOnDevice(const Effect& effect) const {
  Effect shown = effect;
  if (room_ && effect.kind == Effect::Kind::Message)
    if (const char* waiting = waitingText(effect.text, ownColour_)) shown.text = waiting;
  return shown;
}

void MatchLayer::onAcceleration(double x, double y, double z) {
  if (shakeSample(input_.roll, x, y, z)) rollDicePressed();
}

void MatchLayer::onTouchBegan(eng::Point p) {
  const int player = touchTaker(state_, input_, mode_);
  if (player == 0) return;
  marks_.clearRefused();
  refreshStatus();
  // The touch picks among the tokens where they are drawn now, which is
  // between two squares while one slides.
  std::array<BoardPoint, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t)
    points[idx(t)] = toBoard(tokenSprite(player, t)->getPosition());
  const std::array<bool, kTokens> under = tokensUnderTouch(points, toBoard(p), geo_.touchRadius);
  const TouchChoice choice = chooseByTouch(state_.colour(player), under);
  // A touch on one of the colour's tokens that starts nothing is answered on
  // that token: the one the rules refused, or else the lowest one touched
  // (a token in the yard without a six, which the rules pass over).
  if (!choice.moves()) {
    int token = choice.refused() ? choice.token : 0;
    for (int t = 1; t <= kTokens && token == 0; ++t)
      if (under[idx(t)]) token = t;
    if (token != 0) marks_.refuse(tokenSprite(player, token)->getPosition());
  }
  if (choice.moves() && offeredToRoom(player, false, choice.token)) return;
  if (room_ && !choice.moves()) return;
  perform(touched(state_, input_, mode_, speed_, player, choice));
}

void MatchLayer::perform(const Reaction& reaction) {
  noteTime();
  // Words are made only where a screen reader may hear them, and not for
  // a past step of the room, shown at once.
  const bool reader = readerListens() && !hurrying_;
  for (const Effect& played : reaction) {
    const Effect effect = shownOnDevice(played);
    perform(effect);
    if (reader) tellReader(effect);
  }
  refreshKeyHighlight();
  refreshMarks();
  // The room's next step may be asked for now.
  playRoomSteps();
}

void MatchLayer::refreshStatus() {
  const bool keys = eng::Engine::exists() && eng::Engine::get().director().keyboardInUse();
  const char* keyed = keys ? keyPromptText(mode_, statusRules_) : nullptr;
  const std::string_view shown = keyed ? std::string_view(keyed) : statusRules_;
  if (statusLabel_->getString() != shown) statusLabel_->setString(shown);
}

void MatchLayer::refreshMarks() {
  const int player = touchAwaitedBy();
  std::vector<eng::Point> points;
  if (player != 0)
    for (const Move& move : legalMoves(state_.colour(player)))
      points.push_back(tokenSprite(player, move.token)->getPosition());
  marks_.show(points);
  if (player == 0) marks_.clearRefused();
}

// The screen changes first, so an observer of the event sees it done.
void MatchLayer::perform(const Effect& e) {
  using K = Effect::Kind;
  switch (e.kind) {
    case K::Message:
      statusRules_ = e.text;
      refreshStatus();
      break;
    case K::PlaySound:
      if (!hurrying_) app().play(e.sound);
      break;
    case K::PromptRoll:
      stopAllActions();
      showRollButton(e.player, true);
      break;
    case K::HideRoll:
      showRollButton(e.player, false);
      break;
    case K::RaiseColour:
      for (auto& sprite : tokens_[idx(e.player)]) reorderChild(sprite.get(), 1);
      break;
    case K::RaiseToken:
      raiseToken(e.player, e.token);
      break;
    case K::RemoveDie:
      hideDie(rollingDie_);
      break;
    case K::RemoveFace:
      hideDie(dieFace_);
      break;
    case K::GameOver:
      // The only place the store's game-over flag is set.
      app().match(mode_).isGameOver = true;
      break;
    case K::ThrowDie:
      throwDie(e);
      break;
    case K::ShowFace:
      showFace(e);
      break;
    case K::MoveToken:
      moveToken(e);
      break;
    case K::Wait:
      runAction(eng::callbackAfter(e.seconds, this, RunStage{this, e.next, e.nextPlayer}));
      break;
    default:
      break;
  }
  if (room_ && e.timed()) {
    due_ = e;
    if (hurrying_) endNow(e);
  }
  tally_->count(e);
  if (listener_)
    if (const std::optional<MatchEvent> event = matchEventOf(e)) listener_(*event);
}

void MatchLayer::showRollButton(int player, bool show) {
  // In a room only this device's own colour has a roll button.
  if (room_ && player != ownColour_) show = false;
  if (eng::Menu* menu = diceMenu(player)) {
    menu->setVisible(show);
    menu->setEnabled(show);
  }
}

// ---- the die ----------------------------------------------------------------

void MatchLayer::hideDie(const std::shared_ptr<eng::Sprite>& die) {
  die->stopAllActions();
  die->setVisible(false);
}

void MatchLayer::keepOnLayer(const std::shared_ptr<eng::Sprite>& sprite, int z) {
  if (sprite->getParent() != this) addChild(sprite, z);
}

// The frame order only changes what the tumble shows; it is drawn as the
// die starts, after what the chain said before the throw.
void MatchLayer::throwDie(const Effect& e) {
  const int order = drawTumbleOrderWith([this] { return random_.draw(RandomPurpose::Tumble); });
  const auto& frames = tumbleFrames_[static_cast<std::size_t>(std::clamp(order, 1, 3) - 1)];
  const DiePlace place = diePlace(e.player, winSize_.width, winSize_.height);
  // A roll whose text is empty still says whose die rolls.
  if (statusRules_.empty())
    if (const char* text = rollingText(mode_, e.player)) {
      statusRules_ = text;
      refreshStatus();
    }
  keepOnLayer(rollingDie_, 2);
  rollingDie_->stopAllActions();
  rollingDie_->setTexture(frames[0]);
  rollingDie_->setPosition(toEngine(place.corner.point()));
  rollingDie_->setVisible(true);
  rollingDie_->runAction(eng::animateFrames(frames, e.frame));
  rollingDie_->runAction(
      then(eng::moveTo(e.seconds, toEngine(place.throwPoint.point())), e.next, e.nextPlayer));
}

// The rules name a face by a pointer into their own table of names, so the
// same pointer is the same picture: a handful of faces, each looked up by
// name once.
eng::TextureHandle MatchLayer::faceHandle(const char* file) {
  for (const auto& [name, handle] : faces_)
    if (name == file) return handle;
  const eng::TextureHandle handle = eng::Engine::get().textureHandle(file ? file : "");
  faces_.emplace_back(file, handle);
  return handle;
}

void MatchLayer::showFace(const Effect& e) {
  const DiePlace place = diePlace(e.player, winSize_.width, winSize_.height);
  keepOnLayer(dieFace_, 2);
  dieFace_->stopAllActions();
  dieFace_->setTexture(faceHandle(faceFile(e.value, state_.currentPlayer)));
  dieFace_->setPosition(toEngine(place.throwPoint.point()));
  dieFace_->setVisible(true);
  dieFace_->runAction(
      then(eng::moveTo(e.seconds, toEngine(place.corner.point())), e.next, e.nextPlayer));
}

// ---- tokens -----------------------------------------------------------------

void MatchLayer::raiseToken(int player, int t) {
  if (eng::Sprite* sprite = tokenSprite(player, t)) reorderChild(sprite, 1);
}

void MatchLayer::moveToken(const Effect& e) {
  eng::Sprite* sprite = tokenSprite(e.player, e.token);
  if (!sprite) return;
  const BoardPoint target = tokenTarget(geo_, e);
  // A pause of its own only when there is one: every element of a sequence
  // is a moment the clock stops at.
  eng::ActionPtr move = eng::moveTo(e.seconds, toEngine(target));
  if (e.delay > 0.0) move = eng::sequence({eng::delay(e.delay), std::move(move)});
  sprite->runAction(then(std::move(move), e.next, e.nextPlayer));
}

// ---- in-game menu -----------------------------------------------------------

void MatchLayer::copyMatchToStore() {
  if (!keepsMatch()) return;
  MatchState& saved = app().match(mode_);
  MatchState kept = state_;
  clearTurn(kept);
  // The number of players and game over are the store's: the first is fixed
  // for the match, the second is written as the human finishes.
  kept.numPlayers = saved.numPlayers;
  kept.isGameOver = saved.isGameOver;
  // Colours that do not take part keep what the store holds for them.
  for (int player = Blue; player <= Red; ++player)
    if (!plays(state_.numPlayers, player)) kept.colour(player) = saved.colour(player);
  saved = kept;
}

void MatchLayer::leaveMatch(Navigation::To to) {
  // The scene change may release this layer; keep it until we return.
  auto keep = shared_from_this();
  noteTime();
  copyMatchToStore();
  if (room_) room_->leave();
  app().navigate({to, mode_});
}

// A room's match is not the device's: it is neither saved nor replaced by
// another here (the online screen hides those buttons), and going to the
// board screen would end it on this device, so its board changes in place.
void MatchLayer::newBoardMenu(eng::Node*) {
  if (room_) {
    showNextBoard();
    return;
  }
  leaveMatch(Navigation::To::NewBoard);
}

void MatchLayer::showNextBoard() {
  const int board = app().board();
  const int next = board >= 1 && board < kBoards ? board + 1 : 1;
  app().setBoard(next);
  app().saveSettings();
  eng::Engine& engine = eng::Engine::get();
  backgroundSprite_->setTexture(engine.textureHandle(backgroundPicture(next)));
  boardSprite_->setTexture(engine.textureHandle(boardPicture(next)));
}

void MatchLayer::saveGameMenu(eng::Node*) {
  if (room_) return;
  copyMatchToStore();
  app().saveMatch(mode_);
}

void MatchLayer::newGameMenu(eng::Node*) {
  if (room_) return;
  leaveMatch(Navigation::To::NewGame);
}

void MatchLayer::goBackMenu(eng::Node*) {
  leaveMatch(Navigation::To::Title);
}

void MatchLayer::onBackKey() {
  goBackMenu(nullptr);
}

}  // namespace crossrace
