#!/usr/bin/env bash
# Strong's decision time in Chromium with the processor slowed four times
# (bench/web/strong_decisions.js says how), beside the same program natively:
#
#   bench/web/run_strong_bench.sh [MATCHES]        (default 300)
#
# The rules and bench/strong_bench.cpp are built for WebAssembly as the page
# builds the game (MinSizeRel, -Os, WebAssembly exceptions), in one file
# with the module inside it, and run in a blank page. Needs emscripten,
# chromium and node; playwright-core comes from tests/web.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
matches=${1:-300}
chromium=${CHROMIUM:-/usr/bin/chromium}
# shellcheck source=bench/web/bench_site.sh
. "$here/bench_site.sh"
use_test_modules playwright-core
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH="/usr/share/nodejs:$NODE_PATH"
em++ -std=c++20 -Os -fwasm-exceptions -I"$repo" "$repo/bench/strong_bench.cpp" "$repo"/rules/*.cpp \
  -sSINGLE_FILE=1 -sINVOKE_RUN=0 -sEXPORTED_RUNTIME_METHODS=callMain -sALLOW_MEMORY_GROWTH=1 \
  -o "$work/strong_bench.js"
node "$here/strong_decisions.js" --script "$work/strong_bench.js" --matches "$matches" \
  --chromium "$chromium"
