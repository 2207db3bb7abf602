#!/usr/bin/env bash
# The rules compiled for the page play as the native ones: crossrace-sim
# built natively and built as WebAssembly (run by node) play the same
# matches, and their summaries and --log transcripts must be the same byte
# for byte.
#
#   tests/sim_node/compare_sims.sh NATIVE_SIM WASM_SIM_JS [--many]
#
# Without --many, a few cases: each mode, two player counts, three window
# sizes, and a saved match of each mode (--from, the files beside this
# script). --many plays the benchmark's wider set (bench/README.md): more
# seeds and matches of every case. Each run's wall time goes to stderr.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
native=${1:?the native crossrace-sim}
wasm=${2:?the WebAssembly crossrace-sim.js}
many=0
[ "${3:-}" = --many ] && many=1
node=$(command -v nodejs || command -v node)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
  "--mode ai --players 2 --matches 3 --seed 1"
  "--mode ai --players 4 --matches 2 --seed 5 --size 1080x1920"
  "--mode pass --players 3 --matches 2 --seed 7 --size 720x1280"
  "--mode ai --players 4 --matches 2 --seed 2 --engine none"
  "--mode ai --from $here/DataA --matches 2 --seed 3"
  "--mode pass --from $here/DataB --matches 2 --seed 4 --size 1080x1920"
)
if [ $many = 1 ]; then
  cases=()
  for seed in 1 2 3 4 5 6 7 8; do
    for players in 2 3 4; do
      cases+=("--mode ai --players $players --matches 20 --seed $seed")
      cases+=("--mode pass --players $players --matches 20 --seed $seed --size 1080x1920")
    done
    cases+=("--mode ai --from $here/DataA --matches 20 --seed $seed --size 720x1280")
    cases+=("--mode pass --from $here/DataB --matches 20 --seed $seed")
  done
fi

failed=0
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  # shellcheck disable=SC2086  # each case is a list of words
  "$native" $c --log "$work/native.jsonl" >"$work/native.out" 2>"$work/native.err"
  # shellcheck disable=SC2086
  "$node" --no-experimental-fetch "$wasm" $c --log "$work/wasm.jsonl" >"$work/wasm.out" 2>"$work/wasm.err"
  if cmp -s "$work/native.out" "$work/wasm.out" && cmp -s "$work/native.jsonl" "$work/wasm.jsonl" &&
    [ -s "$work/native.jsonl" ]; then
    echo "same   $c ($(wc -l <"$work/native.jsonl") transcript lines)"
  else
    failed=$((failed + 1))
    echo "DIFFER $c"
    diff "$work/native.out" "$work/wasm.out" | head -n 10 || true
    cmp "$work/native.jsonl" "$work/wasm.jsonl" || true
  fi
  echo "  native: $(tail -n 1 "$work/native.err"); wasm: $(tail -n 1 "$work/wasm.err")" >&2
done
echo "compare_sims: $((n - failed)) of $n cases the same"
[ $failed = 0 ]
