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
// of its own), never at the frames of the tumbling die. A run that records
// nothing (see tallyInto) keeps no queue where it need not: a stop that the
// runner's loop would only count and go on from passes where the chain
// makes it, and its stage runs straight after.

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
  // Whether each reaction of the chain is kept whole and played once the
  // chain has answered, as the match screen plays it (the default: a
  // transcript's checks look at the match between effects and see it as
  // the whole reaction left it), or each effect acted on as the chain makes
  // it, with no reaction kept. The listener hears the same events either
  // way; what it reads of the match at a roll or a finish is the same.
  void keepReactions(bool keep) { keepReactions_ = keep; }
  // An unrecorded run: what the listener would count of the events (turns,
  // rolls, sixes, cuts, finishes, places, refusals) goes straight into
  // `result` instead, nobody is told what a value is drawn for, and the
  // chain runs on from stop to stop by itself: each stop counted into
  // result->events and its seconds added to `now`, as the runner's loop
  // would count and add them, and the stage it ends with run at once, as
  // long as the loop would take the match on there (no human asked, the
  // match not ended, within `maxTurns` turns and `maxTime` seconds).
  // Nothing (the default) sends the events to the listener again. Effects
  // are acted on as the chain makes them either way (see keepReactions).
  void tallyInto(MatchResult* result, double* now, int maxTurns, double maxTime);
  // Whether a finish counted by the tally ended the match.
  bool ended() const { return ended_; }
  // Whether the tally plays the humans itself, by the computer player's
  // rule, as each is asked (their tokens must stand apart, see
  // tokensApart): a roll at once, a choice handed to the chain as the touch
  // rules answer a touch on the rule's token. Only while the loop would take
  // the match on; a human the rule finds nothing for is left asked.
  void playHumansByRule(bool play) { humansByRule_ = play; }
  // The same with the token `policy` names (Computer: the computer player's
  // rule; Strong: Strong's move).
  void playHumansBy(Policy policy) {
    humansByRule_ = true;
    humansPolicy_ = policy;
  }
  // Who plays the computer colours (Classic unless told).
  void setComputer(Strength strength) { state_.computer = strength; }
  // The dice the tally has seen thrown: a human's roll goes on at once as
  // far as the loop would take it, so this tells whether the roll began.
  long long diceThrown() const { return diceThrown_; }
  // The first move the chain applied that was not one of legalMoves() of
  // its colour (every move is checked before it is applied), if any.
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

  // Effects acted on as the chain makes them: each in the one slot.
  struct AtOnce {
    explicit AtOnce(ChainMatch& m) : match(m) {}
    ChainMatch& match;
    // Here, not in the match, so that what is written for an effect nobody
    // reads need not be written at all; never cleared, as every field an
    // effect's kind names is written for it.
    Effect slot;
    Effect& add() { return slot; }
    // What nobody here acts on (sounds, raising, the buttons) is dropped
    // where the chain makes it.
    void done(const Effect& e);
    void applying(const ColourState& own, int mover, Move move) {
      match.checkMove(own, mover, move);
    }
  };
  // A reaction kept whole, with every move checked as it is applied.
  struct Kept {
    Kept(Reaction& r, ChainMatch& m) : reaction(r), match(m) {}
    Reaction& reaction;
    ChainMatch& match;
    Effect& add() { return reaction.add(); }
    void done(const Effect&) {}
    void applying(const ColourState& own, int mover, Move move) {
      match.checkMove(own, mover, move);
    }
  };
  // Effects acted on as the chain makes them, counted into the tally; their
  // stops pass at once where they may. The squares of a move go on inside
  // the chain's step (tookStop); any other stage that passed is left here
  // for the caller to run. Nobody reads the screen's cues here, and the
  // humans that play by the rule are played here.
  struct Tallied {
    static constexpr bool kDropsCues = true;
    explicit Tallied(ChainMatch& m) : match(m) {}
    ChainMatch& match;
    Effect slot;  // as in AtOnce
    bool took = false;
    bool goesOn = false;  // `stage` for `player` is due now
    Stage stage{};
    int player = 0;
    Effect& add() { return slot; }
    [[gnu::always_inline]] inline void done(const Effect& e);
    bool tookStop() const { return took; }
    bool passSquares(int mover, int token, int squares, int progress) {
      return match.passSquares(mover, token, squares, progress);
    }
    void applying(const ColourState& own, int mover, Move move) {
      match.checkMove(own, mover, move);
    }
    bool rollsAtOnce(int /*player*/) const { return match.humanPlaysAtOnce(); }
    std::optional<TouchChoice> choiceAtOnce(const MatchState& s, int mover) const;
  };

  void checkMove(const ColourState& own, int player, Move move) {
    if (!illegalMove_ && !isLegal(own, move)) illegalMove_ = sim::checkMove(own, player, move);
  }

  std::uint32_t draw(RandomPurpose purpose) override;
  // Runs one entry of the chain (`enter(chain)`) into reaction_ and plays
  // it, or into AtOnce.
  template <class Enter>
  void react(Enter enter);
  void perform(const Reaction& reaction);
  // What one effect does here; inline, so that where the chain makes an
  // effect of a known kind only that kind's work is left.
  void take(const Effect& e);
  // The stops of a timed effect put on the queue, its stage run at the last.
  void later(const Effect& e);
  // Where a moved token now stands, for whoever looks.
  void sendToken(const Effect& move) {
    targets_[idx(move.player)][idx(move.token)] = {move.place, move.value};
    seen_[idx(move.player)][idx(move.token)].known = false;
  }
  // A timed effect whose stops the tally lets go by at once, as the loop
  // would stop at each: whether it did. Not when a stop takes no time (the
  // loop's own stop counting decides then) or the last would go past the
  // run's time limit (the loop gives up there).
  [[gnu::always_inline]] inline bool passAtOnce(const Effect& e);
  // The squares of a move let go by at once, each square's pause and slide
  // counted and added as the loop would at its two stops (the same ticks
  // and the same sums, one square after the other); the token then stands
  // on `progress`. Not when something is queued, a stop takes no time or
  // the last would pass the run's time limit: the squares go one by one.
  bool passSquares(int player, int token, int squares, int progress);
  // Whether the loop would go on at the next stop as the match stands (a
  // tally that plays the humans never leaves one asked at a stop). Inline,
  // as it is asked at every stop.
  bool loopGoesOn() const {
    return !ended_ && tally_->turns <= tallyMaxTurns_ &&
           (humansByRule_ || !humanAsked(state_, input_, mode_));
  }
  // Whether the loop would have a human act now, where the tally plays them:
  // the match not ended, within its limits, nothing due.
  bool humanPlaysAtOnce() const {
    return humansByRule_ && !ended_ && tally_->turns <= tallyMaxTurns_ &&
           *tallyNow_ <= tallyMaxTime_ && idle();
  }
  // Runs every moment due by now_.
  void runDue();
  void schedule(eng::Ticks at, bool runs, Stage stage, int player);

  Mode mode_;
  Speed speed_;
  eng::Size window_;
  BoardGeometry geo_;
  LabelledRandom& random_;
  Listener listener_;
  // The mode's pause before a square and slide onto it at its speed, in ticks and back
  // in seconds, as every stop of a square adds them: worked out once.
  eng::Ticks squarePause_;
  eng::Ticks squareSlide_;
  double squarePauseSeconds_;
  double squareSlideSeconds_;
  MatchState state_;
  TurnInput input_;
  Reaction reaction_;  // filled again by every call into the chain
  bool messagesHeard_ = true;
  bool keepReactions_ = true;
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
