#!/usr/bin/env bash
# Builds the frame benchmark (Release) and prints engine against bare SDL:
#   case, engine median, engine p99, bare median, bare p99, ratio (of medians)
# Each case runs five times, interleaved at random so a busy machine weighs on
# both sides alike; the table shows the median of the five runs' figures.
# Environment: BUILD_DIR (default build-bench in the source tree), SKIP_BUILD=1
# to use an existing build, BENCH_ARGS for extra benchmark options.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-bench}"

if [[ "${SKIP_BUILD:-0}" != 1 ]]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCROSSRACE_SDL=ON \
    -DCROSSRACE_BENCH=ON -DCROSSRACE_JNI=OFF >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target crossrace_frame_bench >/dev/null
fi
BIN="$(find "$BUILD_DIR" -name crossrace_frame_bench -type f -perm -u+x | head -n1)"
[[ -x "$BIN" ]] || { echo "crossrace_frame_bench not found under $BUILD_DIR" >&2; exit 1; }

OUT="$(mktemp)"
trap 'rm -f "$OUT"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$BIN" --benchmark_format=json \
  --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true ${BENCH_ARGS:-} >"$OUT"

python3 - "$OUT" <<'PY'
import json, re, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
by = {}
for r in runs:
    m = re.match(r"BM_(Engine|Bare)/(\d+)/(\d+)", r["name"])
    single = r.get("run_type", "iteration") == "iteration"
    if m and (single or r.get("aggregate_name") == "median"):
        by.setdefault(f"{m.group(2)}x{m.group(3)}", {})[m.group(1)] = r
print(f"{'case':<11} {'engine median':>14} {'engine p99':>11} {'bare median':>12} {'bare p99':>9} {'ratio':>6}")
ok = True
for case in sorted(by, key=lambda c: int(c.split('x')[0])):
    e, b = by[case].get("Engine"), by[case].get("Bare")
    if not e or not b:
        continue
    ratio = e["median_ms"] / b["median_ms"]
    print(f"{case:<11} {e['median_ms']:>11.3f} ms {e['p99_ms']:>8.3f} ms {b['median_ms']:>9.3f} ms "
          f"{b['p99_ms']:>6.3f} ms {ratio:>6.2f}")
    ok = ok and ratio <= 1.1 and (case != "480x800" or e["p99_ms"] < 4.2)
for r in runs:
    if r["name"].startswith("BM_EngineStretchingEveryFrame") and (
            r.get("run_type") == "iteration" or r.get("aggregate_name") == "median"):
        print(f"without stretched copies, 1080x1920: engine median {r['median_ms']:.3f} ms, "
              f"p99 {r['p99_ms']:.3f} ms")
print("goals (ratio <= 1.1, p99 at 480x800 < 4.2 ms):", "met" if ok else "NOT met")
PY
