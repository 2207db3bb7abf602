#!/usr/bin/env bash
# Builds the store's fuzz targets with clang and runs each one for a while,
# all three at once, starting from the committed seed corpus.
#
#   tests/fuzz/run_fuzzers.sh [seconds]     (default 60 per target)
#
# BUILD_DIR (default <repo>/build-fuzz) is configured when needed. The seeds
# are copied into BUILD_DIR/fuzz-work/<target>/, which collects what the
# fuzzer finds, so the committed corpus never grows. Crashing inputs land in
# BUILD_DIR/fuzz-artifacts/; logs in BUILD_DIR/fuzz-logs/. The exit status is
# non-zero when any target fails or leaves an artifact. The scratch data
# folder goes to TMPDIR, or to /dev/shm when TMPDIR is unset.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
targets=(fuzz_settings fuzz_play_with_ai fuzz_multi_auto fuzz_startup)

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCROSSRACE_FUZZ=ON -DCROSSRACE_SDL=OFF -DCROSSRACE_JNI=OFF -DCROSSRACE_BENCH=OFF
fi
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

work="$build/fuzz-work"
artifacts="$build/fuzz-artifacts"
logs="$build/fuzz-logs"
rm -rf "$artifacts"
mkdir -p "$artifacts" "$logs"

# Every input is also written to a scratch file and read back through the
# file path; a memory-backed folder keeps that from dominating the run.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp -p "$root/tests/fuzz/corpus/$t/"* "$work/$t/"
  "$build/tests/fuzz/$t" "$work/$t" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -dict="$root/tests/fuzz/store.dict" \
    -artifact_prefix="$artifacts/$t-" -print_final_stats=1 \
    >"$logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    result="ok"
  else
    result="FAILED (see $logs/$t.log)"
    status=1
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$t.log" | grep -o '[0-9]*$' || true)"
  echo "$t: ${runs:-?} executions in ${seconds}s, corpus $(ls "$work/$t" | wc -l) files: $result"
done

if compgen -G "$artifacts/*" >/dev/null; then
  echo "findings:"
  ls -l "$artifacts"
  status=1
fi
exit "$status"
