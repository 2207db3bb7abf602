#!/bin/sh
# The shipping phone library exports exactly the entries its Java class
# declares, and no test probe; the test library exports the probes.
#   check_exports.sh <nm> <CrossraceNative.java> <shipping .so> <probes .so>
set -u
nm=$1
declared=$2
shipping=$3
probes=$4
prefix=Java_org_crossrace_game_
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0

# The natives the shipping Java class declares, as their JNI symbols.
sed -n 's/.*native [^ ]* \(native[A-Za-z]*\)(.*/\1/p' "$declared" |
  sed "s/^/${prefix}CrossraceNative_/" | sort >"$tmp/declared"
[ -s "$tmp/declared" ] || { echo "no native entries found in $declared"; exit 1; }

exported() {
  "$nm" -D --defined-only "$1" | awk '{print $NF}' | grep "^$prefix" | sort
}
exported "$shipping" >"$tmp/shipping" || true
exported "$probes" >"$tmp/probes" || true

if ! cmp -s "$tmp/declared" "$tmp/shipping"; then
  echo "the shipping library's entries differ from CrossraceNative.java's (< declared, > exported):"
  diff "$tmp/declared" "$tmp/shipping"
  status=1
fi
if grep -q "Probe\|Test" "$tmp/shipping"; then
  echo "the shipping library exports test probes:"
  grep "Probe\|Test" "$tmp/shipping"
  status=1
fi
# The probes are there to be found in the test library, so the check above
# looks for names that exist.
if ! grep -q "^${prefix}CrossraceProbes_nativeProbeStatus$" "$tmp/probes"; then
  echo "the test library lacks the probes"
  status=1
fi
exit "$status"
