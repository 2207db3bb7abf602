// crossrace-sim: plays whole matches headless and prints their figures.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/simulation.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return crossrace::sim::simMain(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
