#!/usr/bin/env bash
# Pictures of every screen of the desktop game, at 480x800 and at 720x1280,
# taken from the real program in a window under a virtual X server:
#
#   tools/screenshots.sh [OUT_DIR]      (default build/screenshots)
#
# OUT_DIR/<size>/ receives, in the order they are reached:
#   01-title 02-settings 03-num-players-computer 04-computer-2 05-computer-3
#   06-computer-4 07-computer-4-midplay 08-board-choice 09-computer-4-board3
#   10-num-players-pass-and-play 11-pass-and-play-2 12-pass-and-play-3
#   13-pass-and-play-4 14-pass-and-play-4-rolled
#
# The game is built first when needed (in $CROSSRACE_BUILD_DIR, default
# build/). Each size starts with an empty data folder and a fixed seed, so
# the match mid-play is the same every time on the same build. Needs
# xvfb-run, xdotool and ImageMagick (tools/install-deps.sh installs them).
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
xdrive="$repo/tests/smoke/xdrive.sh"
sizes=(480x800 720x1280)
seed=${CROSSRACE_SCREENSHOT_SEED:-7}

if [ "${1:-}" != "--inner" ]; then
  out=${1:-$repo/build/screenshots}
  build=${CROSSRACE_BUILD_DIR:-$repo/build}
  command -v xvfb-run >/dev/null 2>&1 || {
    echo "screenshots: xvfb-run is missing (tools/install-deps.sh installs it)" >&2
    exit 1
  }
  # shellcheck source=SCRIPTDIR/../tests/smoke/xdrive.sh
  source "$xdrive"
  xd_require_tools
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
  fi
  cmake --build "$build" --target crossrace -j"$(nproc)" >/dev/null || {
    echo "screenshots: the build of crossrace failed" >&2
    exit 1
  }
  mkdir -p "$out" || exit 1
  out=$(cd "$out" && pwd)
  # Tall enough for the larger window, so no part of it is cut off.
  timeout --kill-after=10 900 \
    xvfb-run -a -s "-screen 0 1024x1400x24 -nolisten tcp" \
    bash "$0" --inner "$build/crossrace" "$out"
  exit $?
fi

exe=$2
out=$3
# shellcheck source=SCRIPTDIR/../tests/smoke/xdrive.sh
source "$xdrive"
trap xd_stop EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Design positions (top-left origin) of what gets clicked.
title_play_computer=(240 180)
title_pass_and_play=(240 280)
title_settings=(120 540)
settings_back=(70 39)
count_x=(101 240 379)  # 2, 3, 4 players
count_y=351
row_menu=(69 39)
row_new_game=(183 39)
row_save=(296 39)
row_board=(409 39)
blue_roll=(85 605)
board_three=(133 390)

other=0.25  # share of the window that differs on another screen
same=0.10   # most that differs on the same screen

shot_dir=""
last=""  # the latest picture

# go NAME X Y: click and wait for another screen, then keep its picture.
go() {
  local name=$1 x=$2 y=$3
  local file="$shot_dir/$name.png"
  xd_click_until "$x" "$y" "$last" "$file" "$other" ||
    xd_fail "$name: a click at design $x,$y did not change the screen"
  last=$file
  xd_note "$name"
}

# back_to_title X Y: a click that must bring back the title screen.
back_to_title() {
  local probe="$shot_dir/.title-probe.png"
  xd_click "$1" "$2"
  xd_wait_like "$shot_dir/01-title.png" "$probe" "$same" 10 ||
    xd_fail "a click at design $1,$2 did not bring back the title screen"
  last=$probe
}

# A match that has just appeared may still be drawing its first prompt.
settle() {
  sleep "${1:-1}"
  xd_shot "$last"
}

# value LINE: one line of the saved computer match.
value() {
  sed -n "${1}p" "$data/DataA"
}

# Plays the computer match for a while: Blue rolls, the saved match tells
# where Blue's tokens stand, and a click on each of them picks the first
# that may move; the computer colours play their own turns meanwhile. Ends
# once several tokens are out on the board, or after a time limit.
play_a_while() {
  local deadline=$((SECONDS + 120))
  local turns=0
  while [ $SECONDS -lt $deadline ]; do
    xd_click "${blue_roll[@]}"
    sleep 2
    xd_click "${row_save[@]}"
    sleep 0.3
    [ -f "$data/DataA" ] || xd_fail "no DataA after the Save button"
    if [ "$(value 2)" = 1 ]; then
      local t x y
      for t in 0 1 2 3; do
        x=$(value $((25 + 2 * t)))
        y=$(value $((26 + 2 * t)))
        read -r x y < <(awk -v x="$x" -v y="$y" -v h="$XD_H" \
          'BEGIN { printf "%d %d\n", x + 0.5, h - y + 0.5 }')
        xd_click_px "$x" "$y"
        sleep 0.2
      done
    fi
    sleep 2
    turns=$((turns + 1))
    # Tokens out of their yards, all colours, and Blue's own.
    local out_all out_blue
    out_all=$(sed -n '5,24p' "$data/DataA" | awk 'NR % 5 != 0 && $1 > 0' | wc -l)
    out_blue=$(sed -n '5,8p' "$data/DataA" | awk '$1 > 0' | wc -l)
    xd_note "turn $turns: $out_all tokens out, $out_blue of them Blue's"
    if [ "$out_all" -ge 4 ] && [ "$out_blue" -ge 1 ] && [ $turns -ge 4 ]; then return 0; fi
  done
  xd_note "the time for play ran out"
}

for size in "${sizes[@]}"; do
  shot_dir="$out/$size"
  data="$shot_dir/.data"
  rm -rf "$shot_dir"
  mkdir -p "$shot_dir"
  xd_start "$shot_dir/.crossrace.log" "$exe" --size "$size" --seed "$seed" --data-dir "$data"
  [ "${XD_W}x${XD_H}" = "$size" ] || xd_fail "the window is ${XD_W}x${XD_H}, not $size"

  sleep 0.5
  last="$shot_dir/01-title.png"
  xd_shot "$last"
  xd_note "$size: 01-title"
  go 02-settings "${title_settings[@]}"
  back_to_title "${settings_back[@]}"

  go 03-num-players-computer "${title_play_computer[@]}"
  go 04-computer-2 "${count_x[0]}" "$count_y"
  settle
  go .again-05 "${row_new_game[@]}"
  go 05-computer-3 "${count_x[1]}" "$count_y"
  settle
  go .again-06 "${row_new_game[@]}"
  go 06-computer-4 "${count_x[2]}" "$count_y"
  settle

  play_a_while
  last="$shot_dir/07-computer-4-midplay.png"
  xd_shot "$last"
  xd_note "07-computer-4-midplay"

  go 08-board-choice "${row_board[@]}"
  go 09-computer-4-board3 "${board_three[@]}"
  settle 1.5
  back_to_title "${row_menu[@]}"

  go 10-num-players-pass-and-play "${title_pass_and_play[@]}"
  go 11-pass-and-play-2 "${count_x[0]}" "$count_y"
  settle
  go .again-12 "${row_new_game[@]}"
  go 12-pass-and-play-3 "${count_x[1]}" "$count_y"
  settle
  go .again-13 "${row_new_game[@]}"
  go 13-pass-and-play-4 "${count_x[2]}" "$count_y"
  settle
  # Blue rolls (a first roll with every token in the yard, then the extra
  # roll a six gives); the last face rests beside Blue's yard while the game
  # waits for a token to be touched.
  xd_click "${blue_roll[@]}"
  sleep 6
  last="$shot_dir/14-pass-and-play-4-rolled.png"
  xd_shot "$last"
  xd_note "14-pass-and-play-4-rolled"

  back_to_title "${row_menu[@]}"
  rm -f "$shot_dir/.title-probe.png" "$shot_dir"/.again-*.png
  xd_key Escape
  xd_wait_exit 10 || xd_fail "the program still runs 10 s after Escape on the title screen"
  [ "$XD_STATUS" = 0 ] || xd_fail "the program ended with status $XD_STATUS"
done

echo "screenshots: $(find "$out" -name '*.png' | wc -l) pictures in $out"
