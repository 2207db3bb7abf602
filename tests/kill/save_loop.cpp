// Saves the settings file over and over, as a running game does when its
// player keeps changing a setting. Two of these in one folder, one of them in
// its own pid namespace, stand for two games sharing a home folder from
// different sandboxes: every save of each must land.
//
// Usage: crossrace_save_loop DIR SAVES
// Exits 0 when every save succeeded; otherwise prints the first failure.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/game_store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR SAVES\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const long saves = std::strtol(argv[2], nullptr, 10);
  crossrace::GameStore store = crossrace::startupStore({480.0f, 800.0f});
  for (long i = 0; i < saves; ++i) {
    store.settings.currentBoard = static_cast<int32_t>(i % 6 + 1);
    store.settings.pianoMusic = i % 2 == 0;
    errno = 0;
    if (!crossrace::saveSettings(dir, store)) {
      std::fprintf(stderr, "save %ld of %ld failed (%s)\n", i + 1, saves, std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
