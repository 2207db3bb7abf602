/*
 * Turns a match and its tally into ranked rows, the rows into words, and the words into a panel
 * over the board. standingsText() asks standingsRows() once and builds both the title and the rows
 * from that answer, so the winner named is the colour listed first. StandingsPanel::show() gets
 * only the ready words and the two callbacks and never reads the match. The functions for the
 * words keep no state; the panel holds its nodes, and panel_ doubles as the mark that it is built.
 */
#include "match/standings.h"

#include <algorithm>
#include <cmath>

#include "rules/texts.h"

namespace crossrace {

// Splits the colours into finished and racing, settles the finished places first, then sorts and
// joins the two lists. With Green counted 1st, Blue finished but not counted and Yellow still
// racing, Blue takes 2 and Yellow gets 3.
std::vector<StandingsRow> standingsRows(const MatchState& match, const MatchTally& tally) {
  std::vector<StandingsRow> finished, racing;
  // Indexed by the place itself, so entry 0 stays unused.
  std::vector<bool> placeTaken(kColours + 1, false);
  for (int player = Blue; player <= Red; ++player) {
    if (!plays(match.numPlayers, player)) continue;
    const ColourState& colour = match.colour(player);
    StandingsRow row{player, 0, colour.done, 0};
    for (int progress : colour.progress)
      if (progress >= kHomeProgress) ++row.tokensHome;
    if (row.finished) {
      const int counted = tally.places[idx(player)];
      // A place out of range, or one a colour before it already holds, is treated as not counted:
      // the row keeps 0 and the loop below fills it. The range tests must come first, since they
      // guard the index.
      if (counted >= 1 && counted <= kColours && !placeTaken[static_cast<std::size_t>(counted)]) {
        row.place = counted;
        placeTaken[static_cast<std::size_t>(counted)] = true;
      }
      finished.push_back(row);
    } else {
      racing.push_back(row);
    }
  }
  // Places nobody counted: the first ones left free, in player order.
  int free = 1;
  for (StandingsRow& row : finished) {
    if (row.place != 0) continue;
    while (placeTaken[static_cast<std::size_t>(free)]) ++free;
    row.place = free;
    placeTaken[static_cast<std::size_t>(free)] = true;
  }
  // No two finished rows share a place by now, so a plain sort has no ties to settle.
  std::sort(finished.begin(), finished.end(),
            [](const StandingsRow& a, const StandingsRow& b) { return a.place < b.place; });
  const auto stepsGone = [&match](const StandingsRow& row) {
    int steps = 0;
    for (int progress : match.colour(row.player).progress) steps += progress;
    return steps;
  };
  // The sort must be stable: racing was filled in player order, and colours with equal steps have
  // to stay in it.
  std::stable_sort(racing.begin(), racing.end(), [&](const StandingsRow& a, const StandingsRow& b) {
    return stepsGone(a) > stepsGone(b);
  });
  std::vector<StandingsRow> rows = finished;
  for (StandingsRow& row : racing) {
    // The place is the row's position in the joined list, so the size is read before the row is
    // added.
    row.place = static_cast<int>(rows.size()) + 1;
    rows.push_back(row);
  }
  return rows;
}

// For 3723 seconds: 1 hour, 3723 / 60 = 62 and 62 % 60 = 2 minutes, 3 seconds, so "1:02:03". Zero
// and negative lengths give "0:00".
std::string lengthWords(double seconds) {
  const long long whole = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const long long secs = whole % 60;
  const auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (hours > 0) return std::to_string(hours) + ":" + two(minutes) + ":" + two(secs);
  return std::to_string(minutes) + ":" + two(secs);
}

namespace {
std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

std::vector<std::string> StandingsText::lines() const {
  std::vector<std::string> all{title};
  all.insert(all.end(), rows.begin(), rows.end());
  all.push_back(figures);
  if (!note.empty()) all.push_back(note);
  return all;
}

StandingsText standingsText(Mode mode, const MatchState& match, const MatchTally& tally) {
  StandingsText text;
  const std::vector<StandingsRow> rows = standingsRows(match, tally);
  // Finished rows come first, so if the front row is still racing nobody has finished and the
  // title stays empty.
  if (!rows.empty() && rows.front().finished)
    if (const char* won = winnerText(mode, rows.front().player)) text.title = won;
  for (const StandingsRow& row : rows) {
    std::string line = std::string(placeWord(row.place)) + "  " + standingsName(mode, row.player);
    line += row.finished ? "  home" : "  " + std::to_string(row.tokensHome) + " of 4 home";
    text.rows.push_back(line);
  }
  text.figures = counted(tally.turns, "turn", "turns") + ", " + counted(tally.cuts, "cut", "cuts") +
                 ", " + lengthWords(tally.seconds);
  if (!tally.fromStart) text.note = "counted since the match was reopened";
  return text;
}

// ---- the panel ------------------------------------------------------------

namespace {
// Heights above the board's centre, in the 800-high design, of a panel with
// four colours' rows; the panel is then 360 x 320 and its buttons 150 x 64,
// which at the narrowest phone window are still the size of a fingertip.
// Each row fewer takes its step off the panel's height, half from above the
// rows and half from below, so the panel stays centred and keeps its
// margins.
constexpr double kPanelHeight = 320, kTitleY = 120, kFirstRowY = 78, kRowStep = 32, kFiguresY = -46,
                 kNoteY = -70, kButtonsY = -120;
constexpr std::size_t kMostRows = 4;
constexpr double kButtonsApart = 85;   // each button's centre from the middle
constexpr int kPanelZ = 4, kTopZ = 5;  // above the tokens, their marks and the die
}  // namespace

void StandingsPanel::show(eng::Node& layer, const StandingsText& text, eng::Size win, double scaleX,
                          double scaleY, std::function<void()> playAgain,
                          std::function<void()> toTitle) {
  // Everything below adds nodes to the layer and labels to labels_, so a second run would double
  // them.
  if (panel_) return;
  const double cx = 0.5 * win.width;
  const double cy = 0.515 * win.height;
  const auto at = [&](double dx, double dy) {
    return eng::Point{static_cast<float>(cx + dx * scaleX), static_cast<float>(cy + dy * scaleY)};
  };
  // The min keeps the unsigned subtraction from wrapping round if there are ever more than four
  // rows. Two rows give missing = 64: the title drops from 120 to 88, the buttons rise from -120
  // to -88, and the panel shrinks from 320 to 256 high, which leaves both 40 from its edges as
  // before.
  const double missing =
      kRowStep * static_cast<double>(kMostRows - std::min(text.rows.size(), kMostRows));
  const double above = -missing / 2, below = missing / 2;
  panel_ = eng::Sprite::create("standingsPanel.png");
  panel_->setPosition(at(0, 0));
  panel_->setScaleX(scaleX);
  panel_->setScaleY(scaleY * (kPanelHeight - missing) / kPanelHeight);
  layer.addChild(panel_, kPanelZ);
  // Positions follow both scales, but the text takes scaleX alone so that its letters keep their
  // proportions. The order of the calls is the order texts() returns.
  const auto addLabel = [&](const std::string& words, float size, double dy) {
    auto label = eng::Label::create(words, "Arial", size);
    label->setPosition(at(0, dy));
    label->setScale(scaleX);
    layer.addChild(label, kTopZ);
    labels_.push_back(std::move(label));
  };
  addLabel(text.title, 28, kTitleY + above);
  for (std::size_t i = 0; i < text.rows.size(); ++i)
    addLabel(text.rows[i], 22, kFirstRowY + above - kRowStep * static_cast<double>(i));
  addLabel(text.figures, 18, kFiguresY + below);
  if (!text.note.empty()) addLabel(text.note, 15, kNoteY + below);

  const auto button = [&](const char* file, const char* pressed, const char* name, double dx,
                          std::function<void()> onPress) {
    auto item = eng::MenuItem::create(file, pressed,
                                      [onPress = std::move(onPress)](eng::Node*) { onPress(); });
    item->setPosition(at(dx, kButtonsY + below));
    item->setScaleX(scaleX);
    item->setScaleY(scaleY);
    item->setLabel(name);
    return item;
  };
  // Without a way to play again, the title's button stands alone in the
  // middle.
  std::vector<std::shared_ptr<eng::MenuItem>> items;
  if (playAgain) {
    playAgain_ = button("playAgain.png", "playAgainClicked.png", "Play again", -kButtonsApart,
                        std::move(playAgain));
    items.push_back(playAgain_);
  }
  // Tests the item just made, not the callback, because playAgain has been moved from by now.
  toTitle_ = button("toTitle.png", "toTitleClicked.png", "Title", playAgain_ ? kButtonsApart : 0,
                    std::move(toTitle));
  items.push_back(toTitle_);
  menu_ = eng::Menu::create(items);
  menu_->setPosition({0.0f, 0.0f});
  layer.addChild(menu_, kTopZ);
}

std::vector<std::string> StandingsPanel::texts() const {
  std::vector<std::string> out;
  for (const auto& label : labels_) out.push_back(label->getString());
  return out;
}

}  // namespace crossrace
