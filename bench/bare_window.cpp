// The baseline for the desktop program's start-up, memory and idle figures:
// the least an SDL program does to show a window like the game's. It opens a
// resizable 480 x 800 window, makes its renderer the way the game's host does
// (accelerated with vsync when there is a device, else SDL's software
// renderer straight onto the window's framebuffer), draws and presents one
// frame, then either ends or keeps the window open.
//
//   crossrace_bare_window [--seconds S] [--pid-file FILE]
//
// Without --seconds it ends right after its first present, so the whole
// process's wall time is its time to a first frame. With --seconds it waits
// for events (as an idle game window does) for that long; the frame is shown
// again when the window is exposed.

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  double seconds = 0;
  std::string pidFile;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--pid-file") && i + 1 < argc) {
      pidFile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--seconds S] [--pid-file FILE]\n", argv[0]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Crossrace", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        480, 800, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  // The same choice as the game's host, so both sides pay for the same
  // graphics stack.
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(renderer, 480, 800);
  auto present = [renderer] {
    SDL_SetRenderDrawColor(renderer, 32, 32, 32, 255);
    SDL_RenderClear(renderer);
    // A square where the game shows its board, so the frame is not one flat
    // colour to a script that waits for a picture.
    const SDL_Rect board{0, 160, 480, 480};
    SDL_SetRenderDrawColor(renderer, 230, 230, 230, 255);
    SDL_RenderFillRect(renderer, &board);
    SDL_RenderPresent(renderer);
  };
  present();
  // The same report as the game's, at the same point: just after the first
  // present returned.
  if (std::getenv("CROSSRACE_PRINT_LOOP_END")) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("loop end: monotonic %lld ns\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
  }
  if (!pidFile.empty()) std::ofstream(pidFile) << ::getpid() << "\n";

  const Uint64 start = SDL_GetTicks64();
  const auto limit = static_cast<Uint64>(seconds * 1000.0);
  while (SDL_GetTicks64() - start < limit) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) {
      if (e.type == SDL_QUIT) break;
      if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        present();
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
