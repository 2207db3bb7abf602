#!/usr/bin/env bash
# Records both kinds of golden transcript again, after a deliberate change of
# what a seeded match does:
#   tests/data/match/  whole matches played through the match screens
#                      (GoldenTranscriptTest in tests/match_random_test.cpp)
#   tests/data/sim/    the simulator's transcripts and printed figures
#                      (SimGolden in tests/sim_golden_test.cpp)
#
#   tools/record-goldens.sh [BUILD_DIR]     (default build/)
#
# Each golden case, run with CROSSRACE_UPDATE_GOLDEN=1, writes what it played
# over its recording. The cases are then run again as tests, and the changed
# files are listed: read their diff before committing it.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build}
filter='Recorded/GoldenTranscriptTest.*:Recorded/SimGolden.*'

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -DCROSSRACE_WERROR=ON >/dev/null
fi
cmake --build "$build" --target crossrace_tests -j"$(nproc)" >/dev/null
tests="$build/tests/crossrace_tests"

CROSSRACE_UPDATE_GOLDEN=1 "$tests" --gtest_filter="$filter" --gtest_brief=1
"$tests" --gtest_filter="$filter" --gtest_brief=1
git -C "$repo" status --short -- tests/data/match tests/data/sim
