#!/usr/bin/env bash
# Starts a desktop program in a real X window and checks what the desktop
# sees of it: the window's icon and its class, by which a desktop ties the
# window to its menu entry. Run inside an X server (install_test.sh starts a
# virtual one); needs xdotool and xprop.
#
#   window_check.sh PROGRAM WORK_DIR ICON_SIZE WM_CLASS
#
# The program runs from WORK_DIR/elsewhere with a fresh data folder and is
# ended with the back key, which on the title screen quits; it must then exit
# with status 0. Every wait has a limit.
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 PROGRAM WORK_DIR ICON_SIZE WM_CLASS" >&2
  exit 2
fi
program=$1
work=$2
size=$3
wm_class=$4

mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
env -u CROSSRACE_ASSETS -u CROSSRACE_DATA_DIR SDL_AUDIODRIVER=dummy \
  "$program" --data-dir "$work/data" >"$work/out.log" 2>&1 &
pid=$!

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The program's own window, found by its title.
wid=""
deadline=$((SECONDS + 20))
while [ -z "$wid" ] && [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
  wid=$(timeout 2 xdotool search --sync --onlyvisible --pid "$pid" --name '^Crossrace$' 2>/dev/null |
    head -n 1)
done

if [ -z "$wid" ]; then
  fail "no window named Crossrace within 20 s"
else
  icon=$(xprop -id "$wid" _NET_WM_ICON 2>&1 | head -n 1)
  grep -q "Icon ($size x $size)" <<<"$icon" ||
    fail "the window has no ${size}x${size} icon (xprop: $icon)"
  class=$(xprop -id "$wid" WM_CLASS 2>&1)
  grep -q "\"$wm_class\"\$" <<<"$class" ||
    fail "the window's class is not $wm_class, so the desktop cannot tie it to its entry ($class)"
  [ $failures -eq 0 ] && echo "ok: the window shows its ${size}x${size} icon and class $wm_class"
  xdotool key --window "$wid" Escape
fi

# Given up to 10 s to end by itself; then ended, as a failure.
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid" 2>/dev/null
  fail "the program did not end after the back key"
fi
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "the program ended with status $status"
if [ $failures -ne 0 ]; then
  tail -n 20 "$work/out.log" >&2
  exit 1
fi
exit 0
