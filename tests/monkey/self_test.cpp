// The monkey's checks shown a broken game: each case breaks one thing in a
// running match and expects the check that guards it to say so. A checker
// that stays silent here would stay silent in the long runs too.

#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

#include "engine/engine.h"
#include "match/computer_match_scene.h"
#include "tests/monkey/monkey.h"

namespace crossrace::monkey {

namespace {

// The computer match's layer with its status line open to the test.
class ProbeLayer : public ComputerMatchLayer {
 public:
  // Changes the label alone and leaves the match state as it was, so the two no longer agree.
  void say(const char* text) { statusLabel()->setString(text); }
};

// One running game for one case. The fixed seed gives each case the same start, and game is
// declared before layer so that the fixture lets go of its layer before the game is torn down.
struct Fixture {
  testing::GameDriver game{testing::GameOptions{.seed = 5}};
  std::shared_ptr<ProbeLayer> layer;
  FileShadow shadow;

  GameApp& app() { return game.app(); }
  const std::filesystem::path& dir() { return game.dataDir(); }
  MatchState& state() { return layer->state(); }

  // A new four-colour match against the computer, as the number screen
  // starts it, run on until Blue is asked to roll.
  bool start() {
    app().match(Mode::Computer).numPlayers = 4;
    // Puts DataA into the folder, so that the cases which remove it, overwrite it or read it back
    // have a file to work on.
    app().saveMatch(Mode::Computer);
    auto scene = std::make_shared<eng::Scene>();
    layer = std::make_shared<ProbeLayer>();
    scene->addChild(layer);
    if (!layer->init()) return false;
    game.director().replaceScene(scene);
    // Jumps from one timed event to the next on the virtual clock. The limit of 1000 ends a match
    // that never gets to Blue, and an infinite time means that waiting longer would bring nothing.
    for (int i = 0; i < 1000 && !rollAvailable(*layer); ++i) {
      const double next = game.nextEvent();
      if (!std::isfinite(next)) break;
      game.advance(next);
    }
    return rollAvailable(*layer);
  }

  void write(const char* name, const std::string& text) {
    // Goes round the store on purpose. The temporary stream closes at the end of the statement, so
    // the text is on disk before a check reads it.
    std::ofstream(dir() / name, std::ios::binary) << text;
  }
};

// The function receives a fixture that has just passed checkAll, breaks one thing and returns the
// verdict of the check it calls.
struct Case {
  const char* name;
  const char* check;  // the check that must fire
  std::function<Verdict(Fixture&)> breakAndCheck;
};

const Case kCases[] = {
    {"a token off its point", "token position",
     [](Fixture& f) {
       eng::Sprite* sprite = f.layer->tokenSprite(Blue, 1);
       const eng::Point p = sprite->getPosition();
       // Only the sprite moves; the progress stays, so the drawn point and the point of the
       // progress disagree.
       sprite->setPosition({p.x + 3.0f, p.y});
       return checkAll(f.game, f.shadow);
     }},
    {"a progress beyond home", "progress",
     [](Fixture& f) {
       // One above home is the smallest value beyond the upper end of the range.
       f.state().colour(Yellow).progress[2] = kHomeProgress + 1;
       return checkAll(f.game, f.shadow);
     }},
    {"a finished count without a finished colour", "finished count",
     [](Fixture& f) {
       f.state().finished = 1;
       return checkAll(f.game, f.shadow);
     }},
    {"a status line the game never shows", "status text",
     [](Fixture& f) {
       f.layer->say("Rolling dice for Purple");
       return checkAll(f.game, f.shadow);
     }},
    {"a roll whose chain stops", "freeze",
     [](Fixture& f) {
       // The press starts the roll and the stop cuts it off. No timed action is left and no roll
       // is on offer, so checkLiveness finds nothing it can accept.
       f.layer->rollDicePressed();
       eng::Engine::get().actions().stopEverything();
       return checkAll(f.game, f.shadow);
     }},
    {"a human asked to touch with no token able to move", "freeze",
     [](Fixture& f) {
       // The chain has to be stopped here as well, since any timed action still pending would let
       // checkLiveness pass at once.
       f.layer->rollDicePressed();
       eng::Engine::get().actions().stopEverything();
       ColourState& blue = f.state().colour(Blue);
       f.layer->input().awaitingTouch[idx(Blue)] = true;
       blue.pending = Pending::Steps;
       blue.steps = 3;  // every token is in the yard: none may move 3
       return checkAll(f.game, f.shadow);
     }},
    {"a picture that does not exist", "picture",
     [](Fixture& f) {
       f.layer->addChild(eng::Sprite::create("noSuchPicture.png"));
       return checkAll(f.game, f.shadow);
     }},
    {"a settings file that does not parse", "file parse",
     [](Fixture& f) {
       f.write(kSettingsFileName, "6\n1\n0\n1\n1\n");
       return checkAll(f.game, f.shadow);
     }},
    {"a temporary file left behind", "stray file",
     [](Fixture& f) {
       // The content is a proper match text, so the name alone must give the file away.
       f.write(".DataA.tmp.1.0",
               formatPlayWithAI(f.app().match(Mode::Computer), f.app().store().winSize));
       return checkAll(f.game, f.shadow);
     }},
    {"a setting changed but not saved", "settings saved",
     [](Fixture& f) {
       // Flipping the present value makes memory differ from disk whatever the default is.
       f.app().setSetting(Setting::Vibrate, !f.app().setting(Setting::Vibrate));
       return checkAll(f.game, f.shadow);
     }},
    {"a match file written with another match", "match saved",
     [](Fixture& f) {
       MatchState other = f.app().match(Mode::Computer);
       // Changes a copy, so the store keeps its own match. The new text differs from both the
       // shadow and the store, which is what marks it as a wrong write.
       other.colours[0].progress[0] = 9;
       f.write(kPlayWithAIFileName, formatPlayWithAI(other, f.app().store().winSize));
       return checkAll(f.game, f.shadow);
     }},
    {"a saved file that disappears", "lost file",
     [](Fixture& f) {
       // Noticed only because the baseline check has already put the text of DataA into the
       // shadow.
       std::filesystem::remove(f.dir() / kPlayWithAIFileName);
       return checkAll(f.game, f.shadow);
     }},
    {"a start-up that reads another match than the file's", "read back",
     [](Fixture& f) {
       // The file was saved for 4 players, so reading it back gives 4 against the 2 now in the
       // store.
       f.app().match(Mode::Computer).numPlayers = 2;
       return checkReadBack(f.dir(), f.app().store());
     }},
    {"a start-up that reads another choice than the file's", "read back",
     [](Fixture& f) {
       const ChoiceSetting& speed = choiceSetting(Choice::Speed);
       // Here the file changes and the store stays, the reverse of the case before.
       f.write(speed.fileName, formatChoice(speed, 1));
       return checkReadBack(f.dir(), f.app().store());
     }},
    {"a Save that misses the running match", "save button",
     [](Fixture& f) {
       // The save comes first, so file and store agree and the first half of checkSaved passes.
       // Only the comparison with the running layer can notice Green's second token at 12.
       f.layer->saveGameMenu(nullptr);
       f.state().colour(Green).progress[1] = 12;
       return checkSaved(*f.layer, f.app().store(), f.dir());
     }},
};

// Files a sound start-up reads as the store means them: the read-back check
// must pass them, or it reports the store's own mends as faults and real
// failures hide among those reports.
struct SoundStart {
  const char* name;
  Mode mode;
  int colour;  // saved with every token home just before its finish
};

const SoundStart kSoundStarts[] = {
    {"a computer match saved during Yellow's last step", Mode::Computer, Yellow},
    {"a computer match saved during Blue's last step", Mode::Computer, Blue},
    {"a pass-and-play match saved during Green's last step", Mode::PassAndPlay, Green},
};

int soundStartsMissed() {
  int missed = 0;
  for (const SoundStart& c : kSoundStarts) {
    MatchState saved;
    saved.numPlayers = 4;
    saved.currentPlayer = c.colour;
    // All four tokens are home while done is still false: the moment between the last step and the
    // finish, which a restore has to settle.
    saved.colour(c.colour).progress = {kHomeProgress, kHomeProgress, kHomeProgress, kHomeProgress};
    const WindowSize size{480.0f, 800.0f};
    const bool computer = c.mode == Mode::Computer;
    testing::GameOptions options;
    // The file is handed over with the options because the game reads its folder as it starts.
    options.files = {{computer ? kPlayWithAIFileName : kMultiAutoFileName,
                      computer ? formatPlayWithAI(saved, size) : formatMultiAuto(saved, size)}};
    testing::GameDriver game(std::move(options));
    const MatchState& read = game.app().match(c.mode);
    // Without the finish the case would not show what it is meant to, so this counts as missed
    // before the read-back is tried.
    if (!read.colour(c.colour).done) {
      std::cerr << "self-test \"" << c.name << "\": the start-up did not finish the colour\n";
      ++missed;
      continue;
    }
    if (const Verdict verdict = checkReadBack(game.dataDir(), game.app().store())) {
      std::cerr << "self-test \"" << c.name << "\": a sound start-up fails [" << verdict->check
                << "]: " << verdict->detail << "\n";
      ++missed;
      continue;
    }
    std::cout << "ok: " << c.name << " -> read back as finished\n";
  }
  return missed;
}

}  // namespace

int selfTest() {
  int missed = soundStartsMissed();
  for (const Case& c : kCases) {
    // A fresh fixture for each case keeps one fault from leaking into the next and makes the order
    // of the table free.
    Fixture f;
    if (!f.start()) {
      std::cerr << "self-test \"" << c.name << "\": the match never asked Blue to roll\n";
      ++missed;
      continue;
    }
    // The sound game passes every check, so a report below is the fault's.
    if (Verdict baseline = checkAll(f.game, f.shadow)) {
      std::cerr << "self-test \"" << c.name << "\": the sound game fails [" << baseline->check
                << "]: " << baseline->detail << "\n";
      ++missed;
      continue;
    }
    const Verdict verdict = c.breakAndCheck(f);
    // The name must match exactly: a fault caught by a different check than the expected one
    // counts as missed.
    if (!verdict || verdict->check != c.check) {
      std::cerr << "self-test \"" << c.name << "\": expected [" << c.check << "], got "
                << (verdict ? "[" + verdict->check + "]: " + verdict->detail : "nothing") << "\n";
      ++missed;
      continue;
    }
    std::cout << "ok: " << c.name << " -> [" << verdict->check << "]\n";
  }
  std::cout << (missed == 0 ? "self-test: every fault was caught\n"
                            : "self-test: faults went unnoticed\n");
  return missed;
}

}  // namespace crossrace::monkey
