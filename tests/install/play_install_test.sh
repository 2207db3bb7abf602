#!/usr/bin/env bash
# The README's order on a fresh tree: tools/play.sh builds the game, then
# `cmake --install` installs it. Builds into WORK_DIR/build exactly as
# tools/play.sh does (it starts the program with --version, which prints
# and ends at once), then runs every check of install_test.sh on that build.
#
#   play_install_test.sh CMAKE WORK_DIR SOURCE_DIR
set -uo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 CMAKE WORK_DIR SOURCE_DIR" >&2
  exit 2
fi
cmake=$1
work=$2
source_dir=$(cd "$3" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

rm -rf "$work"
mkdir -p "$work" || { echo "FAIL: cannot make $work" >&2; exit 1; }
work=$(cd "$work" && pwd)

# A tree of its own: the caller's build has the tools built as well, which
# would hide an install that needs them.
if ! CROSSRACE_BUILD_DIR="$work/build" "$source_dir/tools/play.sh" --version \
  >"$work/play.log" 2>&1; then
  cat "$work/play.log" >&2
  echo "FAIL: tools/play.sh did not build and start the game" >&2
  exit 1
fi
grep -q '^crossrace ' "$work/play.log" || {
  cat "$work/play.log" >&2
  echo "FAIL: the program tools/play.sh started did not print its version" >&2
  exit 1
}
echo "ok: tools/play.sh built the game in $work/build"

exec bash "$here/install_test.sh" "$cmake" "$work/build" "$work/install" "$source_dir"
