// The baseline of the like-for-like figures: a bare SDL program that does the
// game's recorded work with plain SDL calls. It reads a draw list written by
// crossrace_match_record (bench/draw_list.h), loads the same picture files
// with SDL_image (converted to 32-bit ARGB and, as the game's SDL backend
// does, kept without alpha and drawn unblended when every pixel is opaque,
// else with alpha and blended), renders the same lines of text with SDL_ttf in the same font
// files and sizes, loads the same sounds with SDL_mixer, and draws the same
// rectangles in the same order with SDL_RenderCopy(Ex) / SDL_RenderFillRect.
//
//   crossrace_bare_replay --list FILE [--size W H] [--passes N]
//       Frame time: every picture, and every copy of a picture stretched to a
//       size it is drawn at, is made once before the clock starts; then
//       every recorded frame is replayed (clear, draws, present) and timed.
//       Hidden window, software renderer, no vsync, no sound: as the game's
//       side was recorded. Prints one JSON line with the game's times from
//       the file beside the replay's.
//   crossrace_bare_replay --list FILE --first-frame [--icon FILE]
//       Start-up: a shown 480 x 800 window with the game's renderer choice,
//       the window icon, the list's pictures, text and sounds loaded in
//       order, its first frame drawn (stretched while drawing, as the game's
//       first frame is) and presented; prints "loop end: monotonic N ns" when
//       CROSSRACE_PRINT_LOOP_END is set, and ends.
//   crossrace_bare_replay --list FILE --window [--icon FILE]
//       Memory: the same window, the file read as it goes, pictures and
//       sounds loaded where the list has them, stretched copies made when
//       first drawn, every recorded frame drawn and presented; prints one
//       JSON line with VmHWM.
//   --shot FILE (with --first-frame or --window) keeps the last frame drawn
//   as a PNG, to compare with the game's (crossrace_match_record --shot).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/draw_list.h"

namespace {

using crossrace::bench::Draw;
using crossrace::bench::Frame;
using crossrace::bench::Picture;
using Clock = std::chrono::steady_clock;

struct Args {
  std::string list, icon, shot;
  int width = 480, height = 800;
  int passes = 1;
  bool firstFrame = false, window = false;
};

struct Loaded {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  bool blended = true;
};

class Bare {
 public:
  explicit Bare(SDL_Renderer* r) : r_(r) {}
  ~Bare() {
    for (auto& [key, t] : copies_) SDL_DestroyTexture(t);
    for (auto& p : pictures_)
      if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [key, f] : fonts_)
      if (f) TTF_CloseFont(f);
    for (auto* c : effects_) Mix_FreeChunk(c);
    if (music_) Mix_FreeMusic(music_);
  }

  void load(std::uint32_t index, const Picture& p) {
    if (pictures_.size() <= index) pictures_.resize(index + 1);
    SDL_Surface* surface = nullptr;
    if (!p.label) {
      surface = IMG_Load(p.file.c_str());
    } else if (TTF_Font* font = openFont(p.font, p.pointSize)) {
      const SDL_Color white{255, 255, 255, 255};
      surface = p.text.find('\n') == std::string::npos
                    ? TTF_RenderUTF8_Blended(font, p.text.c_str(), white)
                    : TTF_RenderUTF8_Blended_Wrapped(font, p.text.c_str(), white, 0);
    }
    if (!surface) {
      std::fprintf(stderr, "cannot load %s%s\n", p.file.c_str(), p.text.c_str());
      return;
    }
    // The pixels decide, for every picture, drawn at start or not: the game
    // looks at each one as it loads it, so this does too.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) return;
    const bool blend = !opaque(converted);
    Loaded& l = pictures_[index];
    // A texture without alpha for an opaque picture, as the game's backend
    // makes it (SDL_CreateTextureFromSurface would give it an alpha channel,
    // which the software renderer copies slower). XRGB and ARGB share one
    // memory layout, so the same pixels fill either.
    l.texture = SDL_CreateTexture(r_, blend ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                                  SDL_TEXTUREACCESS_STATIC, converted->w, converted->h);
    if (l.texture && SDL_UpdateTexture(l.texture, nullptr, converted->pixels, converted->pitch)) {
      SDL_DestroyTexture(l.texture);
      l.texture = nullptr;
    }
    l.w = converted->w;
    l.h = converted->h;
    l.blended = blend;
    SDL_FreeSurface(converted);
    if (!l.texture) return;
    SDL_SetTextureBlendMode(l.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeLinear);
  }

  void sound(const std::string& file, bool music) {
    if (!audio_) {
      audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
               Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
      if (audio_) Mix_AllocateChannels(16);
    }
    if (!audio_) return;
    if (music) {
      if (music_) Mix_FreeMusic(music_);
      music_ = Mix_LoadMUS(file.c_str());
      if (music_) Mix_PlayMusic(music_, -1);
    } else if (Mix_Chunk* c = Mix_LoadWAV(file.c_str())) {
      effects_.push_back(c);
    }
  }

  // The texture a draw copies from: the picture itself at its own size,
  // else its copy stretched to the drawn size (made now when there is none
  // and copies are wanted).
  SDL_Texture* source(const Draw& d, bool copies) {
    if (d.picture >= pictures_.size()) return nullptr;
    const Loaded& l = pictures_[d.picture];
    if (!l.texture || !copies || (d.w == l.w && d.h == l.h)) return l.texture;
    auto key = std::make_tuple(d.picture, d.w, d.h);
    if (auto it = copies_.find(key); it != copies_.end()) return it->second;
    SDL_Texture* copy =
        SDL_CreateTexture(r_, l.blended ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                          SDL_TEXTUREACCESS_TARGET, d.w, d.h);
    if (copy) {
      SDL_SetRenderTarget(r_, copy);
      SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(r_, l.texture, nullptr, nullptr);
      SDL_SetTextureBlendMode(l.texture, l.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetRenderTarget(r_, nullptr);
      SDL_SetTextureBlendMode(copy, l.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    copies_.emplace(key, copy);
    return copy;
  }

  void clear() {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
  }

  void draw(const Draw& d, SDL_Texture* t) {
    const SDL_Rect dst{d.x, d.y, d.w, d.h};
    if (d.picture == Draw::kFill) {
      SDL_SetRenderDrawBlendMode(r_, d.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r_, d.r, d.g, d.b, d.a);
      SDL_RenderFillRect(r_, &dst);
    } else if (!t) {
      return;
    } else if (d.flip) {
      SDL_RenderCopyEx(r_, t, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(d.flip));
    } else {
      SDL_RenderCopy(r_, t, nullptr, &dst);
    }
  }

  void frame(const Frame& f, bool copies) {
    clear();
    for (const Draw& d : f.draws) draw(d, d.picture == Draw::kFill ? nullptr : source(d, copies));
    if (!shot.empty()) saveShot();
    SDL_RenderPresent(r_);
  }

  // Where to keep the last frame drawn by frame(), as PNG (empty: nowhere).
  std::string shot;

  std::size_t copies() const { return copies_.size(); }

 private:
  static bool opaque(const SDL_Surface* argb) {
    const auto* row = static_cast<const std::uint8_t*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y, row += argb->pitch) {
      const auto* px = reinterpret_cast<const std::uint32_t*>(row);
      for (int x = 0; x < argb->w; ++x)
        if ((px[x] >> 24) != 0xFF) return false;
    }
    return true;
  }

  TTF_Font* openFont(const std::string& file, int size) {
    auto key = std::make_pair(file, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    fonts_.emplace(key, f);
    return f;
  }

  void saveShot() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
      IMG_SavePNG(s, shot.c_str());
    SDL_FreeSurface(s);
  }

  SDL_Renderer* r_;
  std::vector<Loaded> pictures_;
  std::map<std::tuple<std::uint32_t, int, int>, SDL_Texture*> copies_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::vector<Mix_Chunk*> effects_;
  Mix_Music* music_ = nullptr;
  bool audio_ = false;
};

bool parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    auto is = [&](const char* name, int values) {
      return !std::strcmp(argv[i], name) && i + values < argc;
    };
    if (is("--list", 1)) {
      a.list = argv[++i];
    } else if (is("--icon", 1)) {
      a.icon = argv[++i];
    } else if (is("--size", 2)) {
      a.width = std::atoi(argv[++i]);
      a.height = std::atoi(argv[++i]);
    } else if (is("--shot", 1)) {
      a.shot = argv[++i];
    } else if (is("--passes", 1)) {
      a.passes = std::atoi(argv[++i]);
    } else if (is("--first-frame", 0)) {
      a.firstFrame = true;
    } else if (is("--window", 0)) {
      a.window = true;
    } else {
      return false;
    }
  }
  return !a.list.empty() && a.width > 0 && a.height > 0 && a.passes > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: %s --list FILE [--size W H] [--passes N] | --first-frame | --window\n"
                 "       [--icon FILE]\n",
                 argv[0]);
    return 2;
  }
  const bool shown = args.firstFrame || args.window;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  // No IMG_Init: IMG_Load needs none, and the game calls none.
  TTF_Init();
  SDL_Window* window = SDL_CreateWindow(
      "Crossrace", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, args.width, args.height,
      shown ? SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  if (!args.icon.empty()) {
    if (SDL_Surface* icon = IMG_Load(args.icon.c_str())) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    }
  }
  SDL_Renderer* renderer = nullptr;
  if (shown)
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(renderer, args.width, args.height);

  int status = 0;
  {
    Bare bare(renderer);
    if (shown) bare.shot = args.shot;
    crossrace::bench::DrawListReader reader;
    reader.onPicture = [&](std::uint32_t i, const Picture& p) { bare.load(i, p); };
    std::string error;
    if (args.firstFrame) {
      reader.maxFrames = 1;
      reader.onSound = [&](const std::string& f, bool music) { bare.sound(f, music); };
      reader.onFrame = [&](const Frame& f) { bare.frame(f, false); };
      if (!reader.read(args.list, &error)) status = 1;
      if (std::getenv("CROSSRACE_PRINT_LOOP_END")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("loop end: monotonic %lld ns\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
      }
    } else if (args.window) {
      std::uint64_t frames = 0;
      reader.onSound = [&](const std::string& f, bool music) { bare.sound(f, music); };
      reader.onFrame = [&](const Frame& f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        bare.frame(f, true);
        ++frames;
      };
      if (!reader.read(args.list, &error)) status = 1;
      std::printf("{\"frames\": %llu, \"copies\": %zu, \"vmhwm_kib\": %ld}\n",
                  static_cast<unsigned long long>(frames), bare.copies(),
                  crossrace::bench::peakResidentKiB());
    } else {
      // Frame time: everything made before the clock starts, each draw's
      // texture looked up once.
      std::vector<Frame> frames;
      reader.onFrame = [&](const Frame& f) { frames.push_back(f); };
      if (!reader.read(args.list, &error)) status = 1;
      std::vector<std::vector<SDL_Texture*>> sources(frames.size());
      std::vector<double> engineMs;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        engineMs.push_back(frames[i].engineMs);
        for (const Draw& d : frames[i].draws)
          sources[i].push_back(d.picture == Draw::kFill ? nullptr : bare.source(d, true));
      }
      std::vector<double> medians, p99s;
      for (int pass = 0; pass < args.passes; ++pass) {
        std::vector<double> ms;
        ms.reserve(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
          const auto t0 = Clock::now();
          bare.clear();
          const auto& draws = frames[i].draws;
          for (std::size_t k = 0; k < draws.size(); ++k) bare.draw(draws[k], sources[i][k]);
          SDL_RenderPresent(renderer);
          ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        auto q = crossrace::bench::quantiles(ms);
        medians.push_back(q.median);
        p99s.push_back(q.p99);
      }
      auto e = crossrace::bench::quantiles(engineMs);
      auto bm = crossrace::bench::quantiles(medians);
      auto bp = crossrace::bench::quantiles(p99s);
      std::size_t draws = 0;
      for (const auto& f : frames) draws += f.draws.size();
      std::printf(
          "{\"width\": %d, \"height\": %d, \"frames\": %zu, \"draws\": %zu, \"copies\": %zu, "
          "\"passes\": %d, \"engine_median_ms\": %.4f, \"engine_p99_ms\": %.4f, "
          "\"bare_median_ms\": %.4f, \"bare_p99_ms\": %.4f}\n",
          args.width, args.height, frames.size(), draws, bare.copies(), args.passes, e.median,
          e.p99, bm.median, bp.median);
    }
    if (status) std::fprintf(stderr, "%s\n", error.c_str());
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  Mix_CloseAudio();
  TTF_Quit();
  SDL_Quit();
  return status;
}
