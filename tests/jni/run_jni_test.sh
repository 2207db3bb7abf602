#!/bin/sh
# Runs the phone host's Java test against the native library, with a fresh
# data folder that is removed afterwards.
#   run_jni_test.sh <java> <folder of the library> <folder of the classes>
set -u
java=$1
libdir=$2
classes=$3
data=$(mktemp -d) || exit 1
status=0
CROSSRACE_DATA_DIR="$data" "$java" -Djava.library.path="$libdir" -cp "$classes" \
  org.crossrace.game.CrossraceJniTest || status=$?
rm -rf "$data"
exit "$status"
