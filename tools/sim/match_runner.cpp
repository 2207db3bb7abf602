#include "tools/sim/match_runner.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "app/game_app.h"
#include "app/game_store.h"
#include "engine/engine.h"
#include "engine/headless/test_driver.h"
#include "host/host_entry.h"
#include "match/match_layer.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"
#include "tools/sim/chain_match.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/policy.h"

namespace crossrace::sim {

namespace {

std::uint64_t splitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The game's own match screen on the headless engine.
class LayerSurface final : public ScreenSurface {
 public:
  LayerSurface(eng::testing::Driver& driver, MatchLayer& layer)
      : ScreenSurface(layer), driver_(driver) {}
  void tap(eng::Point at) override { driver_.tap(at); }
  void accelerometer(double x, double y, double z) override { driver_.accelerometer(x, y, z); }
  double nextEvent() const override { return driver_.nextEvent(); }
  void advance(double seconds) override { driver_.advance(seconds); }

 private:
  eng::testing::Driver& driver_;
};

}  // namespace

const MatchState& ScreenSurface::state() const {
  return layer_.state();
}
const TurnInput& ScreenSurface::input() const {
  return layer_.input();
}
eng::Point ScreenSurface::tokenPoint(int player, int token) const {
  return layer_.tokenSprite(player, token)->getPosition();
}
std::optional<eng::Point> ScreenSurface::rollButton(int player) const {
  const eng::MenuItem* item = layer_.diceItem(player);
  if (!item) return std::nullopt;
  const eng::WorldTransform at = item->worldTransform();
  return eng::Point{at.x, at.y};
}
MatchSight ScreenSurface::sight(std::string& status) const {
  return sightOfLayer(layer_, status);
}

std::unique_ptr<MatchSurface> surfaceOfLayer(eng::testing::Driver& driver, MatchLayer& layer) {
  return std::make_unique<LayerSurface>(driver, layer);
}

std::uint64_t matchSeed(std::uint64_t runSeed, long long index) {
  return splitMix64(runSeed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1));
}

std::uint64_t policySeed(std::uint64_t runSeed, long long index) {
  return matchSeed(runSeed ^ 0xD1B54A32D192ED03ull, index);
}

std::filesystem::path simAssetDir() {
  return eng::testing::defaultAssetDir();
}

const char* savedMatchFileName(Mode mode) {
  return mode == Mode::Computer ? kPlayWithAIFileName : kMultiAutoFileName;
}

std::string savedMatchProblem(Mode mode, const MatchState& match) {
  if (match.numPlayers == 0) return "it holds no match (0 players)";
  std::array<bool, kColours> done{};
  for (int player = Blue; player <= Red; ++player)
    done[idx(player)] = match.colours[idx(player)].done;
  if (startOfPlay(mode, match.numPlayers, match.currentPlayer, done, match.isGameOver).kind ==
      TurnStartKind::None)
    return "its match is over";
  return {};
}

std::optional<MatchState> readSavedMatch(Mode mode, const std::filesystem::path& file,
                                         std::string& error) {
  const std::string name = file.string();
  std::error_code ec;
  // The game's reader takes only a regular file; anything else would not
  // even be copied faithfully.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = name + (std::filesystem::exists(file, ec) ? ": not a regular file" : ": no such file");
    return std::nullopt;
  }
  const eng::testing::TempDir scratch;
  if (!std::filesystem::copy_file(file, scratch.path() / savedMatchFileName(mode), ec)) {
    error = name + ": cannot read it (" + ec.message() + ")";
    return std::nullopt;
  }
  GameStore store = startupStore({});
  const bool read = mode == Mode::Computer ? readPlayWithAI(scratch.path(), store)
                                           : readMultiAuto(scratch.path(), store);
  if (!read) {
    error = name + ": the game refuses it as a saved " + savedMatchFileName(mode) +
            " match for --mode " + modeName(mode);
    return std::nullopt;
  }
  MatchState match = mode == Mode::Computer ? store.ai : store.multiAuto;
  if (const std::string problem = savedMatchProblem(mode, match); !problem.empty()) {
    error = name + ": " + problem;
    return std::nullopt;
  }
  return match;
}

Simulator::Simulator(Config config)
    : config_(std::move(config)),
      dataDir_(std::make_unique<eng::testing::TempDir>()),
      geo_(config_.width, config_.height),
      tokensApart_(tokensApart(geo_)) {
  auto random =
      std::make_unique<LabelledRandom>(std::make_unique<eng::SeededRandom>(config_.startSeed));
  random_ = random.get();
  random_->setSink([this](std::uint32_t value, DrawPurpose purpose) { onDraw(value, purpose); });
  if (config_.engine == EngineKind::None) {
    if (!config_.savedMatch.empty())
      throw std::runtime_error(config_.savedMatch.string() +
                               ": a saved match needs the full engine");
    ownRandom_ = std::move(random);
    // The game's start-up draws once, for the title screen's die; so does
    // a run without the game, and every match sees the same values.
    random_->setStanding(DrawPurpose::TitleDie);
    random_->next();
    random_->setStanding(DrawPurpose::Unknown);
    return;
  }
  if (!config_.savedMatch.empty()) {
    // Where the game looks for the mode's saved match, before it starts.
    const std::filesystem::path copy = dataDir_->path() / savedMatchFileName(config_.savedMode);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(config_.savedMatch, ec) ||
        !std::filesystem::copy_file(config_.savedMatch, copy, ec))
      throw std::runtime_error(config_.savedMatch.string() + ": cannot read it");
  }
  {
    GameStore speed;
    speed.choices[static_cast<std::size_t>(Choice::Speed)] = choiceOfSpeed(config_.speed);
    if (!saveChoice(dataDir_->path(), Choice::Speed, speed))
      throw std::runtime_error("cannot write the match speed in the data folder");
  }
  eng::testing::DriverOptions options;
  options.width = config_.width;
  options.height = config_.height;
  options.dataDir = dataDir_->path();
  options.random = std::move(random);
  options.assetDir = config_.assetDir;
  // The host's first surface-created call gives the director its view.
  options.attachView = false;
  driver_ = std::make_unique<eng::testing::Driver>(std::move(options));

  // The only draws of the start-up are the title screen's die.
  random_->setStanding(DrawPurpose::TitleDie);
  host::surfaceCreated(static_cast<int>(config_.width), static_cast<int>(config_.height));
  random_->setStanding(DrawPurpose::Unknown);
  if (!GameApp::sharedApp()) throw std::runtime_error("the game did not start");
  if (matchSpeed(*GameApp::sharedApp()) != config_.speed)
    throw std::runtime_error("the game's start-up did not read the match speed");
  if (!driver_->platform().missingPictures.empty())
    throw std::runtime_error("pictures not found in " + config_.assetDir.string() +
                             " (set CROSSRACE_ASSETS to the assets folder)");

  if (!config_.savedMatch.empty()) {
    // The start-up does not say whether it took the file: the same reader
    // into a scratch store does, and what it gives must be what the game
    // now holds.
    const std::string name = config_.savedMatch.string();
    GameApp& app = *GameApp::sharedApp();
    GameStore scratch = startupStore(app.store().winSize);
    const bool computer = config_.savedMode == Mode::Computer;
    const bool read = computer ? readPlayWithAI(dataDir_->path(), scratch)
                               : readMultiAuto(dataDir_->path(), scratch);
    if (!read)
      throw std::runtime_error(name + ": the game refuses it as a saved " +
                               savedMatchFileName(config_.savedMode) + " match for --mode " +
                               modeName(config_.savedMode));
    const MatchState& loaded = app.match(computer ? Mode::Computer : Mode::PassAndPlay);
    if (loaded != (computer ? scratch.ai : scratch.multiAuto))
      throw std::runtime_error(name + ": the game's start-up did not load it");
    if (const std::string problem = savedMatchProblem(config_.savedMode, loaded); !problem.empty())
      throw std::runtime_error(name + ": " + problem);
    saved_ = loaded;
  }
}

Simulator::~Simulator() {
  // The engine goes first: its scenes still point into this object.
  surface_.reset();
  driver_.reset();
  dataDir_.reset();
}

void Simulator::emit(Record record) {
  record.match = recordMatch_;
  record.time = now_;
  if (holding_) {
    held_.push_back({record, std::string(record.text)});
    return;
  }
  config_.recorder->record(record);
}

void Simulator::release() {
  holding_ = false;
  for (Held& h : held_) {
    h.record.text = h.text;
    config_.recorder->record(h.record);
  }
  held_.clear();
}

void Simulator::onDraw(std::uint32_t value, DrawPurpose purpose) {
  if (!config_.recorder) return;
  Record r;
  r.kind = Record::Kind::Draw;
  r.raw = value;
  r.purpose = purpose;
  emit(r);
}

void Simulator::fail(std::string why) {
  if (!result_ || !result_->error.empty()) return;
  result_->error = "match " + std::to_string(setup_->index) + ": " + std::move(why) + " at " +
                   std::to_string(now_) + " s";
}

MatchResult Simulator::play(const MatchSetup& setup) {
  MatchResult result;
  setup_ = &setup;
  result_ = &result;
  now_ = 0.0;
  ended_ = false;
  recordMatch_ = setup.index;
  policyRng_ = eng::PortableDraws(setup.policySeed);

  eng::ScriptedRandom* script = nullptr;
  if (setup.replay) {
    auto scripted = std::make_unique<eng::ScriptedRandom>(*setup.replay, setup.gameSeed);
    script = scripted.get();
    random_->setSource(std::move(scripted));
  } else {
    random_->setSource(std::make_unique<eng::SeededRandom>(setup.gameSeed));
  }
  const std::uint64_t drawsBefore = random_->drawn();
  if (config_.recorder) {
    Record r;
    r.kind = Record::Kind::Match;
    r.setup = &setup;
    emit(r);
  }

  const auto giveUp = [&](std::string why) {
    fail(std::move(why));
    setup_ = nullptr;
    result_ = nullptr;
    return result;
  };
  // What the set-up records waits until the turn it belongs to is recorded.
  holding_ = config_.recorder != nullptr;
  const std::string problem =
      config_.engine == EngineKind::None ? startChain(setup) : startScene(setup);
  if (!problem.empty()) {
    if (config_.recorder) release();
    return giveUp(problem);
  }
  for (int player = Blue; player <= Red; ++player)
    seenProgress_[idx(player)] = match_->state().colour(player).progress;
  // The first turn began while the match was set up, before anyone listened.
  ++result.turns;
  result.firstPlayer = match_->state().currentPlayer;
  if (config_.recorder) {
    holding_ = false;
    Record r;
    r.kind = Record::Kind::Turn;
    r.player = result.firstPlayer;
    emit(r);
    release();
  }

  run(result);

  // Every move the chain applied was checked against the legal moves as it
  // was applied; a bare run reports the first that was not once the match
  // is over.
  if (chain_ && chain_->illegalMove()) {
    const BrokenRule& illegal = *chain_->illegalMove();
    fail(illegal.check + ": " + illegal.detail);
  }
  if (ended_ && result.error.empty()) checkInvariants(true);
  result.duration = now_;
  result.draws = random_->drawn() - drawsBefore;
  if (script) result.replayLeft = script->pending();
  result.ok = result.error.empty() && ended_;
  if (config_.recorder) {
    Record r;
    r.kind = Record::Kind::End;
    r.result = &result;
    emit(r);
  }
  if (layer_) {
    layer_->setListener({});
    layer_->setRandomPurposeListener({});
  }
  layer_ = nullptr;
  match_ = nullptr;
  chain_ = nullptr;
  surface_.reset();
  setup_ = nullptr;
  result_ = nullptr;
  return result;
}

// The one loop of every match, whichever way it runs. A chain with no
// recorder tallies what it makes instead of telling the listener; where
// tokens stand apart it plays the humans who play by a rule itself, as each
// is asked (playHumansBy), and otherwise they act on the chain at once
// (quickAct).
void Simulator::run(MatchResult& result) {
  const bool tallied = chain_ && !config_.recorder;
  // What the loop asks of this runner: the match ends by its events, humans
  // act by the policy, and steps are read off after every move of the clock.
  struct Hooks {
    Simulator& sim;
    bool tallied;
    void look() {}
    bool done() const {
      return sim.ended_ || !sim.result_->error.empty() || (tallied && sim.chain_->ended());
    }
    void act() {
      if (tallied)
        sim.quickAct();
      else
        sim.act();
    }
    void beforeAdvance() {}
    void settled() {
      if (sim.config_.recorder) sim.flushSteps();
    }
    int turns() const { return sim.result_->turns; }
  } hooks{*this, tallied};
  const LoopLimits limits{.maxTurns = config_.maxTurns,
                          .maxTime = config_.maxTime,
                          .maxActions = 40LL * config_.maxTurns};
  if (tallied) chain_->tallyInto(&result, &now_, config_.maxTurns, config_.maxTime);
  const LoopEnd end = chain_ ? playMatch(*chain_, setup_->mode, hooks, limits, now_, result.events)
                             : playMatch(*match_, setup_->mode, hooks, limits, now_, result.events);
  if (tallied) {
    if (chain_->ended()) ended_ = true;
    chain_->tallyInto(nullptr, nullptr, 0, 0.0);
  }
  if (end != LoopEnd::Done) fail(loopEndText(end, result.turns));
}

// A human who plays by a rule presses the roll button's centre. Once the
// match runs, the tally plays such a human itself where the tokens stand
// apart (see startChain); what needs the whole touch path goes through
// heardAct().
void Simulator::quickAct() {
  if (setup_->policy == Policy::Random || !rollAsked(chain_->input())) return heardAct();
  const long long thrown = chain_->diceThrown();
  chain_->pressRoll();
  if (chain_->diceThrown() == thrown) fail("the roll button did not roll");
}

// The whole touch path with the tally set aside, so that the listener hears
// what the touch did.
void Simulator::heardAct() {
  chain_->tallyInto(nullptr, nullptr, 0, 0.0);
  act();
  chain_->tallyInto(result_, &now_, config_.maxTurns, config_.maxTime);
}

std::string Simulator::startChain(const MatchSetup& setup) {
  auto chain = std::make_unique<ChainMatch>(setup.mode, config_.speed, setup.players,
                                            eng::Size{config_.width, config_.height}, *random_,
                                            [this](const MatchEvent& e) {
                                              if (listening_) onEvent(e);
                                            });
  chain->hearMessages(config_.recorder != nullptr);
  chain->setComputer(setup.computer);
  if (!config_.recorder && setup.policy != Policy::Random && tokensApart_)
    chain->playHumansBy(setup.policy);
  match_ = chain.get();
  chain_ = chain.get();
  surface_ = std::move(chain);
  listening_ = false;
  static_cast<ChainMatch*>(match_)->start();
  listening_ = true;
  return {};
}

std::string Simulator::startScene(const MatchSetup& setup) {
  GameApp& app = *GameApp::sharedApp();
  const bool computer = setup.mode == Mode::Computer;
  MatchState& record = app.match(computer ? Mode::Computer : Mode::PassAndPlay);
  const bool restore = saved_ && setup.mode == config_.savedMode;
  if (restore) {
    // The saved match as a fresh start of the game finds it: the empty
    // match first, then the file read over it by the game's own reader.
    resetToEmptyMatch(record);
    record.numPlayers = 0;
    if (!app.readMatch(computer ? Mode::Computer : Mode::PassAndPlay))
      return "the saved match could not be read again";
    if (record.numPlayers != setup.players)
      return "the saved match has " + std::to_string(record.numPlayers) + " players, not " +
             std::to_string(setup.players);
  } else {
    // A new match from the empty record, as the number-of-players screen
    // starts one (without writing the file).
    resetToEmptyMatch(record);
    record.numPlayers = setup.players;
  }
  app.setChoice(Choice::Computer, choiceOfStrength(setup.computer));
  // A restored turn of a computer colour rolls while the scene is built:
  // the tumble of that roll is the only thing drawn then.
  random_->setStanding(DrawPurpose::Tumble);
  if (computer)
    app.startMatch(Mode::Computer);
  else
    app.startMatch(Mode::PassAndPlay);
  random_->setStanding(DrawPurpose::Unknown);
  layer_ = driver_->layer<MatchLayer>();
  if (!layer_ || layer_->mode() != setup.mode || layer_->state().numPlayers != setup.players)
    return "the match scene did not start";
  layer_->setListener([this](const MatchEvent& e) { onEvent(e); });
  layer_->setRandomPurposeListener(
      [this](RandomPurpose purpose) { random_->announce(drawPurpose(purpose)); });
  surface_ = surfaceOfLayer(*driver_, *layer_);
  match_ = surface_.get();
  return {};
}

void Simulator::onEvent(const MatchEvent& e) {
  using K = MatchEvent::Kind;
  MatchResult& r = *result_;
  const MatchState& s = match_->state();
  // Only the kind is settled here: the whole record is made only when a
  // transcript is written, and most runs write none.
  Record::Kind kind = Record::Kind::Draw;
  switch (e.kind) {
    case K::TurnStart:
      ++r.turns;
      kind = Record::Kind::Turn;
      // Every turn is checked when a transcript is written; a bare run
      // checks each match once it has ended.
      if (config_.recorder) checkInvariants(false);
      break;
    case K::FirstRoll:
      countFirstRoll(r, s, e.player, e.value);
      kind = Record::Kind::Roll;
      break;
    case K::SecondRoll:
      ++r.secondRolls;
      kind = Record::Kind::Roll;
      break;
    case K::Choice:
      if (touching_) touchPicked_ = e.token;
      kind = Record::Kind::Choice;
      break;
    case K::Refused:
      if (touching_) touchRefused_ = e.token;
      ++r.refused;
      kind = Record::Kind::Refused;
      break;
    case K::Message:
      kind = Record::Kind::Message;
      break;
    case K::Cut:
      ++r.cuts;
      kind = Record::Kind::Cut;
      break;
    case K::Finish:
      if (countFinish(r, s, setup_->mode, e.player, e.value)) ended_ = true;
      kind = Record::Kind::Finish;
      break;
  }
  if (!config_.recorder) return;
  Record rec;
  rec.kind = kind;
  rec.second = e.kind == K::SecondRoll;
  if (e.kind == K::Message) rec.text = e.text;
  rec.player = e.player;
  rec.token = e.token;
  rec.value = e.value;
  emit(rec);
}

// Steps are read off the progress: every rise of a token's progress is one
// step (leaving the yard is the step to progress 1); a cut sends a token back
// and is recorded as the cut itself.
void Simulator::flushSteps() {
  if (!config_.recorder || !match_) return;
  for (int player = Blue; player <= Red; ++player) {
    auto& seen = seenProgress_[idx(player)];
    const auto& now = match_->state().colour(player).progress;
    for (int t = 1; t <= kTokens; ++t) {
      int& was = seen[idx(t)];
      while (was < now[idx(t)]) {
        Record r;
        r.kind = Record::Kind::Step;
        r.player = player;
        r.token = t;
        r.value = ++was;
        emit(r);
      }
      was = now[idx(t)];
    }
  }
}

void Simulator::checkInvariants(bool ended) {
  std::string status;
  const MatchSight sight = match_->sight(status);
  std::optional<BrokenRule> broken = checkMatch(sight, geo_);
  // A saved match may hold what play never makes (two colours on one
  // square): only a match played from the empty one is held to that.
  const bool fromSaved = saved_ && setup_->mode == config_.savedMode;
  if (!broken && chain_ && chain_->illegalMove()) broken = *chain_->illegalMove();
  if (!broken && ended) broken = checkEnded(*sight.state, match_->input(), setup_->mode);
  if (!broken && !ended && !fromSaved) broken = checkTurnStart(*sight.state);
  if (broken) fail(broken->check + ": " + broken->detail);
}

void Simulator::act() {
  const int p = match_->state().currentPlayer;
  if (rollAsked(match_->input()))
    roll(p);
  else
    choose(p);
}

void Simulator::roll(int player) {
  const bool shake = setup_->policy == Policy::Random && policyRng_.between(0, 4) == 0;
  if (shake) {
    ++result_->shakes;
    match_->accelerometer(0.2, 2.0, 0.9);
    match_->accelerometer(0.1, 0.1, 0.98);
  } else {
    const std::optional<eng::Point> at = match_->rollButton(player);
    if (!at) return fail("no roll button");
    touch(player, *at);
  }
  if (rollAsked(match_->input()))
    fail(shake ? "a shake did not roll" : "the roll button did not roll");
}

void Simulator::tapToken(int player, int token) {
  touch(player, match_->tokenPoint(player, token));
}

// Every touch of the humans goes through here. Its outcome is read off what
// the match answered, not off what the policy meant, and its line comes
// before the records the touch caused.
TouchOutcome Simulator::touch(int player, eng::Point at) {
  const bool rollWasEnabled = rollAsked(match_->input());
  touchPicked_ = 0;
  touchRefused_ = 0;
  touching_ = true;
  holding_ = config_.recorder != nullptr;
  match_->tap(at);
  touching_ = false;
  holding_ = false;
  TouchOutcome outcome = TouchOutcome::Miss;
  int token = 0;
  if (touchPicked_ != 0) {
    outcome = TouchOutcome::Pick;
    token = touchPicked_;
  } else if (touchRefused_ != 0) {
    outcome = TouchOutcome::Refused;
    token = touchRefused_;
  } else if (rollWasEnabled && !rollAsked(match_->input())) {
    outcome = TouchOutcome::Roll;
  }
  if (config_.recorder) {
    Record r;
    r.kind = Record::Kind::Touch;
    r.player = player;
    r.token = token;
    r.point = at;
    r.outcome = outcome;
    emit(r);
    release();
  }
  return outcome;
}

void Simulator::choose(int player) {
  const MatchState& s = match_->state();
  const ColourState& own = s.colour(player);
  const double radius = geo_.touchRadius;
  std::array<eng::Point, kTokens> points{};
  std::array<BoardPoint, kTokens> board{};
  for (int t = 1; t <= kTokens; ++t) {
    points[idx(t)] = match_->tokenPoint(player, t);
    board[idx(t)] = toBoard(points[idx(t)]);
  }
  const auto touchAnswer = [&](eng::Point at) {
    return chooseByTouch(own, board, toBoard(at), radius);
  };
  const TouchAnswers centres = touchOutcomes(own, board, radius);
  TouchOptions options = touchOptions(centres);
  // Where to touch for each option, in the options' order.
  std::array<eng::Point, kTokens> touchAt{};
  for (std::size_t i = 0; i < options.size(); ++i) touchAt[i] = points[idx(options[i].at)];
  if (options.empty()) {
    // In a window nearly as wide as tall the board's rows squeeze together,
    // and a token that may move can lie within the touch radius of a
    // lower-numbered one that may not, which then answers a touch on either
    // centre. A person touches beside the token, away from the other: so
    // does this.
    const eng::Size win{config_.width, config_.height};
    for (int t = 1; t <= kTokens; ++t) {
      for (const double reach : {0.5, 0.8, 0.95}) {
        for (int step = 0; step < 16; ++step) {
          const double angle = step * (3.141592653589793 / 8.0);
          const eng::Point at{
              static_cast<float>(points[idx(t)].x + reach * radius * std::cos(angle)),
              static_cast<float>(points[idx(t)].y + reach * radius * std::sin(angle))};
          if (at.x < 0.0f || at.y < 0.0f || at.x > win.width || at.y > win.height) continue;
          const TouchChoice c = touchAnswer(at);
          if (!c.moves() || options.moving(c.token)) continue;
          touchAt[options.size()] = at;
          options.add({c, t});
        }
      }
    }
  }
  if (options.empty()) return fail("a human is asked to choose but no token may move");

  std::size_t chosen = 0;
  if (setup_->policy != Policy::Random) {
    bool fellBack = false;
    chosen = ruleOption(setup_->policy, s, player, options, fellBack);
    if (fellBack) ++result_->fallbacks;
  } else {
    // Now and then a touch first that must move nothing.
    while (policyRng_.between(0, 3) == 0) {
      TokenList refusedTokens;
      for (int t = 1; t <= kTokens; ++t)
        if (centres[idx(t)].refused()) refusedTokens.push_back(t);
      const int refusalsBefore = result_->refused;
      if (!refusedTokens.empty() && policyRng_.between(0, 3) == 0) {
        const int t = refusedTokens[policyRng_.below(refusedTokens.size())];
        tapToken(player, t);
        if (result_->refused != refusalsBefore + 1) return fail("a refused token was not refused");
      } else {
        // Anywhere on the board and below it (never the menu row at the top)
        // where no token of the colour answers.
        const eng::Size win{config_.width, config_.height};
        const auto x = static_cast<float>(policyRng_.real(0.0, win.width));
        const auto y = static_cast<float>(policyRng_.real(0.0, win.height * 0.85));
        const eng::Point miss{x, y};
        if (touchAnswer(miss).token != 0) continue;
        ++result_->misses;
        touch(player, miss);
      }
      if (!touchAsked(match_->input(), player)) return fail("a miss moved a token");
    }
    const TouchOption& drawn =
        drawnTouch(options, [this](std::size_t n) { return policyRng_.below(n); });
    chosen = static_cast<std::size_t>(&drawn - &options[0]);
  }
  // The move the touch makes is one of the colour's legal moves.
  if (const std::optional<BrokenRule> broken = checkMove(own, player, *options[chosen].choice.move))
    return fail(broken->check + ": " + broken->detail);
  touch(player, touchAt[chosen]);
  if (touchAsked(match_->input(), player)) fail("a movable token was not taken");
}

}  // namespace crossrace::sim
