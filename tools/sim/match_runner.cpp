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
#include "tools/sim/human_policy.h"

namespace crossrace::sim {

namespace {

std::size_t idx(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

std::uint64_t splitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

DrawPurpose drawPurpose(RandomPurpose purpose) {
  switch (purpose) {
    case RandomPurpose::Tumble:
      return DrawPurpose::Tumble;
    case RandomPurpose::FirstRollYardRule:
      return DrawPurpose::FirstRollYardRule;
    case RandomPurpose::FirstRollFace:
      return DrawPurpose::FirstRollFace;
    case RandomPurpose::SecondRoll:
      return DrawPurpose::SecondRoll;
  }
  return DrawPurpose::Unknown;
}

bool isHuman(Mode mode, int player) {
  return mode == Mode::PassAndPlay || player == Blue;
}

bool moves(TouchChoiceKind kind) {
  return kind == TouchChoiceKind::LeaveYard || kind == TouchChoiceKind::SixMove ||
         kind == TouchChoiceKind::Move;
}

}  // namespace

std::uint64_t matchSeed(std::uint64_t runSeed, long long index) {
  return splitMix64(runSeed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1));
}

std::uint64_t policySeed(std::uint64_t runSeed, long long index) {
  return matchSeed(runSeed ^ 0xD1B54A32D192ED03ull, index);
}

std::filesystem::path simAssetDir() {
  return eng::testing::defaultAssetDir();
}

Simulator::Simulator(Config config)
    : config_(std::move(config)), dataDir_(std::make_unique<eng::testing::TempDir>()) {
  auto random =
      std::make_unique<LabelledRandom>(std::make_unique<eng::SeededRandom>(config_.startSeed));
  random_ = random.get();
  random_->setSink([this](std::uint32_t value, DrawPurpose purpose) { onDraw(value, purpose); });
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
  if (!driver_->platform().missingPictures.empty())
    throw std::runtime_error("pictures not found in " + config_.assetDir.string() +
                             " (set CROSSRACE_ASSETS to the assets folder)");
}

Simulator::~Simulator() {
  // The engine goes first: its scenes still point into this object.
  driver_.reset();
  dataDir_.reset();
}

void Simulator::emit(Record record) {
  record.match = recordMatch_;
  record.time = now_;
  config_.recorder->record(record);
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
  policyRng_.seed(setup.policySeed);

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

  // A new match from the empty record, as the number-of-players screen
  // starts one (without writing the file).
  GameApp& app = *GameApp::sharedApp();
  MatchRecord& record = setup.mode == Mode::Computer ? app.matchAI() : app.matchMultiAuto();
  resetToEmptyMatch(record, app.store().winSize);
  record.numPlayers = setup.players;
  if (setup.mode == Mode::Computer)
    app.startPlayWithAI();
  else
    app.startMultiAuto();
  layer_ = driver_->layer<MatchLayer>();
  if (!layer_ || layer_->mode() != setup.mode || layer_->state().numPlayers != setup.players) {
    fail("the match scene did not start");
    setup_ = nullptr;
    result_ = nullptr;
    return result;
  }
  layer_->setListener([this](const MatchEvent& e) { onEvent(e); });
  layer_->setRandomPurposeListener(
      [this](RandomPurpose purpose) { random_->announce(drawPurpose(purpose)); });
  for (int player = Blue; player <= Red; ++player)
    seenProgress_[idx(player)] = layer_->state().colour(player).progress;
  // The first turn began while the scene was built, before anyone listened.
  ++result.turns;
  if (config_.recorder) {
    Record r;
    r.kind = Record::Kind::Turn;
    r.player = layer_->state().currentPlayer;
    emit(r);
  }

  int actions = 0;
  while (!ended_ && result.error.empty()) {
    const double next = driver_->nextEvent();
    if (humanMustAct()) {
      if (!std::isinf(next)) {
        fail("a human was asked while the chain still ran");
        break;
      }
      if (++actions > 40 * config_.maxTurns) {
        fail("the humans' input starts nothing");
        break;
      }
      act();
      flushSteps();
      continue;
    }
    if (!std::isfinite(next)) {
      fail("nothing is due and nobody is asked, but the match has not ended");
      break;
    }
    // Call-backs of this step run at its end.
    now_ += next;
    ++result.events;
    driver_->advance(next);
    flushSteps();
    if (result.turns > config_.maxTurns || now_ > config_.maxTime) {
      fail("stuck after " + std::to_string(result.turns) + " turns");
      break;
    }
  }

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
  layer_->setListener({});
  layer_->setRandomPurposeListener({});
  setup_ = nullptr;
  result_ = nullptr;
  return result;
}

void Simulator::onEvent(const MatchEvent& e) {
  using K = MatchEvent::Kind;
  MatchResult& r = *result_;
  const MatchState& s = layer_->state();
  Record rec;
  switch (e.kind) {
    case K::TurnStart:
      ++r.turns;
      rec.kind = Record::Kind::Turn;
      break;
    case K::FirstRoll: {
      ++r.rolls;
      // The value is drawn for the progress as it stands now.
      const std::size_t out = allInYard(s.colour(e.player).progress) ? 0 : 1;
      ++r.firstRolls[out];
      if (e.value == 6) ++r.sixes[out];
      rec.kind = Record::Kind::Roll;
      break;
    }
    case K::SecondRoll:
      ++r.secondRolls;
      rec.kind = Record::Kind::Roll;
      rec.second = true;
      break;
    case K::Choice:
      rec.kind = Record::Kind::Choice;
      break;
    case K::Refused:
      ++r.refused;
      rec.kind = Record::Kind::Refused;
      break;
    case K::Message:
      rec.kind = Record::Kind::Message;
      rec.text = e.text;
      break;
    case K::Cut:
      ++r.cuts;
      rec.kind = Record::Kind::Cut;
      break;
    case K::Finish:
      ++r.finished;
      if (e.player >= Blue && e.player <= Red) r.place[idx(e.player)] = e.value;
      // The rules end the match here when no turn will follow.
      if (!matchGoesOn(setup_->mode, s.numPlayers, s.winner, s.isGameOver)) ended_ = true;
      rec.kind = Record::Kind::Finish;
      break;
  }
  if (!config_.recorder) return;
  rec.player = e.player;
  rec.token = e.token;
  rec.value = e.value;
  emit(rec);
}

// Steps are read off the progress: every rise of a token's progress is one
// step (leaving the yard is the step to progress 1); a cut sends a token back
// and is recorded as the cut itself.
void Simulator::flushSteps() {
  if (!config_.recorder || !layer_) return;
  for (int player = Blue; player <= Red; ++player) {
    auto& seen = seenProgress_[idx(player)];
    const auto& now = layer_->state().colour(player).progress;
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

bool Simulator::humanMustAct() const {
  const MatchState& s = layer_->state();
  const int p = s.currentPlayer;
  if (!isHuman(setup_->mode, p)) return false;
  return s.rollEnabled || s.colour(p).awaitingTouch;
}

void Simulator::act() {
  const int p = layer_->state().currentPlayer;
  if (layer_->state().rollEnabled)
    roll(p);
  else
    choose(p);
}

void Simulator::roll(int player) {
  const bool shake =
      setup_->policy == Policy::Random && std::uniform_int_distribution<int>(0, 4)(policyRng_) == 0;
  if (shake) {
    ++result_->shakes;
    driver_->accelerometer(0.2, 2.0, 0.9);
    driver_->accelerometer(0.1, 0.1, 0.98);
  } else {
    eng::MenuItem* item = layer_->diceItem(player);
    if (!item) return fail("no roll button");
    const eng::WorldTransform at = item->worldTransform();
    driver_->tap({at.x, at.y});
  }
  if (layer_->state().rollEnabled)
    fail(shake ? "a shake did not roll" : "the roll button did not roll");
}

void Simulator::tapToken(int player, int token) {
  driver_->tap(layer_->tokenSprite(player, token)->getPosition());
}

void Simulator::choose(int player) {
  const MatchState& s = layer_->state();
  const ColourState& own = s.colour(player);
  const double radius = layer_->touchRadius();
  std::array<eng::Point, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t) points[idx(t)] = layer_->tokenSprite(player, t)->getPosition();
  // What a touch on each token's point would do, by the rules of the touch.
  std::array<TouchChoice, kTokens> outcome{};
  for (int t = 1; t <= kTokens; ++t)
    outcome[idx(t)] = chooseByTouch(own, points, points[idx(t)], radius);
  // The tokens a touch can move, and where to touch for each.
  std::array<int, kTokens> touchFor{};
  std::vector<int> movable;
  for (int t = 1; t <= kTokens; ++t) {
    const TouchChoice& c = outcome[idx(t)];
    if (!moves(c.kind) || touchFor[idx(c.token)] != 0) continue;
    touchFor[idx(c.token)] = t;
    movable.push_back(c.token);
  }
  if (movable.empty()) return fail("a human is asked to choose but no token may move");

  int chosen = 0;
  if (setup_->policy == Policy::Computer) {
    chosen = computerRuleToken(s.colours, player);
    // A twin on the same point answers a touch there first: the same move.
    if (chosen != 0 && touchFor[idx(chosen)] == 0 && moves(outcome[idx(chosen)].kind))
      chosen = outcome[idx(chosen)].token;
    if (chosen == 0 || touchFor[idx(chosen)] == 0) {
      ++result_->fallbacks;
      chosen = movable.front();
    }
  } else {
    // Now and then a touch first that must move nothing.
    std::uniform_int_distribution<int> coin(0, 3);
    while (coin(policyRng_) == 0) {
      std::vector<int> refusedTokens;
      for (int t = 1; t <= kTokens; ++t)
        if (outcome[idx(t)].kind == TouchChoiceKind::Refused) refusedTokens.push_back(t);
      const int refusalsBefore = result_->refused;
      if (!refusedTokens.empty() && coin(policyRng_) == 0) {
        const int t = refusedTokens[std::uniform_int_distribution<std::size_t>(
            0, refusedTokens.size() - 1)(policyRng_)];
        tapToken(player, t);
        if (result_->refused != refusalsBefore + 1) return fail("a refused token was not refused");
      } else {
        // Anywhere on the board and below it (never the menu row at the top)
        // where no token of the colour answers.
        const eng::Size win = layer_->winSize();
        std::uniform_real_distribution<float> x(0.0f, win.width);
        std::uniform_real_distribution<float> y(0.0f, win.height * 0.85f);
        eng::Point miss{x(policyRng_), y(policyRng_)};
        if (chooseByTouch(own, points, miss, radius).kind != TouchChoiceKind::Nothing) continue;
        ++result_->misses;
        driver_->tap(miss);
      }
      if (!layer_->state().colour(player).awaitingTouch) return fail("a miss moved a token");
    }
    chosen = movable[std::uniform_int_distribution<std::size_t>(0, movable.size() - 1)(policyRng_)];
  }
  tapToken(player, touchFor[idx(chosen)]);
  if (layer_->state().colour(player).awaitingTouch) fail("a movable token was not taken");
}

}  // namespace crossrace::sim
