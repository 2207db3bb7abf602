/*
 * Judges a running game from the outside. checkAll first settles that there is an application, a
 * scene, a known screen and no missing picture, then hands a match layer to checkMatch, the game
 * to checkLiveness and the data folder to checkFiles. The first broken rule ends the chain, so a
 * later check can build on what the earlier ones established. The FileShadow is the state carried
 * from one call to the next, and it moves forward only when checkFiles finds nothing wrong.
 * checkReadBack and checkSaved stand outside the chain, because what they compare need only agree
 * right after a start-up or a save.
 */
#include "tests/monkey/checks.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/engine.h"
#include "match/computer_match_scene.h"
#include "match/pass_and_play_scene.h"
#include "menus/change_board_scene.h"
#include "menus/main_menu.h"
#include "menus/num_players_scene.h"
#include "menus/settings_scene.h"
#include "rules/touch_choice.h"
#include "rules/turns.h"
#include "tools/sim/match_checks.h"
#include "tools/sim/match_loop.h"
#include "tools/sim/policy.h"

namespace crossrace::monkey {

namespace fs = std::filesystem;

namespace {

// Blue to Red are taken as one unbroken run of integers, the same run the colour loops below step
// through.
bool validPlayer(int player) {
  return player >= Blue && player <= Red;
}

Failure failure(std::string check, const std::ostringstream& detail) {
  return {std::move(check), detail.str()};
}

const char* modeName(Mode mode) {
  return mode == Mode::Computer ? "computer match" : "pass-and-play match";
}

// A file's text for a report: short, with line feeds shown.
std::string excerpt(const std::string& text) {
  std::string out;
  // The limit counts characters of the source text. Each line feed then grows to two characters,
  // so the result can exceed 160 even before the dots.
  for (char c : text.substr(0, 160)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  if (text.size() > 160) out += "...";
  return out;
}

// Lists all four colours even in a match of two, so a value that changed on a colour outside the
// match still shows in the report.
std::string stateSummary(const MatchLayer& layer) {
  const MatchState& s = layer.state();
  std::ostringstream out;
  out << modeName(layer.mode()) << " of " << s.numPlayers << ", current " << s.currentPlayer
      << ", winner " << s.finished << ", over " << s.isGameOver << ", rollEnabled "
      << layer.input().roll.rollEnabled << ", dice " << s.diceValue << ", stepsLeft " << s.stepsLeft
      << ", status \"" << layer.statusText() << "\"";
  for (int player = Blue; player <= Red; ++player) {
    const ColourState& c = s.colour(player);
    out << "; " << colourName(player) << " [" << c.progress[0] << " " << c.progress[1] << " "
        << c.progress[2] << " " << c.progress[3] << "] awaiting "
        << layer.input().awaitingTouch[idx(player)] << " mode " << static_cast<int>(c.pending)
        << " steps " << c.steps << " selected " << c.selectedToken << " done " << c.done;
  }
  return out.str();
}

}  // namespace

const char* screenName(Screen screen) {
  switch (screen) {
    case Screen::Title:
      return "title";
    case Screen::PlayersComputer:
      return "players-computer";
    case Screen::PlayersPassAndPlay:
      return "players-pass";
    case Screen::Settings:
      return "settings";
    case Screen::BoardChoice:
      return "board";
    case Screen::MatchComputer:
      return "match-computer";
    case Screen::MatchPassAndPlay:
      return "match-pass";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler that checks
  // switches can point at an enumerator added without a name.
  return "?";
}

// The screen is recognised by the type of layer the driver finds, so a new screen needs its own
// line here or checkAll reports its scene as unknown.
std::optional<Screen> screenOf(testing::GameDriver& game) {
  if (!game.scene()) return std::nullopt;
  if (game.layer<ComputerMatchLayer>()) return Screen::MatchComputer;
  if (game.layer<PassAndPlayLayer>()) return Screen::MatchPassAndPlay;
  if (game.layer<MainMenu>()) return Screen::Title;
  // Both number screens use one layer class and differ in its mode: 1 is the computer one, any
  // other value counts as pass-and-play.
  if (auto* players = game.layer<NumPlayersLayer>())
    return players->mode() == 1 ? Screen::PlayersComputer : Screen::PlayersPassAndPlay;
  if (game.layer<SettingsLayer>()) return Screen::Settings;
  if (game.layer<ChangeBoardLayer>()) return Screen::BoardChoice;
  return std::nullopt;
}

MatchLayer* matchLayer(testing::GameDriver& game) {
  return game.layer<MatchLayer>();
}

const char* colourName(int player) {
  static const char* const kNames[] = {"?", "Blue", "Yellow", "Green", "Red"};
  // A number outside the four colours falls back to entry 0, so a report on a corrupt state prints
  // "?" and does not read past the table.
  return kNames[validPlayer(player) ? player : 0];
}

bool rollAvailable(const MatchLayer& layer) {
  const MatchState& s = layer.state();
  if (!sim::humanAsked(s, layer.input(), layer.mode()) || !layer.input().roll.rollEnabled)
    return false;
  // The state alone does not prove that a person can roll, since the control may be hidden or
  // disabled on screen. A missing menu or item counts as no roll.
  const eng::Menu* menu = layer.diceMenu(s.currentPlayer);
  const eng::MenuItem* item = layer.diceItem(s.currentPlayer);
  return menu && item && menu->isShown() && menu->isEnabled() && item->isVisible() &&
         item->isEnabled();
}

// An empty result has three causes: a number that is no colour, a token without a sprite, or no
// token that may move.
std::vector<int> legalTokens(const MatchLayer& layer, int player) {
  std::vector<int> legal;
  if (!validPlayer(player)) return legal;
  // The points come from the sprites and not from the progress values, so the answer follows what
  // a person sees and touches. All of them are gathered first because the outcomes are worked out
  // from the whole set.
  std::array<BoardPoint, kTokens> points{};
  for (int t = 1; t <= kTokens; ++t) {
    const eng::Sprite* sprite = layer.tokenSprite(player, t);
    // Nothing has been added to the list yet, so a missing sprite gives an empty answer and never
    // a partial one.
    if (!sprite) return legal;
    points[idx(t)] = toBoard(sprite->getPosition());
  }
  const sim::TouchOptions options = sim::touchOptions(
      sim::touchOutcomes(layer.state().colour(player), points, layer.geometry().touchRadius));
  for (std::size_t k = 0; k < options.centreCount(); ++k) legal.push_back(options.centre(k).at);
  return legal;
}

bool touchAvailable(const MatchLayer& layer) {
  const MatchState& s = layer.state();
  if (!sim::humanAsked(s, layer.input(), layer.mode()) ||
      !layer.input().awaitingTouch[idx(s.currentPlayer)])
    return false;
  // The flag that a touch is awaited is not enough. With 3 steps to go and every token in the yard
  // the list is empty, and the answer is no.
  return !legalTokens(layer, s.currentPlayer).empty();
}

bool matchEnded(const MatchLayer& layer) {
  // The rule decides after a finish; before the first one every match goes on.
  const MatchState& s = layer.state();
  // With finished at 0 the first test already gives false, whatever isGameOver says, and
  // matchGoesOn is not asked.
  return s.finished >= 1 && !matchGoesOn(layer.mode(), s.numPlayers, s.finished, s.isGameOver);
}

// The pointers own nothing, so they must not be used after the nodes under root are gone.
std::vector<eng::MenuItem*> usableButtons(eng::Node* root) {
  std::vector<eng::MenuItem*> out;
  for (eng::Node* n : eng::testing::allNodes(root)) {
    auto* item = dynamic_cast<eng::MenuItem*>(n);
    if (!item || !item->isShown() || !item->isEnabled()) continue;
    // Only the direct parent counts: an item that hangs under any other kind of node is left out.
    auto* menu = dynamic_cast<eng::Menu*>(item->getParent());
    if (!menu || !menu->isEnabled()) continue;
    out.push_back(item);
  }
  return out;
}

// The sprites come first because the invariants further down are judged at the points where the
// tokens are drawn.
Verdict checkMatch(const MatchLayer& layer) {
  for (int player = Blue; player <= Red; ++player)
    for (int t = 1; t <= kTokens; ++t)
      if (!layer.tokenSprite(player, t)) {
        std::ostringstream d;
        d << colourName(player) << " token " << t << " has no sprite";
        return failure("token", d);
      }
  // The invariants every runner of whole matches checks, on the points the
  // layer draws its tokens at.
  std::string status;
  const sim::MatchSight sight = sim::sightOfLayer(layer, status);
  if (std::optional<sim::BrokenRule> broken = sim::checkMatch(sight, layer.geometry())) {
    // The status line's own check names the text; the others the whole match.
    if (broken->check != "status text") broken->detail += "; " + stateSummary(layer);
    return Failure{std::move(broken->check), std::move(broken->detail)};
  }
  return std::nullopt;
}

Verdict checkLiveness(testing::GameDriver& game) {
  // A finite time means some timed action is still to come, so the game moves on by itself and
  // needs nobody's input.
  if (std::isfinite(game.nextEvent())) return std::nullopt;
  const MatchLayer* layer = matchLayer(game);
  if (!layer) {
    // A front-end screen waits for a button (or the back key).
    if (usableButtons(game.scene()).empty()) {
      std::ostringstream d;
      d << "a front-end screen shows no usable button";
      return failure("freeze", d);
    }
    return std::nullopt;
  }
  // One of the three is enough. Other buttons on a match screen do not count, so a stalled match
  // is reported even while its menu still works. A computer colour's turn with nothing pending
  // also fails, as both helpers ask for a human.
  if (rollAvailable(*layer) || touchAvailable(*layer) || matchEnded(*layer)) return std::nullopt;
  std::ostringstream d;
  d << "nothing is pending and no person can act: " << stateSummary(*layer);
  return failure("freeze", d);
}

// Binary mode keeps the bytes as they are, which the exact comparisons with formatted text rely
// on. No value means the file could not be opened, while an empty file gives an empty string.
std::optional<std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The order decides which name a fault gets: stray files, lost files, parsing, settings, choices,
// then matches.
Verdict checkFiles(const fs::path& dir, const GameStore& store, FileShadow& shadow) {
  std::error_code ec;
  // A folder that does not exist yet is no fault by itself. Every read below then finds no file,
  // and the store must still hold its defaults.
  if (fs::exists(dir, ec)) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      const std::string name = entry.path().filename().string();
      bool known = false;
      for (const char* file : kFileNames) known = known || name == file;
      for (const ChoiceSetting& setting : kChoiceSettings)
        known = known || name == setting.fileName;
      // A directory that bears a known name is stray too.
      if (!known || !entry.is_regular_file()) {
        std::ostringstream d;
        d << "the data folder holds \"" << name << "\"";
        return failure("stray file", d);
      }
    }
  }
  FileShadow now;
  for (std::size_t i = 0; i < kFileNames.size(); ++i) {
    now.text[i] = readText(dir / kFileNames[i]);
    // Only the step from present to absent is a fault; a file that appears for the first time is
    // in order.
    if (shadow.text[i] && !now.text[i]) {
      std::ostringstream d;
      d << kFileNames[i] << " existed and has gone";
      return failure("lost file", d);
    }
  }
  // The indexes follow kFileNames: 0 is the settings, 1 the computer match, 2 the pass-and-play
  // match. The shadow uses the same ones, so a change of order there must be carried through here.
  const auto& settingsText = now.text[0];
  const auto& aiText = now.text[1];
  const auto& multiText = now.text[2];
  // Parsing is tested before any comparison with the store, so a garbled file is named as such and
  // not as an unsaved setting.
  if (settingsText && !parseSettings(*settingsText)) {
    std::ostringstream d;
    d << "DataS does not parse: \"" << excerpt(*settingsText) << "\"";
    return failure("file parse", d);
  }
  if (aiText && !parsePlayWithAI(*aiText)) {
    std::ostringstream d;
    d << "DataA does not parse: \"" << excerpt(*aiText) << "\"";
    return failure("file parse", d);
  }
  if (multiText && !parseMultiAuto(*multiText)) {
    std::ostringstream d;
    d << "DataB does not parse: \"" << excerpt(*multiText) << "\"";
    return failure("file parse", d);
  }
  // Settings are saved the moment they change, so memory and disk agree.
  if (settingsText) {
    if (*settingsText != formatSettings(store.settings)) {
      std::ostringstream d;
      d << "DataS holds \"" << excerpt(*settingsText) << "\" but the settings are \""
        << excerpt(formatSettings(store.settings)) << "\"";
      return failure("settings saved", d);
    }
  } else if (!(store.settings == Settings{})) {
    // Without a file only the default settings are in order, since any change would have written
    // one.
    std::ostringstream d;
    d << "the settings changed to \"" << excerpt(formatSettings(store.settings))
      << "\" but DataS was never written";
    return failure("settings saved", d);
  }
  // A choice is saved the moment it changes too.
  for (const ChoiceSetting& setting : kChoiceSettings) {
    const int choice = store.choices[static_cast<std::size_t>(setting.which)];
    const std::optional<std::string> text = readText(dir / setting.fileName);
    // With a file its text must match the choice exactly; without one the choice must still be 0,
    // its default.
    if (text ? *text != formatChoice(setting, choice) : choice != 0) {
      std::ostringstream d;
      d << setting.fileName << " holds \"" << excerpt(text.value_or(""))
        << "\" but the choice is \"" << setting.words[static_cast<std::size_t>(choice)] << "\"";
      return failure("settings saved", d);
    }
  }
  // A match file is written from the store's match, as it stands then.
  if (aiText && aiText != shadow.text[1] && *aiText != formatPlayWithAI(store.ai, store.winSize)) {
    std::ostringstream d;
    d << "DataA was written with \"" << excerpt(*aiText) << "\" but the store holds \""
      << excerpt(formatPlayWithAI(store.ai, store.winSize)) << "\"";
    return failure("match saved", d);
  }
  if (multiText && multiText != shadow.text[2] &&
      *multiText != formatMultiAuto(store.multiAuto, store.winSize)) {
    std::ostringstream d;
    d << "DataB was written with \"" << excerpt(*multiText) << "\" but the store holds \""
      << excerpt(formatMultiAuto(store.multiAuto, store.winSize)) << "\"";
    return failure("match saved", d);
  }
  // This has to stay last: settingsText, aiText and multiText are references into now, and after a
  // failure the shadow must keep the last good contents.
  shadow = std::move(now);
  return std::nullopt;
}

Verdict checkReadBack(const fs::path& dir, const GameStore& store) {
  // The store as start-up makes it, then each file as the store's own
  // readers take it: a refused file leaves the start-up value, a match is
  // settled as a restore settles it.
  GameStore read = startupStore(store.winSize);
  readSettings(dir, read);
  for (const ChoiceSetting& setting : kChoiceSettings) readChoice(dir, setting.which, read);
  readPlayWithAI(dir, read);
  readMultiAuto(dir, read);
  // Opens the file again, for the wording of a report only; the comparisons use the values already
  // read.
  const auto says = [&](const char* name) {
    const auto text = readText(dir / name);
    return text ? "\"" + excerpt(*text) + "\"" : std::string("nothing (no file)");
  };
  if (!(read.settings == store.settings)) {
    std::ostringstream d;
    d << "DataS says " << says(kSettingsFileName) << " but the game started with \""
      << excerpt(formatSettings(store.settings)) << "\"";
    return failure("read back", d);
  }
  for (const ChoiceSetting& setting : kChoiceSettings) {
    const std::size_t i = static_cast<std::size_t>(setting.which);
    if (read.choices[i] != store.choices[i]) {
      std::ostringstream d;
      d << setting.fileName << " says " << says(setting.fileName) << ", read as \""
        << setting.words[static_cast<std::size_t>(read.choices[i])]
        << "\", but the game started with \""
        << setting.words[static_cast<std::size_t>(store.choices[i])] << "\"";
      return failure("read back", d);
    }
  }
  // The match values themselves are compared; the formatted texts serve only to show the
  // difference.
  if (!(read.ai == store.ai)) {
    std::ostringstream d;
    d << "DataA says " << says(kPlayWithAIFileName) << ", read as \""
      << excerpt(formatPlayWithAI(read.ai, store.winSize)) << "\", but the game started with \""
      << excerpt(formatPlayWithAI(store.ai, store.winSize)) << "\"";
    return failure("read back", d);
  }
  if (!(read.multiAuto == store.multiAuto)) {
    std::ostringstream d;
    d << "DataB says " << says(kMultiAutoFileName) << ", read as \""
      << excerpt(formatMultiAuto(read.multiAuto, store.winSize))
      << "\", but the game started with \""
      << excerpt(formatMultiAuto(store.multiAuto, store.winSize)) << "\"";
    return failure("read back", d);
  }
  return std::nullopt;
}

// Works in two steps, file against store and then store against layer, so the detail tells whether
// the writing or the copying of the match went astray.
Verdict checkSaved(const MatchLayer& layer, const GameStore& store, const fs::path& dir) {
  const bool computer = layer.mode() == Mode::Computer;
  const MatchState& record = computer ? store.ai : store.multiAuto;
  const auto text = readText(dir / (computer ? kPlayWithAIFileName : kMultiAutoFileName));
  const std::string expected =
      computer ? formatPlayWithAI(record, store.winSize) : formatMultiAuto(record, store.winSize);
  if (!text || *text != expected) {
    std::ostringstream d;
    d << "after Save the file holds \"" << excerpt(text.value_or("<missing>")) << "\" instead of \""
      << excerpt(expected) << "\"";
    return failure("save button", d);
  }
  const MatchState& s = layer.state();
  // Only the current colour, the finished count, the number of players, the done flags and the
  // progress are compared. Dice, remaining steps and awaited touches may differ.
  bool same = record.currentPlayer == s.currentPlayer && record.finished == s.finished &&
              record.numPlayers == s.numPlayers;
  for (int player = Blue; player <= Red; ++player) {
    // Colours that take no part in this match are left out of the comparison.
    if (!plays(s.numPlayers, player)) continue;
    const ColourState& saved = record.colours[idx(player)];
    const ColourState& c = s.colour(player);
    same = same && saved.done == c.done;
    for (int t = 1; t <= kTokens; ++t) same = same && saved.progress[idx(t)] == c.progress[idx(t)];
  }
  if (!same) {
    std::ostringstream d;
    d << "the saved match \"" << excerpt(expected)
      << "\" is not the running one: " << stateSummary(layer);
    return failure("save button", d);
  }
  return std::nullopt;
}

Verdict checkAll(testing::GameDriver& game, FileShadow& shadow) {
  GameApp* app = GameApp::sharedApp();
  if (!app) return Failure{"game", "there is no application object"};
  // Once the director has ended, no scene is expected and only the files are still checked.
  if (!game.director().hasEnded()) {
    if (!game.scene()) return Failure{"scene", "no scene runs and the director has not ended"};
    if (!screenOf(game)) return Failure{"scene", "the running scene is none of the game's screens"};
    if (!game.platform().missingPictures.empty())
      return Failure{"picture", "missing picture " + game.platform().missingPictures.front()};
    if (const MatchLayer* layer = matchLayer(game)) {
      // The match comes before liveness, so a corrupt state is reported under its own rule and not
      // as the freeze it may cause.
      if (auto v = checkMatch(*layer)) return v;
    }
    if (auto v = checkLiveness(game)) return v;
  }
  // An earlier failure returns before this point and leaves the shadow untouched.
  return checkFiles(game.dataDir(), app->store(), shadow);
}

}  // namespace crossrace::monkey
