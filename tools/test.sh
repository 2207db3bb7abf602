#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
#   tools/test.sh             normal build in build/
#   tools/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   tools/test.sh --threads   ThreadSanitizer build of the phone library in build-tsan/, and
#                             its real-JVM test, whose threads call the library at once
#   tools/test.sh --node      the headless suite built as WebAssembly (Debian's emscripten)
#                             in build-node/, run by node, and the simulator's
#                             transcripts there compared with the native build's
#   tools/test.sh --online    the online rooms, their dice and transcripts, and two
#                             browsers playing each other (tools/online.sh --test)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--online" ]; then
  exec tools/online.sh --test
fi
tools/install-deps.sh

dir=build
flags=(-DCROSSRACE_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags+=(-DCROSSRACE_SANITIZE=ON -DCROSSRACE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  # Leaks inside the system's graphics and font libraries are not ours.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
  export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizer/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

if [ "${1:-}" = "--node" ]; then
  tools/install-deps.sh emscripten node-acorn
  # emcc's own scripts load acorn from Debian's node module folder.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  emcmake cmake -S . -B build-node -DCROSSRACE_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-node -j"$(nproc)" --target crossrace_tests crossrace-sim
  ctest --test-dir build-node --output-on-failure -L node
  # The rules compiled for the page play as the native ones: the simulator's
  # summaries and transcripts, native and WebAssembly, byte for byte.
  cmake -S . -B build -DCROSSRACE_WERROR=ON >/dev/null
  cmake --build build -j"$(nproc)" --target crossrace-sim
  tests/sim_node/compare_sims.sh build/tools/sim/crossrace-sim build-node/tools/sim/crossrace-sim.js
  exit
fi

if [ "${1:-}" = "--threads" ]; then
  cmake -S . -B build-tsan -DCROSSRACE_WERROR=ON -DCROSSRACE_TSAN=ON -DCROSSRACE_SDL=OFF \
    -DCROSSRACE_BENCH=OFF >/dev/null
  cmake --build build-tsan -j"$(nproc)" --target crossrace_jni crossrace_jni_probes crossrace_jni_classes
  # The first calls racing, one drawing thread after another for the same
  # game, and with the GLES backend its renderer thread drawing through EGL
  # while the activity's thread sends input, and a whole match.
  ctest --test-dir build-tsan --output-on-failure -R '^jni_(host(_split|_play|_handover)?|shipping_exports)$'
  exit
fi

cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
