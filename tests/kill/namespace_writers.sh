#!/bin/sh
# Two games save the same settings file in one folder at the same time, one
# of them in a pid namespace of its own, where the other's pid does not
# exist. Neither may take the other's temporary file for a crashed save's
# leftover: every save of both must land, and nothing may be left behind.
#   namespace_writers.sh <crossrace_save_loop> [saves]
# Exits 77 (skipped) when this machine cannot make a pid namespace.
set -u
loop=$1
saves=${2:-3000}
if ! unshare --pid --fork --kill-child true 2>/dev/null; then
  echo "skipped: cannot make a pid namespace here (unshare --pid needs privileges)"
  exit 77
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT

unshare --pid --fork --kill-child "$loop" "$dir" "$saves" &
inside=$!
"$loop" "$dir" "$saves" &
outside=$!
status=0
wait "$inside" || { echo "the writer in its own pid namespace lost a save"; status=1; }
wait "$outside" || { echo "the writer outside lost a save"; status=1; }

left=$(find "$dir" -name '.DataS.tmp.*' | wc -l)
if [ "$left" -ne 0 ]; then
  echo "temporary files left behind: $left"
  status=1
fi
if [ ! -f "$dir/DataS" ]; then
  echo "no settings file after the saves"
  status=1
fi
exit "$status"
