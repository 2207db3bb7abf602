#pragma once

// The standings of a match that has ended: each colour's place, who won, the
// number of turns and of cuts and the match's length, and the two ways on
// (the same players again, or the title). The words are plain functions of
// the match and its tally; the panel shows them over the board and leaves
// the status line, below the board, as the match left it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "rules/match_state.h"
#include "rules/match_tally.h"

namespace crossrace {

struct StandingsRow {
  int player = 0;
  int place = 0;  // 1..4
  bool finished = false;
  int tokensHome = 0;
  friend bool operator==(const StandingsRow&, const StandingsRow&) = default;
};

// The colours taking part, in their places: those that finished in the
// order they finished, then those still racing, the one furthest on (the
// most steps gone by its four tokens) first and colours level in player
// order. A finished colour whose place nobody counted (it finished before
// the match was read back from its file) takes the first place left free.
std::vector<StandingsRow> standingsRows(const MatchState& match, const MatchTally& tally);

// "35:12", or "1:02:03" past an hour; whole seconds, rounded down.
std::string lengthWords(double seconds);

struct StandingsText {
  std::string title;              // who won: "You won", "Green A.I won"
  std::vector<std::string> rows;  // "1st  Blue (you)  home", "2nd  Green A.I  2 of 4 home"
  std::string figures;            // "84 turns, 7 cuts, 35:12"
  // For a match read back from its file, what the figures count: "counted
  // since the match was reopened"; empty otherwise.
  std::string note;
  // Every line, in the order a screen reader hears them.
  std::vector<std::string> lines() const;
};
StandingsText standingsText(Mode mode, const MatchState& match, const MatchTally& tally);

// The standings over the board, with a "Play Again" and a "Title" button.
class StandingsPanel {
 public:
  // Builds the panel on `layer` for a window of `win` and the layer's scales
  // (x for text and width, y for height), the buttons calling `playAgain`
  // and `toTitle`; with no `playAgain`, the Title button alone. Once only; a
  // second call does nothing.
  void show(eng::Node& layer, const StandingsText& text, eng::Size win, double scaleX,
            double scaleY, std::function<void()> playAgain, std::function<void()> toTitle);
  bool shown() const { return panel_ != nullptr; }
  // What tests look at.
  const eng::Sprite* panel() const { return panel_.get(); }
  std::vector<std::string> texts() const;
  eng::MenuItem* playAgainItem() const { return playAgain_.get(); }
  eng::MenuItem* titleItem() const { return toTitle_.get(); }

 private:
  std::shared_ptr<eng::Sprite> panel_;
  std::vector<std::shared_ptr<eng::Label>> labels_;
  std::shared_ptr<eng::MenuItem> playAgain_;
  std::shared_ptr<eng::MenuItem> toTitle_;
  std::shared_ptr<eng::Menu> menu_;
};

}  // namespace crossrace
