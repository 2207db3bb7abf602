#include "tools/sim/chain_match.h"

#include <algorithm>
#include <limits>

#include "match/match_layer.h"
#include "rules/dice.h"

namespace crossrace::sim {

ChainMatch::ChainMatch(Mode mode, int players, eng::Size window, LabelledRandom& random,
                       Listener listener)
    : mode_(mode),
      window_(window),
      geo_(window.width, window.height),
      random_(random),
      listener_(std::move(listener)) {
  state_.numPlayers = players;
  for (int player = Blue; player <= Red; ++player)
    for (int t = 1; t <= kTokens; ++t)
      points_[idx(player)][idx(t)] = toEngine(geo_.progressPoint(player, t, 0));
  queue_.reserve(4);
}

void ChainMatch::start() {
  perform(startPlay(state_, mode_));
}

eng::Point ChainMatch::tokenPoint(int player, int token) const {
  return points_[idx(player)][idx(token)];
}

std::optional<eng::Point> ChainMatch::rollButton(int player) const {
  if (!validPlayer(player) || (mode_ == Mode::Computer && player != Blue)) return std::nullopt;
  return rollButtonPoint(player, window_);
}

// A touch lands on the roll button while it shows, otherwise on the board.
void ChainMatch::tap(eng::Point at) {
  const int player = state_.currentPlayer;
  if (state_.input.rollEnabled && rollButton(player)) {
    // The button is the picture's size around its centre; the simulated
    // humans press its centre, which is all this runner answers.
    if (at == *rollButton(player)) {
      perform(rollPressed(state_, mode_));
      return;
    }
  }
  const int taker = touchTaker(state_, mode_);
  if (taker == 0) return;
  std::array<BoardPoint, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t) points[idx(t)] = toBoard(tokenPoint(taker, t));
  const TouchChoice choice =
      chooseByTouch(state_.colour(taker), points, toBoard(at), geo_.touchRadius);
  perform(touched(state_, mode_, taker, choice));
}

void ChainMatch::accelerometer(double x, double y, double z) {
  if (shakeSample(state_.input, x, y, z)) perform(rollPressed(state_, mode_));
}

double ChainMatch::nextEvent() const {
  if (queue_.empty()) return std::numeric_limits<double>::infinity();
  return eng::toSeconds(queue_.front().at - now_);
}

void ChainMatch::advance(double seconds) {
  now_ += eng::toTicks(seconds);
  while (!queue_.empty() && queue_.front().at <= now_) {
    const Moment due = queue_.front();
    queue_.erase(queue_.begin());
    if (due.runs) perform(runStage(state_, mode_, due.stage, due.player, *this));
  }
}

std::uint32_t ChainMatch::draw(RandomPurpose purpose) {
  random_.announce(drawPurpose(purpose));
  return random_.next();
}

void ChainMatch::schedule(eng::Ticks at, bool runs, Stage stage, int player) {
  const Moment m{at, runs, stage, player};
  // After any moment at the same time: what was scheduled first runs first.
  const auto later =
      std::upper_bound(queue_.begin(), queue_.end(), at,
                       [](eng::Ticks t, const Moment& other) { return t < other.at; });
  queue_.insert(later, m);
}

void ChainMatch::perform(const Reaction& reaction) {
  using K = Effect::Kind;
  for (const Effect& e : reaction) {
    switch (e.kind) {
      case K::ThrowDie:
        // The frame order only picks the pictures, but it is drawn all the same.
        drawTumbleOrder([this] { return draw(RandomPurpose::Tumble); });
        schedule(now_ + eng::toTicks(e.seconds), true, e.next, e.nextPlayer);
        break;
      case K::ShowFace:
      case K::Wait:
        schedule(now_ + eng::toTicks(e.seconds), true, e.next, e.nextPlayer);
        break;
      case K::MoveToken: {
        eng::Ticks at = now_;
        if (e.delay > 0.0) {
          at += eng::toTicks(e.delay);
          schedule(at, false, e.next, e.nextPlayer);
        }
        schedule(at + eng::toTicks(e.seconds), true, e.next, e.nextPlayer);
        // Nobody looks at a token while it moves: it may stand on its
        // target at once.
        points_[idx(e.player)][idx(e.token)] = toEngine(tokenTarget(geo_, e));
        break;
      }
      default:
        break;
    }
    if (listener_)
      if (const std::optional<MatchEvent> event = matchEventOf(e)) listener_(*event);
  }
}

}  // namespace crossrace::sim
