/*
 * Plays the game at random from a seed and checks its state after each step. runSeed builds a
 * SeedRun, which starts a game on a temporary data folder, draws a weighted event from a table
 * fitted to the current state, carries it out through the game driver and then runs the checks. A
 * broken rule found along the way waits in one pending slot until the end of that event, and the
 * first one ends the run. A game that ends itself is started again on the same folder, so saved
 * files are read back. Choices come from one seeded generator, so the order of draws is part of
 * what makes a replay match.
 */
#include "tests/monkey/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "engine/engine.h"
#include "rules/turns.h"

namespace crossrace::monkey {

// Both are written by SeedRun::run as it goes. The event is -1 until a first seed starts, 0 during
// that seed's start-up, then the number of the event in progress, set before the event acts.
std::atomic<std::uint64_t> currentSeed{0};
std::atomic<long long> currentEvent{-1};

namespace {

// Window sizes a phone might have, the design size and a large one first;
// odd ones make the float rounding of board points matter.
constexpr std::array<eng::Size, 7> kWindowSizes = {{
    {480.0f, 800.0f},
    {720.0f, 1280.0f},
    {320.0f, 480.0f},
    {540.0f, 960.0f},
    {600.0f, 1024.0f},
    {1080.0f, 1920.0f},
    {413.0f, 733.0f},
}};

// A match that counts this many turns without ending is stuck in a loop.
// Random but legal play finishes a four-colour pass-and-play match in well
// under a thousand turns.
constexpr int kTurnBound = 5000;

// Which kinds can come up depends on the state: mix() lists them with their weights and oneEvent()
// carries them out. A new kind needs an entry in both.
enum class Kind {
  Sensible,     // what a player would do now: roll, or touch a legal token
  TapButton,    // a usable button (on a match screen: a roll button)
  MenuRow,      // one of the match's four menu buttons
  SaveButton,   // the match's Save button
  TapToken,     // on or near any token
  TapBoard,     // anywhere on the board picture
  TapAnywhere,  // anywhere on the surface
  TouchBegin,   // a touch that stays down for a while
  TouchMove,
  TouchEnd,
  Shake,  // calm samples, then samples beyond 1.5 g
  Calm,   // calm samples only
  Back,
  Pause,
  Resume,
  Surface,    // the drawing surface is made again
  ShortWait,  // a few frames
  NextEvent,  // the clock jumps to the next timed event
  LongWait,   // tens of seconds
  RunOn,      // timed events one after the other until a person must act
};

// Weights are relative to their own table and need not add up to 1 or 100.
struct Weighted {
  Kind kind;
  double weight;
};

// The unsigned arithmetic wraps, and every step can be undone, so two different seeds cannot give
// the same result.
std::uint64_t mixSeed(std::uint64_t seed) {
  // splitmix64: nearby seeds give unrelated event streams.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ull;
  // The shift folds high bits into the low ones before multiplying, because a product carries
  // changes upwards only.
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Index into the per-mode tallies: 0 for the computer mode, 1 for the other.
int modeIndex(Mode mode) {
  return mode == Mode::Computer ? 0 : 1;
}

// Clamped so that an odd player count still lands in a tally slot: 7 counts as 4 and -1 as 0. The
// rows it indexes therefore need five slots.
std::size_t playersIndex(int players) {
  return static_cast<std::size_t>(std::clamp(players, 0, 4));
}

// Two decimals, for logs and failure lines. A text longer than the buffer is cut short by
// snprintf.
std::string fmtPoint(eng::Point p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x),
                static_cast<double>(p.y));
  return text;
}

// One seed's whole run, from first start to last event. It keeps a reference to the caller's
// totals, which must outlive it, and mirrors in its own flags whether the game is paused or a
// touch is down.
class SeedRun {
 public:
  SeedRun(const SeedOptions& options, Totals& totals)
      : options_(options), totals_(totals), rng_(mixSeed(options.seed)) {}

  // Returns false at the first failure and leaves the remaining events unplayed. Start-up is
  // checked as event 0, so an event limit of 0 still tests the start.
  bool run() {
    ++totals_.seeds;
    currentSeed = options_.seed;
    currentEvent = 0;
    start();
    expectNow(checkReadBack(dir_.path(), app().store()));
    if (!checkAfter(0, "start")) return false;
    for (long long n = 1; n <= options_.events; ++n) {
      currentEvent = n;
      std::string what = oneEvent();
      ++totals_.events;
      // The restart comes before the checks because they need a running game. What it finds on
      // reading the files back is reported under this same event.
      if (game_->director().hasEnded()) {
        what += "; the game ended, starting it again";
        restart();
      }
      if (!checkAfter(n, what)) return false;
    }
    return true;
  }

 private:
  GameApp& app() { return game_->app(); }

  // ---- the game -------------------------------------------------------------

  void start() {
    const eng::Size size = kWindowSizes[pick(kWindowSizes.size())];
    testing::GameOptions game;
    game.width = size.width;
    game.height = size.height;
    // The start counter gives each restart its own game seed while keeping it repeatable: seed 2
    // uses mixSeed(2000006) at first and mixSeed(2000007) after one restart.
    game.seed = mixSeed(options_.seed * 1000003ull + static_cast<std::uint64_t>(starts_));
    game.dataDir = dir_.path();
    ++starts_;
    // The old game is destroyed before the new one is built. Assigning alone would construct the
    // new one first, with two games alive on the same folder.
    game_.reset();
    game_ = std::make_unique<testing::GameDriver>(std::move(game));
    // A new game has no pause, touch or followed match, so the mirrored state goes back too. The
    // file shadow, the folder and the log clock carry over, which lets the file checks span
    // restarts.
    paused_ = false;
    touching_ = false;
    hooked_.reset();
    turns_ = {0, 0};
    if (options_.verbose)
      log("game started in a " + std::to_string(static_cast<int>(size.width)) + "x" +
          std::to_string(static_cast<int>(size.height)) + " window");
  }

  // Unlike the first start, this one may find files saved by earlier play, so the read-back check
  // has real content to compare.
  void restart() {
    ++totals_.restarts;
    start();
    expectNow(checkReadBack(dir_.path(), app().store()));
  }

  // ---- checks ---------------------------------------------------------------

  void expectNow(Verdict verdict) {
    // The first verdict wins. Later ones are dropped, since they may only follow from the first.
    if (verdict && !pending_) pending_ = std::move(verdict);
  }

  void expect(bool ok, const char* check, const std::string& detail) {
    if (!ok && !pending_) pending_ = Failure{check, detail};
  }

  bool checkAfter(long long n, const std::string& what) {
    if (options_.verbose) {
      const auto screen = screenOf(*game_);
      log("#" + std::to_string(n) + " [" + (screen ? screenName(*screen) : "none") + "] " + what);
    }
    // Hooking comes before the checks, so a match that has just appeared is counted and listened
    // to even if a check then fails.
    hook();
    // The general checks are skipped when the event itself has already broken a rule, which keeps
    // that more exact report.
    if (!pending_) pending_ = checkAll(*game_, shadow_);
    if (auto screen = screenOf(*game_)) ++totals_.screenEvents[static_cast<std::size_t>(*screen)];
    if (!pending_) return true;
    std::ostringstream line;
    line << "seed " << options_.seed << " event " << n << " [" << pending_->check
         << "]: " << pending_->detail << " (after: " << what << "; replay with --replay "
         << options_.seed << ":" << n << ")";
    totals_.failures.push_back(line.str());
    std::cerr << "FAIL " << line.str() << "\n";
    return false;
  }

  // Follows the running match: counts turns and finished matches.
  void hook() {
    MatchLayer* layer = matchLayer(*game_);
    if (!layer) {
      hooked_.reset();
      return;
    }
    // A weak pointer tells a new layer from a destroyed one even if it gets the same address. A
    // match already followed stops here, so it is counted once and its visit keeps its mood.
    if (hooked_.lock().get() == layer) return;
    hooked_ = layer->weak();
    const MatchState& s = layer->state();
    const int m = modeIndex(layer->mode());
    ++totals_.matchesShown[static_cast<std::size_t>(m)][playersIndex(s.numPlayers)];
    // A match with no finished colour and every token in the yard restarts the turn count. A match
    // resumed further on keeps the count of its mode, so leaving and loading cannot hide an
    // endless one.
    bool fresh = s.finished == 0;
    for (const ColourState& c : s.colours) fresh = fresh && allInYard(c.progress);
    if (fresh) turns_[static_cast<std::size_t>(m)] = 0;
    // Some visits play on quietly so matches end; others hammer the menus.
    chaotic_ = chance(0.3);
    if (options_.verbose)
      log(std::string("  match shown: ") + (m == 0 ? "computer" : "pass-and-play") + " of " +
          std::to_string(s.numPlayers) + (chaotic_ ? ", chaotic visit" : ", quiet visit"));
    // The listener holds the raw layer pointer, which is good for as long as the layer that owns
    // the listener lives.
    layer->setListener([this, layer](const MatchEvent& e) { onMatchEvent(*layer, e); });
  }

  // Runs while the game is being driven, in the middle of an event, so it records a failure in the
  // pending slot instead of reporting it. checkAfter picks it up.
  void onMatchEvent(const MatchLayer& layer, const MatchEvent& e) {
    const std::size_t m = static_cast<std::size_t>(modeIndex(layer.mode()));
    if (e.kind == MatchEvent::Kind::TurnStart) {
      // Turn 5000 still passes and turn 5001 fails. The count is kept per mode, as is the reset
      // below.
      if (++turns_[m] > kTurnBound && !pending_) {
        std::ostringstream d;
        d << "the match has run " << turns_[m] << " turns without ending";
        pending_ = Failure{"match length", d.str()};
      }
    }
    // A finish event alone does not count as the end of the match: the mode's own rule must agree.
    if (e.kind == MatchEvent::Kind::Finish && matchEnded(layer)) {
      ++totals_.matchesFinished[m][playersIndex(layer.state().numPlayers)];
      totals_.longestFinishedMatch = std::max(totals_.longestFinishedMatch, turns_[m]);
      if (options_.verbose) log("  match over after " + std::to_string(turns_[m]) + " turns");
      turns_[m] = 0;
    }
    if (!options_.verbose) return;
    // Indexed by the numeric value of the event kind, so the words must stay in the order of that
    // enum.
    static const char* const kKinds[] = {"turn",    "first roll", "second roll", "choice",
                                         "refused", "message",    "cut",         "finish"};
    std::ostringstream line;
    line << "  match: " << kKinds[static_cast<int>(e.kind)] << " " << colourName(e.player);
    if (e.kind == MatchEvent::Kind::Message)
      line << " \"" << e.text << "\"";
    else
      line << " value " << e.value << " token " << e.token;
    log(line.str());
  }

  void log(const std::string& line) {
    char time[32];
    std::snprintf(time, sizeof time, "%10.3f ", now_);
    std::cout << time << line << "\n";
  }

  // ---- random choices -------------------------------------------------------

  bool chance(double p) { return rng_.chance(p); }
  std::size_t pick(std::size_t n) { return rng_.below(n); }
  int between(int lo, int hi) { return rng_.between(lo, hi); }
  double real(double lo, double hi) { return rng_.real(lo, hi); }

  eng::Size win() const { return game_->director().getWinSize(); }

  eng::Point anywhere() {
    const eng::Size s = win();
    // Braces evaluate from left to right, so x is drawn before y, and a replay depends on that
    // order.
    return {static_cast<float>(real(0.0, s.width)), static_cast<float>(real(0.0, s.height))};
  }

  // On a quiet visit stray touches keep off the match's menu row, or hardly
  // any match would last to its end.
  eng::Point stray(const std::function<eng::Point()>& draw) {
    // Draws again up to 20 times while the point hits a menu item, then gives up and returns a
    // default point. Chaotic visits and screens without a menu row take the first draw.
    const MatchLayer* layer = matchLayer(*game_);
    eng::Point p = draw();
    if (!layer || chaotic_ || !layer->menuRow()) return p;
    for (int i = 0; i < 20 && layer->menuRow()->itemAt(p); ++i) p = draw();
    return layer->menuRow()->itemAt(p) ? eng::Point{} : p;
  }

  // Each axis is moved on its own, so the points fill a square: with a radius of 40 a corner lies
  // about 56.6 away, outside the circle.
  eng::Point near(eng::Point p, double radius) {
    return {static_cast<float>(p.x + real(-radius, radius)),
            static_cast<float>(p.y + real(-radius, radius))};
  }

  // The centre of a button, or a point inside its picture.
  eng::Point on(const eng::Node& node, bool centre) {
    const eng::WorldTransform world = node.worldTransform();
    if (centre) return {world.x, world.y};
    const eng::Size size = node.getContentSize();
    // Using 0.45 instead of 0.5 leaves a margin inside the edge: a picture 100 wide at scale 1
    // gives offsets up to 45 of its 50. The absolute value keeps the range in order for mirrored
    // nodes.
    const double halfW = std::abs(size.width * world.scaleX) * 0.45;
    const double halfH = std::abs(size.height * world.scaleY) * 0.45;
    return {static_cast<float>(world.x + real(-halfW, halfW)),
            static_cast<float>(world.y + real(-halfH, halfH))};
  }

  // A usable button of the screen; the title's exit is taken only rarely.
  eng::MenuItem* someButton(bool rollButtonsOnly) {
    std::vector<eng::MenuItem*> buttons = usableButtons(game_->scene());
    if (MatchLayer* layer = matchLayer(*game_); layer && rollButtonsOnly)
      std::erase_if(buttons,
                    [layer](eng::MenuItem* item) { return item->getParent() == layer->menuRow(); });
    if (buttons.empty()) return nullptr;
    eng::MenuItem* item = buttons[pick(buttons.size())];
    // An exit pick stands 15 times in 100, or if it is the sole button. Otherwise it is removed
    // before the second pick and cannot come up again. With five buttons it is pressed about 3
    // times in 100.
    if (item->normalFile() == "exitApp.jpg" && buttons.size() > 1 && !chance(0.15)) {
      std::erase(buttons, item);
      item = buttons[pick(buttons.size())];
    }
    return item;
  }

  eng::Point tokenPoint(const MatchLayer& layer) {
    const eng::Sprite* sprite = layer.tokenSprite(between(1, 4), between(1, 4));
    const eng::Point p = sprite->getPosition();
    return chance(0.6) ? p : near(p, layer.geometry().touchRadius);
  }

  eng::Point boardPoint(const MatchLayer& layer) {
    const eng::Sprite* board = layer.boardSprite();
    if (!board) return anywhere();
    return on(*board, false);
  }

  // A point for a touch: on a button, a token, the board or anywhere.
  eng::Point somePoint() {
    // A case that finds no button or no match falls through to a point anywhere.
    MatchLayer* layer = matchLayer(*game_);
    switch (between(0, 3)) {
      case 0:
        if (eng::MenuItem* item = someButton(false)) return on(*item, chance(0.5));
        break;
      case 1:
        if (layer) return tokenPoint(*layer);
        break;
      case 2:
        if (layer) return boardPoint(*layer);
        break;
      default:
        break;
    }
    return anywhere();
  }

  // The order of the tests matters: paused, then touching, then the screen. While a touch is down
  // no table entry begins another or taps. Token and board taps are listed just for match screens,
  // and oneEvent relies on that.
  std::vector<Weighted> mix() {
    using K = Kind;
    if (paused_)
      return {{K::Resume, 40},   {K::Surface, 5},  {K::ShortWait, 5},
              {K::NextEvent, 2}, {K::LongWait, 1}, {K::Pause, 1}};
    if (touching_)
      return {{K::TouchMove, 5},
              {K::TouchEnd, 10},
              {K::ShortWait, 3},
              {K::NextEvent, 2},
              {K::Back, matchLayer(*game_) && !chaotic_ ? 0.002 : 0.3},
              {K::Shake, 0.5}};
    const MatchLayer* layer = matchLayer(*game_);
    if (!layer) {
      const bool title = screenOf(*game_) == Screen::Title;
      return {{K::TapButton, 30},  {K::Back, title ? 0.1 : 2.0},
              {K::TapAnywhere, 3}, {K::TouchBegin, 2},
              {K::ShortWait, 4},   {K::NextEvent, 2},
              {K::LongWait, 0.5},  {K::Shake, 1},
              {K::Calm, 0.5},      {K::Pause, 0.3},
              {K::Surface, 0.3}};
    }
    // On a quiet visit these two weights are tiny beside the 50 for a sensible move, so a match
    // can run to its end.
    const double leave = chaotic_ ? 3.0 : 0.02;
    const double back = chaotic_ ? 1.0 : 0.01;
    if (matchEnded(*layer))
      return {{K::MenuRow, 8},   {K::Back, 2},        {K::SaveButton, 1},
              {K::TapToken, 1},  {K::TapAnywhere, 1}, {K::ShortWait, 2},
              {K::NextEvent, 2}, {K::LongWait, 1},    {K::Shake, 1}};
    if (rollAvailable(*layer) || touchAvailable(*layer))
      return {{K::Sensible, 50},    {K::TapToken, 4},    {K::TapBoard, 3},  {K::TapAnywhere, 2},
              {K::TouchBegin, 2},   {K::Shake, 2},       {K::Calm, 1},      {K::TapButton, 0.5},
              {K::SaveButton, 0.4}, {K::MenuRow, leave}, {K::Back, back},   {K::Pause, 0.3},
              {K::Surface, 0.3},    {K::ShortWait, 4},   {K::NextEvent, 3}, {K::LongWait, 0.5}};
    return {{K::NextEvent, 30},  {K::RunOn, 8},    {K::ShortWait, 10},  {K::LongWait, 1},
            {K::TapToken, 3},    {K::TapBoard, 2}, {K::TapAnywhere, 2}, {K::TouchBegin, 2},
            {K::Shake, 2},       {K::Calm, 1},     {K::TapButton, 0.5}, {K::SaveButton, 0.4},
            {K::MenuRow, leave}, {K::Back, back},  {K::Pause, 0.3},     {K::Surface, 0.3}};
  }

  // Walks the table, taking off weights until the draw falls inside one. With weights 5, 10 and 3
  // a draw of 6 passes the first, leaves 1 and picks the second. The last entry catches a draw
  // that rounding leaves over. The table must not be empty.
  Kind choose(const std::vector<Weighted>& table) {
    double total = 0;
    for (const Weighted& w : table) total += w.weight;
    double r = real(0.0, total);
    for (const Weighted& w : table) {
      if (r < w.weight) return w.kind;
      r -= w.weight;
    }
    return table.back().kind;
  }

  // ---- events ---------------------------------------------------------------

  std::string oneEvent() {
    // The table is built from the state before the event, and the kind is carried out at once, so
    // what mix() saw still holds in the cases below.
    const Kind kind = choose(mix());
    switch (kind) {
      case Kind::Sensible:
        return sensible();
      case Kind::TapButton: {
        eng::MenuItem* item = someButton(matchLayer(*game_) != nullptr);
        if (!item) return tap(anywhere(), "tap anywhere (no button)");
        return tapButton(*item, chance(0.6));
      }
      case Kind::MenuRow:
      case Kind::SaveButton: {
        MatchLayer* layer = matchLayer(*game_);
        std::vector<eng::MenuItem*> row;
        if (layer && layer->menuRow()) row = usableButtons(layer->menuRow());
        if (kind == Kind::SaveButton)
          std::erase_if(row,
                        [](eng::MenuItem* item) { return item->normalFile() != "saveGame.png"; });
        if (row.empty()) return tap(anywhere(), "tap anywhere (no menu row)");
        // Pressed at its centre, so the touch is well inside the chosen item.
        return tapButton(*row[pick(row.size())], true);
      }
      case Kind::TapToken:
        return tap(stray([this] { return tokenPoint(*matchLayer(*game_)); }), "tap near a token");
      case Kind::TapBoard:
        return tap(stray([this] { return boardPoint(*matchLayer(*game_)); }), "tap on the board");
      case Kind::TapAnywhere:
        return tap(stray([this] { return anywhere(); }), "tap anywhere");
      case Kind::TouchBegin:
        // The point is kept because later moves start from it and the release happens where the
        // last move ended.
        touchPoint_ = stray([this] { return somePoint(); });
        touching_ = true;
        game_->touchBegan(touchPoint_);
        return "touch down at " + fmtPoint(touchPoint_);
      case Kind::TouchMove:
        touchPoint_ = stray([this] { return chance(0.8) ? near(touchPoint_, 40.0) : anywhere(); });
        game_->touchMoved(touchPoint_);
        return "touch moves to " + fmtPoint(touchPoint_);
      case Kind::TouchEnd:
        touching_ = false;
        game_->touchEnded(touchPoint_);
        return "touch up at " + fmtPoint(touchPoint_);
      case Kind::Shake:
        return shake(false);
      case Kind::Calm:
        return calm();
      case Kind::Back:
        game_->backKey();
        return "back key";
      case Kind::Pause:
        paused_ = true;
        game_->pause();
        return "pause";
      case Kind::Resume:
        paused_ = false;
        game_->resume();
        return "resume";
      case Kind::Surface:
        game_->surfaceRecreated();
        return "surface made again";
      case Kind::ShortWait: {
        const int frames = between(1, 30);
        advanceInFrames(frames / 60.0);
        return "wait " + std::to_string(frames) + " frames";
      }
      case Kind::NextEvent: {
        const double next = game_->nextEvent();
        // Infinity means no timed event is pending. One frame still passes, so the event does
        // something.
        if (!std::isfinite(next)) {
          advanceInFrames(1.0 / 60.0);
          return "wait a frame (nothing pending)";
        }
        // At most two minutes in one jump.
        advance(std::min(next, 120.0));
        return "jump " + std::to_string(next) + " s to the next timed event";
      }
      case Kind::LongWait: {
        const double seconds = real(10.0, 60.0);
        // One wait in five is played frame by frame at 30 frames a second. The others are a single
        // large step, which tests catching up.
        if (chance(0.2))
          advanceInFrames(seconds, 1.0 / 30.0);
        else
          advance(seconds);
        return "wait " + std::to_string(seconds) + " s";
      }
      case Kind::RunOn:
        return runOn();
    }
    return "nothing";
  }

  void advance(double seconds) {
    // The log clock stands still during a pause, though the driver is still told to advance.
    if (!paused_) now_ += seconds;
    game_->advance(seconds);
  }

  void advanceInFrames(double seconds, double frame = 1.0 / 60.0) {
    if (!paused_) now_ += seconds;
    game_->advanceInFrames(seconds, frame);
  }

  std::string tap(eng::Point p, const std::string& what) {
    game_->tap(p);
    return what + " at " + fmtPoint(p);
  }

  std::string tapButton(eng::MenuItem& item, bool centre) {
    // The name and the save test are taken before the tap, because pressing a button may destroy
    // the item, its menu and the layer.
    const std::string file = item.normalFile();
    const eng::Point p = on(item, centre);
    MatchLayer* layer = matchLayer(*game_);
    auto* menu = dynamic_cast<eng::Menu*>(item.getParent());
    // The menu itself is asked which item the point hits, so the save checks apply only if this
    // button would really get the touch.
    const bool save = layer && file == "saveGame.png" && menu && menu->itemAt(p).get() == &item;
    std::weak_ptr<eng::Node> before = layer ? layer->weak() : std::weak_ptr<eng::Node>{};
    game_->tap(p);
    if (save) {
      // Save keeps the match on screen and writes it.
      MatchLayer* after = matchLayer(*game_);
      // The weak pointer proves it is the same layer, still alive, and not a new one in its place.
      expect(after && before.lock().get() == after, "save button", "Save left the match");
      if (after) expectNow(checkSaved(*after, app().store(), dir_.path()));
    }
    return "tap button " + file + " at " + fmtPoint(p);
  }

  std::string shake(bool expectRoll) {
    // The shake starts from rest, so the hard samples stand out as a change.
    for (int i = between(1, 2); i > 0; --i) calmSample();
    // When a roll is expected there is exactly one hard sample and no calm one after it, so the
    // check that follows sees the direct effect.
    const int hard = expectRoll ? 1 : between(1, 3);
    for (int i = 0; i < hard; ++i) {
      double v[3] = {real(-1.0, 1.0), real(-1.0, 1.0), real(-1.0, 1.0)};
      const std::size_t axis = pick(3);
      // One axis alone goes past 1.5 in either direction, from 1.51 up, whatever the other two
      // hold.
      v[axis] = (chance(0.5) ? 1.0 : -1.0) * real(1.51, 3.0);
      game_->accelerometer(v[0], v[1], v[2]);
    }
    if (!expectRoll && chance(0.5)) calmSample();
    return "shake";
  }

  void calmSample() { game_->accelerometer(real(-0.3, 0.3), real(-0.3, 0.3), real(0.8, 1.2)); }

  std::string calm() {
    for (int i = between(1, 3); i > 0; --i) calmSample();
    return "calm samples";
  }

  // What a person would do: roll when asked, touch a token that may move.
  std::string sensible() {
    MatchLayer* layer = matchLayer(*game_);
    const MatchState& s = layer->state();
    // Copied before the input, since the state behind the reference may change once the game
    // reacts.
    const int player = s.currentPlayer;
    if (rollAvailable(*layer)) {
      std::string what;
      if (chance(0.8)) {
        const eng::Point p = on(*layer->diceItem(player), chance(0.5));
        game_->tap(p);
        what = std::string("press ") + colourName(player) + "'s roll button at " + fmtPoint(p);
      } else {
        what = shake(true) + " to roll for " + colourName(player);
      }
      // Checked before time moves on: the button must be off and a die rolling as soon as the
      // input is given.
      expect(!layer->input().roll.rollEnabled && layer->rollingDie() != nullptr, "roll",
             what + " did not start a roll");
      return what;
    }
    if (touchAvailable(*layer)) {
      const std::vector<int> legal = legalTokens(*layer, player);
      // touchAvailable has just said that a token may move, so the list has something to pick
      // from.
      const int t = legal[pick(legal.size())];
      const eng::Point p = layer->tokenSprite(player, t)->getPosition();
      game_->tap(p);
      const std::string what = std::string("touch ") + colourName(player) + " token " +
                               std::to_string(t) + " at " + fmtPoint(p);
      expect(!layer->input().awaitingTouch[idx(player)], "touch choice", what + " did not move it");
      return what;
    }
    return runOn();
  }

  // Timed events one after the other until a person must act, the match
  // ends, the screen changes or two minutes have passed.
  std::string runOn() {
    // Remembers which match this began on, so that a new layer in its place also stops the loop.
    const std::weak_ptr<eng::Node> start =
        matchLayer(*game_) ? matchLayer(*game_)->weak() : std::weak_ptr<eng::Node>{};
    double ran = 0;
    int steps = 0;
    // The time limit is tested before each step, so the last step may pass 120 seconds. The step
    // limit stops a chain of events with no time between them.
    while (ran < 120.0 && steps < 10000) {
      const double next = game_->nextEvent();
      if (!std::isfinite(next)) break;
      advance(next);
      ran += next;
      ++steps;
      MatchLayer* layer = matchLayer(*game_);
      if (!layer || start.lock().get() != layer) break;
      if (rollAvailable(*layer) || touchAvailable(*layer) || matchEnded(*layer)) break;
    }
    return "run on " + std::to_string(steps) + " timed events (" + std::to_string(ran) + " s)";
  }

  SeedOptions options_;
  Totals& totals_;
  eng::PortableDraws rng_;
  // Declared before the game, so it is destroyed after it and the folder outlives the game that
  // uses it.
  eng::testing::TempDir dir_;
  std::unique_ptr<testing::GameDriver> game_;
  FileShadow shadow_;
  std::optional<Failure> pending_;
  std::weak_ptr<eng::Node> hooked_;
  std::array<int, 2> turns_{};
  int starts_ = 0;
  double now_ = 0;
  bool paused_ = false;
  bool touching_ = false;
  bool chaotic_ = false;
  eng::Point touchPoint_{};
};

}  // namespace

// Returns true when all events passed. A failure is also added to the totals, which is the one
// thing seeds share here besides the two progress counters.
bool runSeed(const SeedOptions& options, Totals& totals) {
  SeedRun run(options, totals);
  return run.run();
}

}  // namespace crossrace::monkey
