#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# CROSSRACE_BUILD_DIR picks another build folder (default build/).
build=${CROSSRACE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target crossrace -j"$(nproc)"
exec "$build/crossrace" "$@"
