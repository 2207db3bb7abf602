/*
 * Describes one fixed game scene as plain data and turns it into running engine nodes. build()
 * fills the description, busyScene() hands the same object to every caller, and runBusyScene()
 * walks it, scales design units to the surface and starts the result on the director.
 * movingToken() gives the token's place as a function of time; runBusyScene() samples it at its
 * two turning points, so engine and bare loop follow one path. pictureFolder() settles which
 * folder the scene's file names are loaded from, and callers pass its answer to their loader.
 */
#include "bench/bench_scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace crossrace::bench {

namespace {

struct Picture {
  const char* name;
  int w, h;
  // Alpha in the top byte. The tokens' C0 makes them translucent, so the placeholders exercise
  // blending as well as plain copies.
  Uint32 argb;
};

// Every picture the scene uses, with its size in the game's assets.
const Picture kPictures[] = {
    {"BlackA.jpg", 480, 800, 0xFF202020},
    {"Board6.jpg", 480, 480, 0xFF806040},
    {"blueToken.png", 28, 28, 0xC00000FF},
    {"redToken.png", 28, 28, 0xC0FF0000},
    {"greenToken.png", 28, 28, 0xC000FF00},
    {"yellowToken.png", 28, 28, 0xC0FFFF00},
    {"1.jpg", 40, 40, 0xFFFFFFFF},
    {"2.jpg", 40, 40, 0xFFEEEEEE},
    {"3.jpg", 40, 40, 0xFFDDDDDD},
    {"4.jpg", 40, 40, 0xFFCCCCCC},
    {"5.jpg", 40, 40, 0xFFBBBBBB},
    {"6.jpg", 40, 40, 0xFFAAAAAA},
    {"menu.png", 104, 48, 0xFF3060A0},
    {"menuClicked.png", 104, 48, 0xFF2050C0},
    {"newGame.png", 104, 48, 0xFF3060A0},
    {"newGameClicked.png", 104, 48, 0xFF2050C0},
    {"saveGame.png", 104, 48, 0xFF3060A0},
    {"saveGameClicked.png", 104, 48, 0xFF2050C0},
    {"newBoard.png", 104, 48, 0xFF3060A0},
    {"newBoardClicked.png", 104, 48, 0xFF2050C0},
    {"onSwitch.png", 110, 50, 0xFF30A060},
    {"onSwitchClicked.png", 110, 50, 0xFF20C050},
    {"offSwitch.png", 110, 50, 0xFFA03060},
    {"offSwitchClicked.png", 110, 50, 0xFFC02050},
    {"rollDiceBlue.jpg", 56, 40, 0xFF0000A0},
    {"rollDiceRed.jpg", 48, 76, 0xFFA00000},
    {"rollDiceGreen.jpg", 60, 40, 0xFF00A000},
    {"rollDiceYellow.jpg", 40, 84, 0xFFA0A000},
};

// Tokens go in colour by colour, so tokens[0] is the first blue one, which runBusyScene() sets
// moving.
BusyScene build() {
  BusyScene s;
  s.background = {{"BlackA.jpg", "", 240, 400}, {"Board6.jpg", "", 240, 440}};
  // Four tokens of each colour in the four corners of the board.
  const char* colours[] = {"blueToken.png", "redToken.png", "greenToken.png", "yellowToken.png"};
  // Both arrays share their index with the colours: blue is lower left, red lower right, green
  // upper right, yellow upper left, as y grows upwards.
  const float cornerX[] = {60, 420, 420, 60};
  const float cornerY[] = {260, 260, 620, 620};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 4; ++i) {
      // i % 2 picks the column and i / 2 the row, each 17 units off the corner point. Blue lands
      // on x 43 or 77 and y 243 or 277, which leaves 6 units between tokens 28 wide.
      s.tokens.push_back({colours[c], "", cornerX[c] + static_cast<float>((i % 2) * 34 - 17),
                          cornerY[c] + static_cast<float>((i / 2) * 34 - 17)});
    }
  }
  s.die = {"1.jpg", "", 240, 140};
  s.dieFrames = {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"};
  s.buttons = {{"menu.png", "", 60, 40},           {"newGame.png", "", 180, 40},
               {"saveGame.png", "", 300, 40},      {"newBoard.png", "", 420, 40},
               {"onSwitch.png", "", 70, 770},      {"offSwitch.png", "", 410, 770},
               {"rollDiceBlue.jpg", "", 40, 140},  {"rollDiceRed.jpg", "", 440, 140},
               {"rollDiceGreen.jpg", "", 40, 680}, {"rollDiceYellow.jpg", "", 440, 680}};
  for (const auto& b : s.buttons) {
    std::string pressed = b.file;
    // The suffix goes in at the last dot: menu.png has it at 4 and becomes menuClicked.png.
    // Without a dot insert() would throw, so such a button's name needs an ending.
    auto dot = pressed.rfind('.');
    // The dice-roll buttons have no pressed picture of their own.
    if (pressed.rfind("rollDice", 0) != 0) pressed.insert(dot, "Clicked");
    // Added for dice-roll buttons too, unchanged, because runBusyScene() reads buttons and pressed
    // with one index.
    s.pressed.push_back(pressed);
  }
  s.labels = {{"", "Player 1 Turn", 240, 190}, {"", "Touch one of your Token to Move", 240, 215}};
  return s;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const BusyScene& busyScene() {
  static const BusyScene scene = build();
  return scene;
}

// Neither pointer may be null, and seconds must not be negative, since fmod keeps the sign and x
// would start below 40.
void movingToken(double seconds, float* x, float* y) {
  // Four seconds across the board's bottom row and four back.
  double phase = std::fmod(seconds, 8.0);
  // Rises from 0 to 1 and falls back without a jump: 1 s gives 0.25 and x 140, 6 s gives 0.5 and x
  // 240.
  double t = phase < 4.0 ? phase / 4.0 : (8.0 - phase) / 4.0;
  *x = static_cast<float>(40.0 + 400.0 * t);
  *y = 232.0f;
}

// All or nothing: a single missing picture switches the whole set to placeholders, so the two
// kinds are not mixed.
std::filesystem::path pictureFolder(const std::filesystem::path& assets) {
  bool complete = true;
  for (const auto& p : kPictures) complete = complete && std::filesystem::exists(assets / p.name);
  if (complete) return assets;
  // Remembered for the life of the process, as the bare loop asks for the folder again with each
  // picture it loads.
  static std::filesystem::path made;
  if (!made.empty()) return made;
  // The process id keeps runs at the same time out of each other's files.
  made = std::filesystem::temp_directory_path() / ("crossrace-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(made);
  std::fprintf(stderr, "assets incomplete: using placeholder pictures in %s\n",
               made.string().c_str());
  for (const auto& p : kPictures) {
    // The format matches the layout of argb, so the raw value can go to SDL_FillRect without
    // mapping.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, p.argb);
    // A lighter frame, so the pictures are not flat colour.
    SDL_Rect inner{2, 2, p.w - 4, p.h - 4};
    // The XOR leaves alpha alone and flips two bits in each colour byte: 0xFF202020 becomes
    // 0xFF101010.
    SDL_FillRect(s, &inner, p.argb ^ 0x00303030);
    // The loader goes by content, not by the name's ending.
    IMG_SavePNG(s, (made / p.name).string().c_str());
    SDL_FreeSurface(s);
  }
  return made;
}

void runBusyScene(int w, int h) {
  const auto& design = busyScene();
  // Each axis has its own scale. On 1080 x 1920 they are 2.25 and 2.4, so the die at (240, 140)
  // goes to (540, 336).
  const double sx = w / 480.0, sy = h / 800.0;
  auto place = [&](const std::shared_ptr<eng::Node>& node, const Placed& p) {
    node->setPosition({static_cast<float>(p.x * sx), static_cast<float>(p.y * sy)});
    node->setScaleX(sx);
    node->setScaleY(sy);
  };
  auto scene = std::make_shared<eng::Scene>();
  auto layer = std::make_shared<eng::Layer>();
  scene->addChild(layer);
  for (const auto& p : design.background) {
    auto s = eng::Sprite::create(p.file);
    place(s, p);
    layer->addChild(s);
  }
  std::vector<eng::MenuItem::Handler> none(design.buttons.size());
  std::vector<std::shared_ptr<eng::MenuItem>> items;
  for (std::size_t i = 0; i < design.buttons.size(); ++i) {
    auto item = eng::MenuItem::create(design.buttons[i].file, design.pressed[i], none[i]);
    place(item, design.buttons[i]);
    items.push_back(item);
  }
  // The numbers given to addChild rank the groups: tokens 1, die 2, menu 3, labels 4. The bare
  // loop in frame_bench.cpp adds its items in that same order.
  layer->addChild(eng::Menu::create(items), 3);
  for (std::size_t i = 0; i < design.tokens.size(); ++i) {
    auto t = eng::Sprite::create(design.tokens[i].file);
    place(t, design.tokens[i]);
    layer->addChild(t, 1);
    if (i == 0) {
      // To and fro along the bottom row, for as long as the benchmark runs.
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      crossrace::bench::movingToken(0, &x0, &y0);
      crossrace::bench::movingToken(4, &x1, &y1);
      std::vector<eng::ActionPtr> steps;
      // Actions are finite, so the trip is repeated: 200 times 8 s lasts 1600 s, or 96,000 frames
      // of 1/60 s.
      for (int k = 0; k < 200; ++k) {
        steps.push_back(
            eng::moveTo(4.0, {static_cast<float>(x1 * sx), static_cast<float>(y1 * sy)}));
        steps.push_back(
            eng::moveTo(4.0, {static_cast<float>(x0 * sx), static_cast<float>(y0 * sy)}));
      }
      // Replaces the corner position from place(), so the first leg starts where movingToken(0)
      // does and covers the full 400 units.
      t->setPosition({static_cast<float>(x0 * sx), static_cast<float>(y0 * sy)});
      t->runAction(eng::sequence(std::move(steps)));
    }
  }
  auto die = eng::Sprite::create(design.die.file);
  place(die, design.die);
  layer->addChild(die, 2);
  std::vector<std::string> frames;
  // 3000 pictures at 1/30 s last 100 s, or 6000 frames of 1/60 s. The remainder wraps the six
  // names, so k = 7 shows 2.jpg.
  for (int k = 0; k < 3000; ++k) frames.push_back(design.dieFrames[k % design.dieFrames.size()]);
  die->runAction(eng::animate(frames, crossrace::bench::kDieFrameSeconds));
  for (const auto& p : design.labels) {
    auto label = eng::Label::create(p.text, "Arial", design.labelPoints);
    place(label, p);
    layer->addChild(label, 4);
  }
  eng::Engine::get().director().runWithScene(scene);
}

}  // namespace crossrace::bench
