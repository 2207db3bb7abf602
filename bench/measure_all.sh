#!/usr/bin/env bash
# Measures Crossrace's speed and cost, each figure beside its baseline
# measured in the same run, and prints one table:
#   measurement | Crossrace | baseline | ratio | goal | met?
#
#   bench/measure_all.sh
#
# 1. whole 4-player matches per CPU second through the real layers (crossrace-sim)
# 2. start-up to the first presented title frame, warm and cold (the game's
#    files dropped from the page cache before every run), against a bare SDL
#    loader of the same pictures, font and sounds drawing the same frame
# 3. frame cost of whole real matches on the software renderer, against a
#    bare SDL replay of the same frames' recorded draw lists
# 4. peak memory while a match is played in the window, against the bare
#    window, and of a recorded match against the bare replay of its frames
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

TARGETS=(crossrace crossrace_desktop_probes crossrace-sim crossrace_frame_bench crossrace_match_frame_bench
  crossrace_idle_probe crossrace_bare_window crossrace_window_points
  crossrace_match_record crossrace_bare_replay)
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
# The same program with the probes the start-up rows read (CMakeLists.txt).
GAME_TIMED="$(bin crossrace_desktop_probes)"
SIM="$(bin crossrace-sim)"
BARE="$(bin crossrace_bare_window)"
POINTS="$(bin crossrace_window_points)"
RECORD="$(bin crossrace_match_record)"
REPLAY="$(bin crossrace_bare_replay)"
ICON="$ROOT/assets/icons/hicolor/64x64/apps/crossrace.png"
# Frames of a whole match recorded for the frame-time rows: every Kth frame
# and every frame of turns A to B (crossrace_match_record).
EVERY="${EVERY:-16}"
TURN_FROM="${TURN_FROM:-8}"
TURN_TO="${TURN_TO:-11}"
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
# Xvfb picks a free display itself (other servers run on this machine) and
# writes its number once it accepts clients; a loaded machine may take a while.
for _ in $(seq 300); do
  [[ -s "$XVFB_DISPLAYFD" ]] && break
  kill -0 "$XVFB_PID" 2>/dev/null || break
  sleep 0.1
done
[[ -s "$XVFB_DISPLAYFD" ]] || { echo "Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$XVFB_DISPLAYFD")"
export DISPLAY

note "2. start-up to the first presented frame ($RUNS pairs under Xvfb $DISPLAY, warm and cold)"
# "First presented frame": from just before the process is started to the
# return of its first SDL_RenderPresent, on CLOCK_MONOTONIC. The game (built
# with its probes as crossrace_desktop_probes, which alone reads
# CROSSRACE_MAX_FRAMES and CROSSRACE_PRINT_LOOP_END) ends its loop after one
# turn, which draws and presents the title screen, and reports the clock
# there. The baseline is the bare loader: crossrace_bare_replay
# --first-frame on the draw list of the game's start (recorded here by
# crossrace_match_record --title through the SDL backend's recorder): the
# same window and icon, the same pictures, font and sounds loaded with plain
# SDL calls, the same first frame drawn and presented. A fresh data folder
# every run; the pairs alternate which side starts (A B, B A, ...). Both
# frames are kept as pictures once and must not differ by a single pixel.
# Cold: before every run (warm-ups included), the executables, the assets,
# the fonts, the draw list, the OpenGL shader cache both read and every
# shared library either program maps are dropped from the page cache
# (proc_measure.py evict, the same list for both). Pages another live
# process maps stay whatever is asked; how much of the list stayed is
# measured after every drop and given with the row.
"$RECORD" --title --out "$WORK/title.dl" --icon "$ICON" --shot "$WORK/title-game.png" >"$WORK/title.json"
"$REPLAY" --list "$WORK/title.dl" --first-frame --icon "$ICON" --shot "$WORK/title-bare.png"
differ="$(compare -metric AE "$WORK/title-game.png" "$WORK/title-bare.png" null: 2>&1 || true)"
[[ "$differ" == 0 ]] || { echo "the bare loader's first frame differs from the game's: $differ pixels" >&2; exit 1; }
note "   the first frames of game and bare loader: 0 differing pixels"
{
  $PM libs -- env CROSSRACE_MAX_FRAMES=1 "$GAME_TIMED" --data-dir "$WORK/data-libs"
  $PM libs -- "$REPLAY" --list "$WORK/title.dl" --first-frame --icon "$ICON"
  printf '%s\n' "$GAME_TIMED" "$REPLAY" "$ROOT/assets" "$WORK/title.dl" \
    /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/dejavu \
    "${XDG_CACHE_HOME:-$HOME/.cache}/mesa_shader_cache"
} | sort -u >"$WORK/evict.txt"
for kind in warm cold; do
  evict=()
  [[ "$kind" == cold ]] && evict=(--evict "$WORK/evict.txt")
  CROSSRACE_MAX_FRAMES=1 CROSSRACE_PRINT_LOOP_END=1 $PM pair "$RUNS" "${evict[@]}" -- \
    "$GAME_TIMED" --data-dir "{data}" -- \
    "$REPLAY" --list "$WORK/title.dl" --first-frame --icon "$ICON" >"$WORK/startup-$kind.json"
done
python3 - "$WORK/startup-cold.json" >&2 <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
print("   still cached after the first drop (KiB):", ", ".join(f"{f} {k}" for f, k in d["resident_after_first_drop"].items()))
PY
python3 - "$WORK/startup-warm.json" "$WORK/startup-cold.json" >>"$ROWS" <<'PY'
import json, sys
ms = lambda s: f"{s['median'] * 1000:.1f} ({s['min'] * 1000:.1f}-{s['max'] * 1000:.1f})"
for kind, path, goal in (("warm", sys.argv[1], None), ("cold", sys.argv[2], 1.3)):
    d = json.load(open(path))
    r = d["ratio_first"]
    what = f"start-up to the first presented title frame, {kind}, ms (median (min-max) of {len(d['a'])}"
    if "resident_after_drop_kib" in d:
        # What the drop could not drop: pages other processes keep mapped.
        what += (f"; {d['evicted_files']} files, {d['listed_kib'] / 1024:.0f} MiB, dropped before every run,"
                 f" {d['resident_after_drop_kib']['median'] / 1024:.0f} MiB of them still cached after the drop")
    print("\t".join([what + ")",
                     ms(d["a_first"]), ms(d["b_first"]) + " (bare loader)",
                     f"{r['median']:.2f} ({r['min']:.2f}-{r['max']:.2f})",
                     f"≤ {goal}" if goal else "—",
                     ("yes" if r["median"] <= goal else "NO") if goal else "—"]))
    if kind == "warm":
        r = d["ratio_wall"]
        print("\t".join(["the same warm runs from start to exit (tear-down included), ms",
                         ms(d["a_wall"]), ms(d["b_wall"]) + " (bare loader)",
                         f"{r['median']:.2f} ({r['min']:.2f}-{r['max']:.2f})", "—", "—"]))
PY

# ---- 3. frame cost of whole real matches ----------------------------------------------
note "3. frame cost of a whole real match against a bare replay of its draw list ($REPEATS pairs)"
# The game plays one whole 4-player match (Blue by touches) on the software
# renderer, offscreen; every ${EVERY}th frame and every frame of turns
# $TURN_FROM-$TURN_TO are drawn, timed (advance 1/60 s + draw) and their exact
# draw lists recorded. The bare replay draws the same lists with plain SDL
# calls from the same pictures and pre-stretched copies, made before its clock
# starts, right after. Game and replay run in turn $REPEATS times; the rows
# give the medians and the median (min-max) of the pairs' ratios.
for size in "480 800" "1080 1920"; do
  read -r w h <<<"$size"
  for i in $(seq "$REPEATS"); do
    SDL_VIDEODRIVER=offscreen "$RECORD" --out "$WORK/match-$w.dl" --size "$w" "$h" --every "$EVERY" \
      --turns "$TURN_FROM" "$TURN_TO" >"$WORK/match-$w-game-$i.json"
    SDL_VIDEODRIVER=offscreen "$REPLAY" --list "$WORK/match-$w.dl" --size "$w" "$h" \
      >"$WORK/match-$w-bare-$i.json"
  done
  python3 - "$WORK/match-$w-game-1.json" "$WORK"/match-"$w"-bare-*.json >>"$ROWS" <<'PY'
import json, statistics, sys
g = json.load(open(sys.argv[1]))
runs = [json.load(open(f)) for f in sys.argv[2:]]
w, h, n = runs[0]["width"], runs[0]["height"], runs[0]["frames"]
for q in ("median", "p99"):
    e = [r[f"engine_{q}_ms"] for r in runs]
    b = [r[f"bare_{q}_ms"] for r in runs]
    ratios = [x / y for x, y in zip(e, b)]
    r = statistics.median(ratios)
    print("\t".join([
        f"frame of a whole 4-player match, {w}x{h}, {q}, ms ({n} of its {g['frames']} frames; median of {len(runs)})",
        f"{statistics.median(e):.3f}", f"{statistics.median(b):.3f} (bare SDL replay of the same draw lists)",
        f"{r:.2f} ({min(ratios):.2f}-{max(ratios):.2f})", "≤ 1.1", "yes" if r <= 1.1 else "NO"]))
PY
done

# ---- 4. peak memory of the same drawing -------------------------------------------
# The same drawing by the game and by the bare loader: the game plays a whole
# 4-player match in a shown 480 x 800 window with sound (crossrace_match_record
# --window), drawing and recording every MEM_EVERY-th frame and every frame of
# turn 8; the bare replay loads the same pictures, font and sounds where the
# list has them and draws the same frames in the same kind of window. Each
# reports its own VmHWM at the end.
MEM_EVERY="${MEM_EVERY:-1024}"
rec_hwm=""
rep_hwm=""
for i in $(seq "$REPEATS"); do
  note "4. peak memory, recorded match and bare replay, $i of $REPEATS"
  "$RECORD" --out "$WORK/mem.dl" --window --icon "$ICON" --every "$MEM_EVERY" --turns 8 8 \
    >"$WORK/mem-game-$i.json"
  "$REPLAY" --list "$WORK/mem.dl" --window --icon "$ICON" >"$WORK/mem-bare-$i.json"
  rec_hwm+="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["vmhwm_kib"])' "$WORK/mem-game-$i.json") "
  rep_hwm+="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["vmhwm_kib"])' "$WORK/mem-bare-$i.json") "
done
gh="$(median <<<"$rec_hwm")"
bh="$(median <<<"$rep_hwm")"
row "peak resident memory (VmHWM), a whole 4-player match in the window, MiB (median of $REPEATS)" \
  "$(calc "\"%.1f\", $gh / 1024")" "$(calc "\"%.1f\", $bh / 1024") (bare loader replaying its frames)" \
  "$(calc "\"%.2f\", $gh / $bh")" "≤ 1.2" "$(met "$gh / $bh <= 1.2")"
note "   VmHWM KiB: recorded match $rec_hwm, bare replay $rep_hwm"

# ---- 4 and 5. a match in the window: idle while Blue is to roll, then play ----------
# shellcheck source=tests/smoke/xdrive.sh
source "$ROOT/tests/smoke/xdrive.sh"
xd_require_tools

# Each program is started by xd_start, which finds the program's own window
# even when SDL replaces its first window with a second one; a wait for the
# previous program's windows to be gone comes first, so none of them can be
# taken for the new one.
START_LIMIT="${START_LIMIT:-60}"
no_windows_left() {
  local deadline=$((SECONDS + 10))
  while [[ -n "$(xdotool search --name '^Crossrace$' 2>/dev/null)" ]]; do
    [[ $SECONDS -lt $deadline ]] || { note "   a window named Crossrace is still there"; return 0; }
    sleep 0.1
  done
}
# xdrive.sh's start, once the previous program's windows are gone.
bench_start() {
  no_windows_left
  XD_START_LIMIT="$START_LIMIT" xd_start "$@"
}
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
  bench_start "$WORK/game-$i.log" "$GAME" --data-dir "$WORK/data-$i"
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
  bench_start "$WORK/bare-$i.log" "$BARE" --seconds $((IDLE_SECONDS + PLAY_SECONDS + 30))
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
