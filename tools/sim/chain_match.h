#pragma once

// A match run by the turn chain alone, with no engine and no screen: the
// timed effects the chain answers are kept as moments on a plain
// time-ordered queue, in the engine's own ticks, and the stage each one ends
// with runs when the clock reaches it. What a human sees of the screen (where
// the tokens stand, the roll buttons) is worked out from the same board
// geometry the match screen uses, so the simulated humans touch the very
// points they would touch there.
//
// The clock stops where the engine's would: at the end of every pause and
// every move of a timed effect (a token's pause before it sets off is a stop
// of its own), never at the frames of the tumbling die. It wraps the chain's
// own entry points: every reaction is played whole, as the match screen
// plays it.

#include <array>
#include <functional>
#include <limits>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/point.h"
#include "rules/board_geometry.h"
#include "rules/timings.h"
#include "rules/turn_chain.h"
#include "tools/sim/labelled_random.h"
#include "tools/sim/match_checks.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/match_runner.h"
#include "tools/sim/match_surface.h"

namespace crossrace {
struct MatchEvent;
}

namespace crossrace::sim {

class ChainMatch final : public MatchSurface, private ChainRandom {
 public:
  using Listener = std::function<void(const MatchEvent&)>;

  // A new match of `players` colours from the empty match record; draws
  // come from `random`, events go to `listener` as they happen.
  ChainMatch(Mode mode, Speed speed, int players, eng::Size window, LabelledRandom& random,
             Listener listener);

  // The turn that is due starts, as the match screen starts it when built.
  void start();
  // Whether the listener hears the status line's messages (it does unless
  // told otherwise); nothing but a transcript reads them.
  void hearMessages(bool heard) { messagesHeard_ = heard; }
  // An unrecorded run: what the listener would count of the events (turns,
  // rolls, sixes, cuts, finishes, places, refusals) goes straight into
  // `result` instead, nobody is told what a value is drawn for and the
  // status line's texts are not kept. The humans it plays (playHumansBy) are
  // played only while the runner's loop would take the match on: not ended,
  // within `maxTurns` turns and the loop's time `*now` within `maxTime`.
  // Nothing (the default) sends the events to the listener again.
  void tallyInto(MatchResult* result, double* now, int maxTurns, double maxTime);
  // Whether a finish counted by the tally ended the match.
  bool ended() const { return ended_; }
  // Whether the tally plays the humans itself, by the computer player's
  // rule, as each is asked once the chain has answered (their tokens must
  // stand apart, see tokensApart): a roll at once, a choice handed to the
  // chain as the touch rules answer a touch on the rule's token. A human the
  // rule finds nothing for is left asked.
  void playHumansByRule(bool play) { humansByRule_ = play; }
  // The same with the token `policy` names (Computer: the computer player's
  // rule; Strong: Strong's move).
  void playHumansBy(Policy policy) {
    humansByRule_ = true;
    humansPolicy_ = policy;
  }
  // Who plays the computer colours (Classic unless told).
  void setComputer(Strength strength) { state_.computer = strength; }
  // The dice thrown so far: whether a roll began.
  long long diceThrown() const { return diceThrown_; }
  // The move the chain refused because it was not one of legalMoves() of
  // its colour (the chain checks every move before it applies it and throws
  // on one outside the list; the throw goes on to the caller), if any.
  const std::optional<BrokenRule>& illegalMove() const { return illegalMove_; }

  const MatchState& state() const override { return state_; }
  const TurnInput& input() const override { return input_; }
  eng::Point tokenPoint(int player, int token) const override;
  std::optional<eng::Point> rollButton(int player) const override;
  void tap(eng::Point at) override;
  void accelerometer(double x, double y, double z) override;
  // Inline, as the engine-free runner asks at every stop of the clock.
  double nextEvent() const override {
    if (idle()) return std::numeric_limits<double>::infinity();
    return eng::toSeconds(queue_[head_].at - now_);
  }
  void advance(double seconds) override;
  // Whether nothing is due (nextEvent() is infinite).
  bool idle() const { return head_ == tail_; }
  // The same as advance(nextEvent()) while something is due: the clock goes
  // to the next moment and what falls due then runs. The ticks between now
  // and the next moment are a whole number below 2^53, so they go to
  // seconds and back without a change: advance() would move the clock by
  // exactly as much.
  void advanceToNext() {
    if (!idle()) now_ = queue_[head_].at;
    runDue();
  }
  MatchSight sight(std::string& status) const override;

  // What a touch at the centre of the roll button does while it shows, and
  // what a touch that the touch rules answer with `choice` does, without
  // working out where the touch is: for a caller that has worked that out
  // from the match already.
  void pressRoll();
  void touchAnswered(const TouchChoice& choice);
  // Where each token of `player` stands, as tokenPoint() gives it.
  std::array<BoardPoint, kTokens> boardPoints(int player) const;

 private:
  // One moment the clock stops at; the last one of an effect runs its stage.
  struct Moment {
    eng::Ticks at;
    bool runs;
    Stage stage;
    int player;
  };

  std::uint32_t draw(RandomPurpose purpose) override;
  // Runs one entry of the chain (`enter()`, which fills reaction_) and plays
  // the reaction; then, in a tally that plays its humans, answers each human
  // asked while nothing is due.
  template <class Enter>
  void react(Enter enter);
  void perform(const Reaction& reaction);
  void take(const Effect& e);
  // What the tally counts of an effect, as Simulator::onEvent counts the
  // same events.
  void count(const Effect& e);
  // The stops of a timed effect put on the queue, its stage run at the last.
  void later(const Effect& e);
  // Where a moved token now stands, for whoever looks.
  void sendToken(const Effect& move) {
    targets_[idx(move.player)][idx(move.token)] = {move.place, move.value};
    seen_[idx(move.player)][idx(move.token)].known = false;
  }
  // Whether the tally has a human act now: the match not ended, within its
  // limits, nothing due.
  bool humanPlaysAtOnce() const {
    return humansByRule_ && tally_ && !ended_ && tally_->turns <= tallyMaxTurns_ &&
           *tallyNow_ <= tallyMaxTime_ && idle();
  }
  // The humans the tally plays, each as it is asked.
  void playHumans();
  // Runs every moment due by now_.
  void runDue();
  void schedule(eng::Ticks at, bool runs, Stage stage, int player);

  Mode mode_;
  Speed speed_;
  eng::Size window_;
  BoardGeometry geo_;
  LabelledRandom& random_;
  Listener listener_;
  MatchState state_;
  TurnInput input_;
  Reaction reaction_;  // filled again by every call into the chain
  bool messagesHeard_ = true;
  bool answering_ = false;  // playHumans() is under way
  MatchResult* tally_ = nullptr;
  double* tallyNow_ = nullptr;
  int tallyMaxTurns_ = 0;
  double tallyMaxTime_ = 0.0;
  bool ended_ = false;
  bool humansByRule_ = false;
  Policy humansPolicy_ = Policy::Computer;
  long long diceThrown_ = 0;
  bool statusKnown_ = true;  // false once the tally has dropped the status line's texts
  std::optional<BrokenRule> illegalMove_;
  const char* status_ = "";  // the status line: the last message
  // Where each token was last sent: every token starts in its yard slot
  // (progress 0 stands there too).
  struct Target {
    TokenPlace place = TokenPlace::OnTrack;
    int progress = 0;
  };
  std::array<std::array<Target, kTokens>, kColours> targets_{};
  // The point of each target, worked out the first time somebody looks.
  struct Seen {
    bool known = false;
    eng::Point at{};
  };
  mutable std::array<std::array<Seen, kTokens>, kColours> seen_{};
  // By time from head_ to tail_ (what is before head_ has run). Only one
  // continuation is ever outstanding, two moments at most (a token's pause
  // and its move); the queue starts again from the front whenever the last
  // moment has run, so a few slots always do.
  static constexpr std::size_t kMoments = 8;
  std::array<Moment, kMoments> queue_{};
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  eng::Ticks now_ = 0;
};

}  // namespace crossrace::sim
