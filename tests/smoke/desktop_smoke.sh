#!/usr/bin/env bash
# Smoke test of the real desktop program in a window under a virtual X
# server: title -> settings (flip the step sound) -> back -> title -> a
# pause when the window loses the focus, ended by a click and by a key -> play
# against the computer -> number of players -> a match -> Menu -> title ->
# Escape, which must end the program with status 0.
#
#   desktop_smoke.sh CROSSRACE_EXE WORK_DIR
#
# WORK_DIR is emptied and receives the data folder, the program's output and
# one picture per step. Needs xvfb-run, xdotool and ImageMagick; a missing
# tool fails the test (tools/install-deps.sh installs them).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The whole run may take this long; each step has its own shorter limits.
total_seconds=${CROSSRACE_SMOKE_TIMEOUT:-180}

if [ "${1:-}" != "--inner" ]; then
  if [ $# -ne 2 ]; then
    echo "usage: $0 CROSSRACE_EXE WORK_DIR" >&2
    exit 2
  fi
  exe=$1
  work=$2
  [ -x "$exe" ] || { echo "FAIL: $exe is not an executable" >&2; exit 1; }
  for tool in xvfb-run timeout awk xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || {
      echo "FAIL: missing tool $tool (tools/install-deps.sh installs it)" >&2
      exit 1
    }
  done
  # shellcheck source=SCRIPTDIR/xdrive.sh
  source "$here/xdrive.sh"
  xd_require_tools
  rm -rf "$work"
  mkdir -p "$work" || { echo "FAIL: cannot make $work" >&2; exit 1; }
  work=$(cd "$work" && pwd)
  # A screen taller than the window, so no part of it is cut off.
  timeout --kill-after=10 "$total_seconds" \
    xvfb-run -a -e "$work/xvfb.log" -s "-screen 0 1024x1400x24 -nolisten tcp" \
    bash "$0" --inner "$exe" "$work"
  status=$?
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "FAIL: the smoke test did not finish within $total_seconds s" >&2
  fi
  exit $status
fi

exe=$2
work=$3
# shellcheck source=SCRIPTDIR/xdrive.sh
source "$here/xdrive.sh"
trap xd_stop EXIT
# No sound device is needed, and none should be waited for.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

data="$work/data"
shots="$work/shots"
mkdir -p "$shots"

# The share of the window that must differ for "another screen", and the
# most that may differ for "the same screen" (the title's die keeps rolling).
other=0.25
same=0.10

assert_diff_at_least() {
  local d
  d=$(xd_diff "$1" "$2") || xd_fail "cannot compare $1 and $2"
  awk -v d="$d" -v s="$3" 'BEGIN { exit !(d >= s) }' ||
    xd_fail "$(basename "$1") and $(basename "$2") differ in only $d of the window (want >= $3)"
  xd_note "$(basename "$1") vs $(basename "$2"): $d differ"
}

lines_of() {
  wc -l <"$1" | tr -d ' '
}

xd_start "$work/crossrace.log" "$exe" --data-dir "$data"

# 1. The title screen.
sleep 0.5
xd_shot "$shots/01-title.png"

# 2. Settings.
xd_click_until 120 540 "$shots/01-title.png" "$shots/02-settings.png" "$other" ||
  xd_fail "the settings button (design 120,540) did not change the screen"

# 3. Flip the step sound, row 4. The switch saves the settings at once.
step_sound_off() {
  [ -f "$data/DataS" ] && [ "$(sed -n 5p "$data/DataS")" = "0" ]
}
xd_click 78.75 390
if ! (for _ in $(seq 1 80); do step_sound_off && exit 0; sleep 0.1; done; exit 1); then
  # A click lost while X was busy: one more, only if nothing was saved.
  [ -e "$data/DataS" ] && xd_fail "DataS was saved but its step-sound line is" \
    "'$(sed -n 5p "$data/DataS")', not 0"
  xd_note "no settings file after the switch click; clicking again"
  xd_click 78.75 390
  (for _ in $(seq 1 80); do step_sound_off && exit 0; sleep 0.1; done; exit 1) ||
    xd_fail "the step-sound switch (design 78.75,390) did not save DataS with line 5 = 0"
fi
# Only the step sound changed: board 6, vibrate on, music off, dice sound on,
# step sound off, cut sound on.
settings=$(tr '\n' ' ' <"$data/DataS")
[ "$settings" = "6 1 0 1 0 1 " ] || xd_fail "DataS holds '$settings', want '6 1 0 1 0 1 '"
sleep 0.3
xd_shot "$shots/03-settings-step-off.png"
# The switch of row 4 shows its new state; the rest of the screen stays.
crop=$(awk -v w="$XD_W" -v h="$XD_H" \
  'BEGIN { printf "%dx%d+%d+%d\n", 100 * w / 480, 40 * h / 800, 29 * w / 480, 370 * h / 800 }')
d=$(xd_diff "$shots/02-settings.png" "$shots/03-settings-step-off.png" "$crop")
awk -v d="$d" 'BEGIN { exit !(d >= 0.2) }' ||
  xd_fail "the step-sound switch looks the same after the click ($d of it differs)"
d=$(xd_diff "$shots/02-settings.png" "$shots/03-settings-step-off.png")
awk -v d="$d" -v s="$same" 'BEGIN { exit !(d <= s) }' ||
  xd_fail "the settings screen changed beyond its switch ($d of it differs)"

# 4. The back button returns to the title screen.
xd_click 70 39
xd_wait_like "$shots/01-title.png" "$shots/04-title-again.png" "$same" 10 ||
  xd_fail "the settings back button (design 70,39) did not bring back the title screen"

# 4b. Losing the focus pauses the game with a sign over the screen; the
# first click or key after that only goes on: the click on the Settings
# button and the Escape press nothing, and the title is back as it was.
lose_focus() {
  local root
  root=$(xwininfo -root 2>/dev/null | awk '/Window id:/ { print $4; exit }')
  [ -n "$root" ] || xd_fail "no root window to give the focus to"
  # With no window manager a click gives no focus: the window takes it first.
  xdotool windowfocus "$XD_WID" 2>/dev/null || true
  sleep 0.3
  xdotool windowfocus "$root" || xd_fail "xdotool could not move the focus off the window"
}
for press in click key; do
  lose_focus
  xd_wait_change "$shots/04-title-again.png" "$shots/04-paused-$press.png" "$other" 10 ||
    xd_fail "losing the focus drew no pause sign over the title ($press)"
  if [ "$press" = click ]; then
    xd_click 120 540
  else
    xd_key Escape
  fi
  xd_wait_like "$shots/04-title-again.png" "$shots/04-going-on-$press.png" "$same" 10 ||
    xd_fail "the $press after the pause did not bring back the title as it was"
  sleep 0.5
  xd_check_alive "after the $press that ended the pause"
  xd_shot "$shots/04-going-on-$press.png"
  d=$(xd_diff "$shots/04-title-again.png" "$shots/04-going-on-$press.png")
  awk -v d="$d" -v s="$same" 'BEGIN { exit !(d <= s) }' ||
    xd_fail "the $press that ended the pause also acted on the title ($d of it differs)"
done

# 5. Play against the computer: on a first run, the number of players.
xd_click_until 240 180 "$shots/04-title-again.png" "$shots/05-num-players.png" "$other" ||
  xd_fail "the play-against-the-computer button (design 240,180) did not change the screen"
[ ! -e "$data/DataA" ] || xd_fail "DataA exists before a number of players was chosen"

# 6. Two computer opponents: a three-player match starts and is saved.
xd_click 240 351
deadline=$((SECONDS + 10))
until [ -f "$data/DataA" ] && [ "$(lines_of "$data/DataA")" = 56 ]; do
  [ $SECONDS -lt $deadline ] || xd_fail "no DataA of 56 lines after choosing two opponents" \
    "(design 240,351)"
  sleep 0.1
done
[ "$(sed -n 1p "$data/DataA")" = 3 ] ||
  xd_fail "DataA names $(sed -n 1p "$data/DataA") players, want 3"
xd_wait_change "$shots/05-num-players.png" "$shots/06-match.png" "$other" 10 ||
  xd_fail "no match on the screen after choosing the number of players"
sleep 1
xd_shot "$shots/06-match.png"

# 7. The in-game Menu button returns to the title screen.
xd_click 69 39
xd_wait_like "$shots/01-title.png" "$shots/07-title-after-match.png" "$same" 10 ||
  xd_fail "the in-game Menu button (design 69,39) did not bring back the title screen"

# 8. Escape on the title screen ends the program by itself, with status 0.
sleep 0.3
xd_key Escape
if ! xd_wait_exit 10; then
  xd_fail "the program still runs 10 s after Escape on the title screen"
fi
[ "$XD_STATUS" = 0 ] || xd_fail "the program ended with status $XD_STATUS, want 0"

# Every picture shows something, and each step showed another screen.
for shot in "$shots"/*.png; do
  xd_not_blank "$shot" || xd_fail "$(basename "$shot") is blank (spread $(xd_stddev "$shot"))"
done
screens=(01-title 02-settings 05-num-players 06-match)
for ((i = 0; i < ${#screens[@]}; i++)); do
  for ((j = i + 1; j < ${#screens[@]}; j++)); do
    assert_diff_at_least "$shots/${screens[i]}.png" "$shots/${screens[j]}.png" "$other"
  done
done

echo "PASS: desktop smoke test (pictures in $shots)"
