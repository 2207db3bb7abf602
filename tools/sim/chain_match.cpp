#include "tools/sim/chain_match.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "match/match_layer.h"
#include "match/match_layout.h"
#include "rules/dice.h"
#include "rules/turns.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/match_runner.h"
#include "tools/sim/policy.h"

namespace crossrace::sim {

ChainMatch::ChainMatch(Mode mode, Speed speed, int players, eng::Size window,
                       LabelledRandom& random, Listener listener)
    : mode_(mode),
      speed_(speed),
      window_(window),
      geo_(window.width, window.height),
      random_(random),
      listener_(std::move(listener)) {
  state_.numPlayers = players;
}

void ChainMatch::schedule(eng::Ticks at, bool runs, Stage stage, int player) {
  if (tail_ == kMoments) {
    std::copy(queue_.begin() + static_cast<std::ptrdiff_t>(head_), queue_.end(), queue_.begin());
    tail_ -= head_;
    head_ = 0;
    if (tail_ == kMoments)
      throw std::logic_error("more timed moments outstanding than the chain makes");
  }
  // After any moment at the same time: what was scheduled first runs first.
  std::size_t i = tail_++;
  for (; i > head_ && queue_[i - 1].at > at; --i) queue_[i] = queue_[i - 1];
  queue_[i] = {at, runs, stage, player};
}

void ChainMatch::perform(const Reaction& reaction) {
  for (const Effect& e : reaction) take(e);
}

void ChainMatch::later(const Effect& e) {
  if (e.kind != Effect::Kind::MoveToken) {
    schedule(now_ + eng::toTicks(e.seconds), true, e.next, e.nextPlayer);
    return;
  }
  eng::Ticks at = now_;
  if (e.delay > 0.0) {
    at += eng::toTicks(e.delay);
    schedule(at, false, e.next, e.nextPlayer);
  }
  schedule(at + eng::toTicks(e.seconds), true, e.next, e.nextPlayer);
  // Nobody looks at a token while it moves: it may stand on its target at
  // once. Where that is is worked out when somebody looks.
  sendToken(e);
}

void ChainMatch::take(const Effect& e) {
  using K = Effect::Kind;
  switch (e.kind) {
    case K::ThrowDie:
      // The frame order (one value, see drawTumbleOrderWith) only picks the
      // pictures, but it is drawn all the same.
      ++diceThrown_;
      draw(RandomPurpose::Tumble);
      later(e);
      break;
    case K::ShowFace:
    case K::Wait:
    case K::MoveToken:
      later(e);
      break;
    case K::Message:
      if (!tally_) status_ = e.text;
      break;
    default:
      break;
  }
  if (tally_) {
    count(e);
    return;
  }
  // Only what observers are told of becomes an event; messages only when
  // somebody reads them.
  if (e.kind > K::Message || (e.kind == K::Message && !messagesHeard_) || !listener_) return;
  if (const std::optional<MatchEvent> event = matchEventOf(e)) listener_(*event);
}

// The figures Simulator::onEvent counts of the same events, read off the
// match as the reaction left it, as the listener reads them.
void ChainMatch::count(const Effect& e) {
  using K = Effect::Kind;
  MatchResult& r = *tally_;
  switch (e.kind) {
    case K::TurnStart:
      ++r.turns;
      return;
    case K::FirstRoll:
      countFirstRoll(r, state_, e.player, e.value);
      return;
    case K::SecondRoll:
      ++r.secondRolls;
      return;
    case K::Refused:
      ++r.refused;
      return;
    case K::Cut:
      ++r.cuts;
      return;
    case K::Finish:
      if (countFinish(r, state_, mode_, e.player, e.value)) ended_ = true;
      return;
    default:
      return;
  }
}

void ChainMatch::tallyInto(MatchResult* result, double* now, int maxTurns, double maxTime) {
  tally_ = result;
  tallyNow_ = now;
  tallyMaxTurns_ = maxTurns;
  tallyMaxTime_ = maxTime;
  if (!result) return;
  ended_ = false;
  statusKnown_ = false;
}

template <class Enter>
void ChainMatch::react(Enter enter) {
  try {
    enter();
    perform(reaction_);
  } catch (const std::logic_error& e) {
    if (!illegalMove_) illegalMove_ = BrokenRule{"legal move", e.what()};
    throw;
  }
  if (!answering_) playHumans();
}

void ChainMatch::playHumans() {
  answering_ = true;
  while (humanPlaysAtOnce() && humanAsked(state_, input_, mode_)) {
    if (rollAsked(input_)) {
      pressRoll();
      continue;
    }
    const std::optional<TouchChoice> choice =
        ruleChoiceOnSquares(humansPolicy_, state_, state_.currentPlayer);
    if (!choice) break;
    touchAnswered(*choice);
  }
  answering_ = false;
}

void ChainMatch::start() {
  react([this] { crossrace::startPlay(reaction_, state_, input_, mode_, speed_); });
}

eng::Point ChainMatch::tokenPoint(int player, int token) const {
  Seen& seen = seen_[idx(player)][idx(token)];
  if (seen.known) return seen.at;
  const Target& target = targets_[idx(player)][idx(token)];
  Effect move{};
  move.kind = Effect::Kind::MoveToken;
  move.player = player;
  move.token = token;
  move.place = target.place;
  move.value = target.progress;
  seen = {true, toEngine(tokenTarget(geo_, move))};
  return seen.at;
}

std::array<BoardPoint, kTokens> ChainMatch::boardPoints(int player) const {
  std::array<BoardPoint, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t) points[idx(t)] = toBoard(tokenPoint(player, t));
  return points;
}

std::optional<eng::Point> ChainMatch::rollButton(int player) const {
  if (!validPlayer(player) || isComputerColour(mode_, player)) return std::nullopt;
  return rollButtonPoint(player, window_);
}

// A touch lands on the roll button while it shows, otherwise on the board.
void ChainMatch::tap(eng::Point at) {
  const int player = state_.currentPlayer;
  if (rollAsked(input_) && rollButton(player)) {
    // The button is the picture's size around its centre; the simulated
    // humans press its centre, which is all this runner answers.
    if (at == *rollButton(player)) {
      pressRoll();
      return;
    }
  }
  const int taker = touchTaker(state_, input_, mode_);
  if (taker == 0) return;
  touchAnswered(
      chooseByTouch(state_.colour(taker), boardPoints(taker), toBoard(at), geo_.touchRadius));
}

void ChainMatch::pressRoll() {
  react([this] { crossrace::rollPressed(reaction_, state_, input_, mode_, speed_); });
}

void ChainMatch::touchAnswered(const TouchChoice& choice) {
  const int taker = touchTaker(state_, input_, mode_);
  if (taker == 0) return;
  react([this, taker, &choice] {
    crossrace::touched(reaction_, state_, input_, mode_, speed_, taker, choice);
  });
}

void ChainMatch::accelerometer(double x, double y, double z) {
  if (!shakeSample(input_.roll, x, y, z)) return;
  pressRoll();
}

void ChainMatch::advance(double seconds) {
  now_ += eng::toTicks(seconds);
  runDue();
}

void ChainMatch::runDue() {
  while (head_ < tail_ && queue_[head_].at <= now_) {
    const Moment due = queue_[head_];
    if (++head_ == tail_) {
      head_ = 0;
      tail_ = 0;
    }
    if (!due.runs) continue;
    react([this, &due] {
      crossrace::runStage(reaction_, state_, input_, mode_, speed_, due.stage, due.player, *this);
    });
  }
}

// Tokens stand on their targets at once, so none is ever seen moving; a
// step's token waits on the square before while the chain runs on.
MatchSight ChainMatch::sight(std::string& /*status*/) const {
  MatchSight out;
  out.state = &state_;
  out.mode = mode_;
  for (int player = Blue; player <= Red; ++player) {
    const std::array<BoardPoint, kTokens> points = boardPoints(player);
    for (int t = 1; t <= kTokens; ++t) out.tokens[idx(player)][idx(t)].at = points[idx(t)];
  }
  out.chainRunning = !idle();
  if (statusKnown_) out.status = status_;
  return out;
}

std::uint32_t ChainMatch::draw(RandomPurpose purpose) {
  if (tally_) return random_.nextUnheard();
  random_.announce(drawPurpose(purpose));
  return random_.next();
}

}  // namespace crossrace::sim
