// The match screen's keyboard and screen-reader part: rolling and choosing a
// token by key, the highlight over the tokens that may move, the names of
// the screen's buttons and what the reader is told as the match goes on.
// Every choice made here goes the way a touch goes: touched() with the
// choice a touch on the highlighted token would make.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/engine.h"
#include "match/announcements.h"
#include "match/match_layer.h"
#include "rules/key_choice.h"
#include "rules/strong_player.h"
#include "rules/turn_chain.h"
#include "shell/tap_area.h"

namespace crossrace {

namespace {
constexpr int kHighlightZ = 3;  // above the tokens and the die

// The names of the match screen's buttons, by their pictures. Every one of
// them is smaller than a finger: it takes touches in a square of
// kSmallestTapSide round its centre, which overlaps no other button.
constexpr std::array<std::pair<std::string_view, const char*>, 9> kButtonLabels = {{
    {"menu.png", "Menu"},
    {"hint.png", "Hint"},
    {"newGame.png", "New game"},
    {"saveGame.png", "Save game"},
    {"newBoard.png", "Change board"},
    {"rollDiceBlue.jpg", "Roll the die for Blue"},
    {"rollDiceYellow.jpg", "Roll the die for Yellow"},
    {"rollDiceGreen.jpg", "Roll the die for Green"},
    {"rollDiceRed.jpg", "Roll the die for Red"},
}};

void labelItems(eng::Menu* menu) {
  if (!menu) return;
  for (const auto& child : menu->getChildren()) {
    eng::MenuItem* item = child->asMenuItem();
    if (!item) continue;
    for (const auto& [file, label] : kButtonLabels) {
      if (item->normalFile() != file) continue;
      item->setLabel(label);
      item->setTouchSize({kSmallestTapSide, kSmallestTapSide});
    }
  }
}
}  // namespace

void MatchLayer::labelButtons() {
  setScreenName(mode_ == Mode::Computer ? "Match against the computer" : "Pass and play match");
  labelItems(menuRow_.get());
  labelItems(hintMenu_.get());
  for (const auto& menu : diceMenus_) labelItems(menu.get());
}

int MatchLayer::touchAwaitedBy() const {
  const int player = touchTaker(state_, input_, mode_);
  // On a room's screen another colour's choice is made on its own device:
  // nothing of it is offered here (rings, hint, keys, the reader's choices).
  return room_ && player != ownColour_ ? 0 : player;
}

eng::MenuItem* MatchLayer::askedRollButton() const {
  for (int player = Blue; player <= Red; ++player) {
    eng::Menu* menu = diceMenu(player);
    eng::MenuItem* item = diceItem(player);
    if (menu && item && menu->isShown() && menu->isEnabled() && item->isVisible() &&
        item->isEnabled())
      return item;
  }
  return nullptr;
}

bool MatchLayer::onKey(const eng::KeyEvent& key) {
  using eng::Key;
  refreshStatus();
  if (key.key == Key::W) {
    tellBoard();
    return true;
  }
  if (key.key == Key::Space || key.key == Key::R) {
    if (eng::MenuItem* roll = askedRollButton()) {
      auto keep = roll->shared_from_this();
      roll->activate();
      return true;
    }
  }
  if (key.key == Key::H) {
    showHint();
    return true;
  }
  const int player = touchAwaitedBy();
  if (player != 0 && highlightKey(key, player)) return true;
  // Nor do Enter and Space show the focus while the match goes on: the first
  // press would put it on Menu and the second would leave the match. They
  // press a button only once Tab has put the focus on one. At the end they
  // show it on the standings' first way on: Play Again, or Title where
  // there is none.
  eng::Director& director = eng::Engine::get().director();
  if ((key.key == Key::Enter || key.key == Key::Space) && director.focusedItem() == nullptr) {
    eng::MenuItem* first =
        standings_.playAgainItem() ? standings_.playAgainItem() : standings_.titleItem();
    if (standings_.shown() && first) director.focusItem(*first);
    return true;
  }
  // The arrows belong to the tokens' highlight even while no token is to be
  // chosen: one pressed while the die rolls must not put the focus on a
  // button that the next Enter would press. Tab reaches the buttons.
  return key.key == Key::Up || key.key == Key::Down || key.key == Key::Left ||
         key.key == Key::Right;
}

bool MatchLayer::highlightKey(const eng::KeyEvent& key, int player) {
  using eng::Key;
  eng::Director& director = eng::Engine::get().director();
  const MoveList legal = legalMoves(state_.colour(player));
  switch (key.key) {
    case Key::Left:
    case Key::Up:
      highlight_ = stepHighlight(legal, highlight_, -1);
      break;
    case Key::Right:
    case Key::Down:
      highlight_ = stepHighlight(legal, highlight_, 1);
      break;
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    case Key::Digit4:
      highlight_ = pickHighlight(legal, highlight_,
                                 1 + static_cast<int>(key.key) - static_cast<int>(Key::Digit1));
      break;
    case Key::Enter:
    case Key::Space: {
      // A button the keyboard is on is pressed instead.
      if (director.focusedItem()) return false;
      const int token = pickHighlight(legal, highlight_, highlight_);
      if (token == 0) return true;
      if (offeredToRoom(player, false, token)) return true;
      perform(
          touched(state_, input_, mode_, speed_, player, keyChoice(state_.colour(player), token)));
      return true;
    }
    default:
      return false;
  }
  director.clearFocus();
  refreshKeyHighlight();
  return true;
}

void MatchLayer::showHint() {
  const int player = touchAwaitedBy();
  if (player == 0) return;
  const std::optional<Move> move = strongMove(state_, player);
  if (!move) return;
  hinted_ = move->token;
  highlight_ = move->token;
  refreshKeyHighlight();
  // The arrow stands just above the token, pointing at it.
  if (const eng::Sprite* token = tokenSprite(player, move->token); token && hintMark_) {
    const float above = static_cast<float>(token->getContentSize().height * token->getScaleY());
    hintMark_->setPosition({token->getPosition().x, token->getPosition().y + above});
    hintMark_->setVisible(true);
  }
  if (eng::Engine::exists()) eng::Engine::get().platform().announce(hintWords(player, move->token));
}

void MatchLayer::refreshKeyHighlight() {
  // Nothing shown and no key in use: a pointer player's match has nothing
  // to bring up to date.
  const bool shown = highlight_ != 0 || (highlightRing_ && highlightRing_->isVisible());
  const auto keysInUse = [] {
    return eng::Engine::exists() && eng::Engine::get().director().keyboardInUse();
  };
  if (!shown && !keysInUse()) return;
  const bool keys = keysInUse();
  const int player = touchAwaitedBy();
  if (player == 0) {
    highlight_ = 0;
    hinted_ = 0;
    if (hintMark_) hintMark_->setVisible(false);
  } else if (highlight_ != 0 || keys) {
    const int before = highlight_;
    highlight_ = pickHighlight(legalMoves(state_.colour(player)), highlight_, highlight_);
    // A choice that begins while the keys are in use takes Enter: a focus
    // left on a button by an arrow pressed meanwhile would otherwise press
    // that button instead. Tab still reaches the buttons.
    if (before == 0 && highlight_ != 0) eng::Engine::get().director().clearFocus();
  }
  eng::Sprite* token = highlight_ != 0 ? tokenSprite(player, highlight_) : nullptr;
  if (!token) {
    if (highlightRing_) highlightRing_->setVisible(false);
    return;
  }
  if (!highlightRing_) {
    highlightRing_ = std::make_shared<eng::FocusRing>();
    addChild(highlightRing_, kHighlightZ);
  }
  const eng::Size size = token->getContentSize();
  const eng::FocusBox box{token->getPosition().x, token->getPosition().y,
                          static_cast<float>(size.width * token->getScaleX()),
                          static_cast<float>(size.height * token->getScaleY())};
  highlightRing_->setBox(box, std::min(box.w, box.h) / 2);
  highlightRing_->setVisible(true);
}

eng::ScreenChoices MatchLayer::screenChoices() {
  const int player = touchAwaitedBy();
  if (player == 0) return {};
  eng::ScreenChoices group;
  group.label = std::string(colourWord(player)) + " tokens that may move";
  const ColourState& own = state_.colour(player);
  // The highlight is shown, and so focused, only while the keys are in use.
  const bool keys = eng::Engine::get().director().keyboardInUse();
  for (const Move& move : legalMoves(own)) {
    const eng::Sprite* token = tokenSprite(player, move.token);
    if (!token) continue;
    const eng::Size size = token->getContentSize();
    const float w = static_cast<float>(size.width * token->getScaleX());
    const float h = static_cast<float>(size.height * token->getScaleY());
    group.choices.push_back({standingWords(player, move.token, own.progress[idx(move.token)]),
                             token->getPosition().x - w / 2,
                             winSize_.height - (token->getPosition().y + h / 2), w, h,
                             keys && move.token == highlight_});
  }
  return group;
}

namespace {
// The token of the index'th choice, as screenChoices lists them; 0 past them.
int chosenToken(const MoveList& legal, std::size_t index) {
  return index < static_cast<std::size_t>(legal.count) ? legal.moves[index].token : 0;
}
}  // namespace

void MatchLayer::pressChoice(std::size_t index) {
  const int player = touchAwaitedBy();
  if (player == 0) return;
  const int token = chosenToken(legalMoves(state_.colour(player)), index);
  if (token == 0) return;
  perform(touched(state_, input_, mode_, speed_, player, keyChoice(state_.colour(player), token)));
}

void MatchLayer::focusChoice(std::size_t index) {
  const int player = touchAwaitedBy();
  if (player == 0) return;
  const int token = chosenToken(legalMoves(state_.colour(player)), index);
  if (token == 0) return;
  highlight_ = token;
  refreshKeyHighlight();
}

void MatchLayer::tellReader(const Effect& effect) {
  readerLines_.clear();
  narrator_.hear(effect, readerLines_);
  eng::Platform& platform = eng::Engine::get().platform();
  for (const std::string& line : readerLines_) platform.announce(line);
}

void MatchLayer::tellBoard() {
  eng::Platform& platform = eng::Engine::get().platform();
  for (const std::string& line : boardWords(state_, touchAwaitedBy())) platform.announce(line);
}

}  // namespace crossrace
