#!/bin/sh
# Runs the phone host's Java test against the native library, once per mode,
# each in a fresh virtual machine with a fresh data folder that is removed
# afterwards.
#   run_jni_test.sh <java> <folder of the library> <folder of the classes> [mode...]
# In the lifecycle run a FIFO stands in place of DataA and a folder in place
# of DataB: start-up must treat both as missing instead of waiting on them.
# $CROSSRACE_JNI_PRELOAD, when set, is preloaded into the JVM (a sanitizer's
# runtime must come first in the process).
set -u
java=$1
libdir=$2
classes=$3
shift 3
[ $# -gt 0 ] || set -- lifecycle threads
status=0
for mode in "$@"; do
  data=$(mktemp -d) || exit 1
  if [ "$mode" = lifecycle ]; then
    mkfifo "$data/DataA" && mkdir "$data/DataB" || status=1
  fi
  CROSSRACE_DATA_DIR="$data" LD_PRELOAD="${CROSSRACE_JNI_PRELOAD:-}" "$java" \
    -Djava.library.path="$libdir" -cp "$classes" org.crossrace.game.CrossraceJniTest "$mode" ||
    status=1
  rm -rf "$data"
done
exit "$status"
