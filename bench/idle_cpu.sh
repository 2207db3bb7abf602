#!/usr/bin/env bash
# How much of one core an idle game window uses: starts crossrace_idle_probe
# (a real window under Xvfb, or SDL's offscreen driver with --offscreen),
# reads its utime+stime from /proc over 10 s and prints the percentage.
# Environment: BUILD_DIR (default build-bench), SKIP_BUILD=1, SECONDS_MEASURED.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-bench}"
MEASURE="${SECONDS_MEASURED:-10}"
MODE=xvfb
[[ "${1:-}" == --offscreen ]] && MODE=offscreen

if [[ "${SKIP_BUILD:-0}" != 1 ]]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCROSSRACE_SDL=ON \
    -DCROSSRACE_BENCH=ON -DCROSSRACE_JNI=OFF >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target crossrace_idle_probe >/dev/null
fi
BIN="$(find "$BUILD_DIR" -name crossrace_idle_probe -type f -perm -u+x | head -n1)"
[[ -x "$BIN" ]] || { echo "crossrace_idle_probe not found under $BUILD_DIR" >&2; exit 1; }

WORK="$(mktemp -d)"
XVFB_PID=""
cleanup() {
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
PIDFILE="$WORK/pid"
RUN_FOR=$((MEASURE + 4))
if [[ $MODE == xvfb ]]; then
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
  # The server picks a free display itself and writes its number once it
  # accepts clients (xvfb-run -a picks one first and starts the server after,
  # which two scripts starting at once can both pick).
  Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do [[ -s "$WORK/display" ]] && break; sleep 0.1; done
  [[ -s "$WORK/display" ]] || { echo "Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(head -n1 "$WORK/display")" SDL_AUDIODRIVER=dummy \
    "$BIN" "$RUN_FOR" --pid-file "$PIDFILE" >"$WORK/log" 2>&1 &
else
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$BIN" "$RUN_FOR" --pid-file "$PIDFILE" >"$WORK/log" 2>&1 &
fi
LAUNCHER=$!

for _ in $(seq 100); do [[ -s "$PIDFILE" ]] && break; sleep 0.1; done
[[ -s "$PIDFILE" ]] || { echo "the probe did not start:" >&2; cat "$WORK/log" >&2; exit 1; }
PID="$(cat "$PIDFILE")"
sleep 1  # let the first frame and start-up work pass

ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
HZ="$(getconf CLK_TCK)"
T0="$(ticks)"
START="$(date +%s.%N)"
sleep "$MEASURE"
T1="$(ticks)"
END="$(date +%s.%N)"
wait "$LAUNCHER" || true
cat "$WORK/log"
awk -v a="$T0" -v b="$T1" -v hz="$HZ" -v s="$START" -v e="$END" -v mode="$MODE" 'BEGIN {
  pct = (b - a) / hz / (e - s) * 100
  printf "idle window (%s): %.2f%% of one core over %.1f s (goal < 1%%)\n", mode, pct, e - s
}'
