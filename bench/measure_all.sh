#!/usr/bin/env bash
# Measures Crossrace's speed and cost, each figure beside its baseline
# measured in the same run, and prints one table:
#   measurement | Crossrace | baseline | ratio | goal | met?
#
#   bench/measure_all.sh
#
# 1. whole 4-player matches per CPU second through the real layers (crossrace-sim)
# 2. start-up to the first presented title frame, against a bare SDL window
# 3. frame cost of a real match on the software renderer, against the bare loop
# 4. peak memory while a match is played in the window, against the bare window
# 5. processor time while the match waits for Blue's roll, against the bare window
# 6. the figures of bench/run_benchmarks.sh and bench/idle_cpu.sh
#
# Environment: BUILD_DIR (default build-bench in the source tree), SKIP_BUILD=1
# to use an existing build, RUNS (start-up pairs, default 11), REPEATS (window
# sessions and simulation runs, default 3), PLAY_SECONDS (default 15),
# IDLE_SECONDS (default 10), KEEP=DIR to keep the logs and pictures in DIR.
# Needs Xvfb, xdotool, ImageMagick and python3 (tools/install-deps.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-bench}"
RUNS="${RUNS:-11}"
REPEATS="${REPEATS:-3}"
PLAY_SECONDS="${PLAY_SECONDS:-15}"
IDLE_SECONDS="${IDLE_SECONDS:-10}"
PM="python3 $ROOT/bench/proc_measure.py"

TARGETS=(crossrace crossrace-sim crossrace_frame_bench crossrace_match_frame_bench
  crossrace_idle_probe crossrace_bare_window crossrace_window_points)
if [[ "${SKIP_BUILD:-0}" != 1 ]]; then
  # No -Werror: an optimised build may warn where the checked build does not.
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCROSSRACE_SDL=ON \
    -DCROSSRACE_BENCH=ON -DCROSSRACE_JNI=OFF -DCROSSRACE_WERROR=OFF >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${TARGETS[@]}" >/dev/null
fi
bin() {
  local b
  b="$(find "$BUILD_DIR" -name "$1" -type f -perm -u+x | head -n1)"
  [[ -x "$b" ]] || { echo "$1 not found under $BUILD_DIR" >&2; exit 1; }
  echo "$b"
}
GAME="$(bin crossrace)"
SIM="$(bin crossrace-sim)"
MATCH_BENCH="$(bin crossrace_match_frame_bench)"
BARE="$(bin crossrace_bare_window)"
POINTS="$(bin crossrace_window_points)"
for tool in Xvfb xdotool python3 import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh)" >&2; exit 1; }
done

if [[ -n "${KEEP:-}" ]]; then
  WORK="$KEEP"
  mkdir -p "$WORK"
else
  WORK="$(mktemp -d)"
fi
ROWS="$WORK/rows.tsv"
: >"$ROWS"
XVFB_PID=""
cleanup() {
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
  [[ -z "${KEEP:-}" ]] && rm -rf "$WORK"
  return 0
}
trap cleanup EXIT
note() { echo "[$(date +%H:%M:%S)] $*" >&2; }
row() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$ROWS"; }
# calc EXPR: awk arithmetic, printed with the given format.
calc() { awk "BEGIN { printf $1 }"; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END {
  print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minmax() { tr ' ' '\n' | grep . | sort -g | awk -v f="$1" 'NR == 1 { lo = $1 } { hi = $1 }
  END { printf f "-" f, lo, hi }'; }
met() { awk "BEGIN { print ($1) ? \"yes\" : \"NO\" }"; }

export SDL_AUDIODRIVER=dummy

# ---- 1. simulation throughput -----------------------------------------------------
note "1. whole matches per second (crossrace-sim, $REPEATS runs of 2000 matches)"
rates=""
wallrates=""
for _ in $(seq "$REPEATS"); do
  # The sim is one thread: matches per second of its own processor time is
  # matches per second per core, whatever else the machine is doing.
  t="$($PM cputime "$WORK/sim.err" -- "$SIM" --mode ai --players 4 --matches 2000 --seed 1)"
  rates+="$(calc "\"%.1f\", 2000 / $t") "
  wallrates+="$(sed -n 's/.*(\([0-9.]*\) matches\/s).*/\1/p' "$WORK/sim.err") "
done
r="$(median <<<"$rates")"
row "4-player matches per second per core (crossrace-sim, median of $REPEATS; $(minmax %.0f <<<"$rates"))" \
  "$(calc "\"%.0f\", $r")" "—" "—" "≥ 1000" "$(met "$r >= 1000")"
note "   per CPU second: $rates; by the sim's own wall clock: $wallrates"

# ---- 2. start-up to the first presented frame ----------------------------------------
XVFB_DISPLAYFD="$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x1400x24 -nolisten tcp 3>"$XVFB_DISPLAYFD" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 50); do [[ -s "$XVFB_DISPLAYFD" ]] && break; sleep 0.1; done
[[ -s "$XVFB_DISPLAYFD" ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$XVFB_DISPLAYFD")"
export DISPLAY

note "2. start-up to the first presented frame ($RUNS pairs under Xvfb $DISPLAY)"
# "First presented frame": from just before the process is started to the
# return of its first SDL_RenderPresent, on CLOCK_MONOTONIC. The game ends its
# loop after one turn, which draws and presents the title screen, and reports
# the clock there; the bare window reports it after its one present. A fresh
# data folder every run; the file cache is warm after the warm-up runs.
CROSSRACE_MAX_FRAMES=1 CROSSRACE_PRINT_LOOP_END=1 $PM pair "$RUNS" -- \
  "$GAME" --data-dir "{data}" -- "$BARE" >"$WORK/startup.json"
python3 - "$WORK/startup.json" >>"$ROWS" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
ms = lambda s: f"{s['median'] * 1000:.1f} ({s['min'] * 1000:.1f}-{s['max'] * 1000:.1f})"
r = d["ratio_first"]
print("\t".join([f"start-up to the first presented title frame, ms (median (min-max) of {len(d['a'])})",
                 ms(d["a_first"]), ms(d["b_first"]) + " (bare window)",
                 f"{r['median']:.2f} ({r['min']:.2f}-{r['max']:.2f})", "≤ 1.5",
                 "yes" if r["median"] <= 1.5 else "NO"]))
r = d["ratio_wall"]
print("\t".join(["the same runs from start to exit (tear-down included), ms",
                 ms(d["a_wall"]), ms(d["b_wall"]) + " (bare window)",
                 f"{r['median']:.2f} ({r['min']:.2f}-{r['max']:.2f})", "—", "—"]))
PY

# ---- 3. frame cost of a real match ---------------------------------------------------
note "3. frame cost of a real match (5 repetitions, interleaved)"
"$MATCH_BENCH" --benchmark_filter='BM_(Match|Bare)/' --benchmark_format=json \
  --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true >"$WORK/match_frames.json" 2>"$WORK/match_frames.err"
python3 - "$WORK/match_frames.json" >>"$ROWS" <<'PY'
import json, re, sys
by = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    m = re.match(r"BM_(Match|Bare)/(\d+)/(\d+)", r["name"])
    if m and r.get("aggregate_name") == "median":
        by.setdefault((int(m.group(2)), int(m.group(3))), {})[m.group(1)] = r
for (w, h), sides in sorted(by.items()):
    e, b = sides.get("Match"), sides.get("Bare")
    if not e or not b:
        continue
    # A quarter of a 60 Hz frame at the design size, one whole frame at the largest.
    p99_goal = 4.2 if w <= 480 else 16.7
    for q, goal in (("median", None), ("p99", p99_goal)):
        ratio = e[q + "_ms"] / b[q + "_ms"]
        print("\t".join([
            f"frame of a real 4-player match, {w}x{h}, {q}, ms",
            f"{e[q + '_ms']:.3f}", f"{b[q + '_ms']:.3f} (bare SDL loop, busy scene)",
            f"{ratio:.2f}", f"< {goal} ms" if goal else "—",
            ("yes" if e[q + "_ms"] < goal else "NO") if goal else "—"]))
PY

# ---- 4 and 5. a match in the window: idle while Blue is to roll, then play ----------
# shellcheck source=tests/smoke/xdrive.sh
source "$ROOT/tests/smoke/xdrive.sh"
xd_require_tools
read -r _ PLAY_X PLAY_Y < <(grep '^title_play ' <("$POINTS"))
read -r _ FOUR_X FOUR_Y < <(grep '^players_4 ' <("$POINTS"))
# One xdotool call that touches every point a Blue token may stand on.
TOKEN_POINTS="$("$POINTS" | awk '$1 == "blue_token" { print $2, $3 }')"
touch_blue_tokens() {
  local args=() px py x y
  while read -r x y; do
    read -r px py < <(xd_px "$x" "$y")
    args+=(mousemove --window "$XD_WID" "$px" "$py" mousedown 1 mouseup 1)
  done <<<"$TOKEN_POINTS"
  xdotool "${args[@]}" 2>/dev/null || true
}
# Plays Blue for $1 seconds: shake to roll, then touch its tokens; the
# computer colours play themselves.
play_blue() {
  local end=$((SECONDS + $1))
  while [[ $SECONDS -lt $end ]]; do
    xd_check_alive "while playing"
    xdotool key --window "$XD_WID" s 2>/dev/null || true
    touch_blue_tokens
    sleep 0.3
  done
}

game_idle=""
bare_idle=""
game_hwm=""
bare_hwm=""
for i in $(seq "$REPEATS"); do
  note "4/5. window session $i of $REPEATS: the game"
  xd_start "$WORK/game-$i.log" "$GAME" --data-dir "$WORK/data-$i"
  xd_shot "$WORK/game-$i-title.png"
  xd_click_until "$PLAY_X" "$PLAY_Y" "$WORK/game-$i-title.png" "$WORK/game-$i-players.png" 0.25 ||
    xd_fail "the play button did not change the screen"
  xd_click_until "$FOUR_X" "$FOUR_Y" "$WORK/game-$i-players.png" "$WORK/game-$i-match.png" 0.25 ||
    xd_fail "the three-opponents button did not change the screen"
  # Let the match's entry settle: Blue is first and its roll button waits.
  sleep 2
  xd_shot "$WORK/game-$i-blue-to-roll.png"
  game_idle+="$($PM cpu "$XD_PID" "$IDLE_SECONDS") "
  play_blue "$PLAY_SECONDS"
  xd_shot "$WORK/game-$i-played.png"
  game_hwm+="$($PM hwm "$XD_PID") "
  xd_stop

  note "4/5. window session $i of $REPEATS: the bare window"
  xd_start "$WORK/bare-$i.log" "$BARE" --seconds $((IDLE_SECONDS + PLAY_SECONDS + 30))
  sleep 2
  bare_idle+="$($PM cpu "$XD_PID" "$IDLE_SECONDS") "
  play_blue "$PLAY_SECONDS"
  bare_hwm+="$($PM hwm "$XD_PID") "
  xd_stop
done
gh="$(median <<<"$game_hwm")"
bh="$(median <<<"$bare_hwm")"
row "peak resident memory (VmHWM) playing a 4-player match ${PLAY_SECONDS} s, MiB (median of $REPEATS)" \
  "$(calc "\"%.1f\", $gh / 1024")" "$(calc "\"%.1f\", $bh / 1024") (bare window)" \
  "$(calc "\"%.2f\", $gh / $bh")" "≤ 1.3" "$(met "$gh / $bh <= 1.3")"
gi="$(median <<<"$game_idle")"
bi="$(median <<<"$bare_idle")"
row "CPU while Blue is to roll, % of one core over ${IDLE_SECONDS} s (median of $REPEATS)" \
  "$(calc "\"%.2f\", $gi")" "$(calc "\"%.2f\", $bi") (bare window)" \
  "$(awk -v a="$gi" -v b="$bi" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "—" }')" \
  "< 1%" "$(met "$gi < 1")"
note "   idle %: game $game_idle, bare $bare_idle; VmHWM KiB: game $game_hwm, bare $bare_hwm"
kill "$XVFB_PID" 2>/dev/null || true
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""

# ---- 6. the existing benchmarks ---------------------------------------------------------
note "6. bench/run_benchmarks.sh and bench/idle_cpu.sh"
BUILD_DIR="$BUILD_DIR" SKIP_BUILD=1 "$ROOT/bench/run_benchmarks.sh" >"$WORK/run_benchmarks.out"
cat "$WORK/run_benchmarks.out" >&2
awk '$1 ~ /^[0-9]+x[0-9]+$/ {
  goal = ($1 == "480x800") ? "ratio ≤ 1.1, p99 < 4.2 ms" : "ratio ≤ 1.1"
  ok = ($NF <= 1.1) && ($1 != "480x800" || $4 < 4.2)
  printf "busy test scene frame, %s, median (p99), ms\t%s (%s)\t%s (%s) (bare SDL loop)\t%s\t%s\t%s\n",
    $1, $2, $4, $6, $8, $NF, goal, ok ? "yes" : "NO"
}' "$WORK/run_benchmarks.out" >>"$ROWS"
BUILD_DIR="$BUILD_DIR" SKIP_BUILD=1 "$ROOT/bench/idle_cpu.sh" >"$WORK/idle_cpu.out"
cat "$WORK/idle_cpu.out" >&2
pct="$(sed -n 's/.*: \([0-9.]*\)% of one core.*/\1/p' "$WORK/idle_cpu.out")"
row "idle still scene window (idle_cpu.sh), % of one core" "$pct" "—" "—" "< 1%" "$(met "$pct < 1")"

echo
$PM table "$ROWS"
