#!/usr/bin/env bash
# The page's figures in Debian's Chromium, each beside its baseline in the
# same run (bench/web/web_bench.js says what each one is):
#
#   bench/web/run_web_bench.sh [PAGE_DIR]     (default build-web/page)
#
# 1. the first download before the title is drawn, raw and gzip'd
# 2. navigation to the first drawn title frame, cold and warm, against a bare
#    page that draws the title's background picture once (bench/web/bare.html)
# 3. frame cost of a 4-player match against the computer in the page, against
#    the desktop build's bench/match_frame_bench at 480x800
#
# Environment: RUNS (runs of each page, default 11), FRAMES (match frames to
# time, default 1500), SEED (default 1, as the desktop benchmark's), CHROMIUM
# (default /usr/bin/chromium), DESK_BUILD_DIR (a desktop build with
# CROSSRACE_BENCH=ON; default build-bench, built when missing; SKIP_DESKTOP=1
# leaves the desktop side out), KEEP=DIR to keep the logs and JSON in DIR.
# Needs chromium, node, npm and python3; playwright-core comes from
# tests/web (npm ci there, as tests/web/package-lock.json pins it).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
page=$(cd "${1:-$repo/build-web/page}" && pwd)
chromium=${CHROMIUM:-/usr/bin/chromium}
desk=${DESK_BUILD_DIR:-$repo/build-bench}

[ -f "$page/index.html" ] || { echo "run_web_bench: no page in $page (tools/web.sh --build-only)" >&2; exit 1; }
[ -x "$chromium" ] || { echo "run_web_bench: no Chromium at $chromium (apt-get install chromium)" >&2; exit 1; }
# shellcheck source=bench/web/bench_site.sh
. "$here/bench_site.sh"
use_test_modules playwright-core
make_work

# --- the desktop's match frames, on the same seed and size -----------------------
desktop_json=""
if [ "${SKIP_DESKTOP:-0}" != 1 ]; then
  bench_bin=$(find "$desk" -name crossrace_match_frame_bench -type f -perm -u+x 2>/dev/null | head -n1 || true)
  if [ -z "$bench_bin" ]; then
    cmake -S "$repo" -B "$desk" -DCMAKE_BUILD_TYPE=Release -DCROSSRACE_SDL=ON \
      -DCROSSRACE_BENCH=ON -DCROSSRACE_JNI=OFF -DCROSSRACE_WERROR=OFF >/dev/null
    cmake --build "$desk" -j"$(nproc)" --target crossrace_match_frame_bench >/dev/null
    bench_bin=$(find "$desk" -name crossrace_match_frame_bench -type f -perm -u+x | head -n1)
  fi
  echo "run_web_bench: desktop match frames ($bench_bin, 480x800)" >&2
  SDL_AUDIODRIVER=dummy "$bench_bin" --benchmark_filter='BM_Match/480/800' \
    --benchmark_format=json >"$work/desktop.json" 2>"$work/desktop.err"
  desktop_json=$work/desktop.json
fi

# --- the two pages on one server ---------------------------------------------------
site=$work/site
rm -rf "$site"
mkdir -p "$site/bare"
cp -r "$page" "$site/game"
cp "$here/bare.html" "$site/bare/index.html"
cp "$repo/assets/backgroundA.jpg" "$site/bare/"
port=$(free_port)
serve "$port" bare/ "$work/server.log" python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
# The same folder again, cross-origin isolated, for the match's frame times:
# only there does the page's clock read finer than 100 microseconds.
iport=$(free_port)
serve "$iport" bare/ "$work/isolated.log" python3 "$here/serve_isolated.py" --bind 127.0.0.1 --directory "$site" "$iport"

node "$here/web_bench.js" --url "http://127.0.0.1:$port/" --isolated-url "http://127.0.0.1:$iport/" --page-dir "$site/game" \
  --runs "${RUNS:-11}" --frames "${FRAMES:-1500}" --seed "${SEED:-1}" \
  --chromium "$chromium" --json "$work/web_bench.json" ${desktop_json:+--desktop "$desktop_json"}
