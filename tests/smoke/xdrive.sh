# shellcheck shell=bash
# Drives the desktop program in a real X window: start it, find its window,
# click at design positions, press keys, take pictures of the window and
# compare them. Sourced by the desktop smoke test and tools/screenshots.sh;
# it needs a running X server ($DISPLAY), xdotool and ImageMagick.
#
# Positions are given in the 480 x 800 design the screens are laid out for,
# measured from the TOP left (as X counts): a button the game places at
# design (x, y) from the bottom left is clicked at (x, 800 - y). They are
# scaled to the window's real size, as the game scales its layout.
#
# Every wait has a limit; nothing here waits for ever.

# shellcheck disable=SC2034  # the variables are read by the sourcing scripts
XD_PID=""     # the program's process id
XD_WID=""     # its window
XD_W=0        # the window's size in pixels
XD_H=0
XD_LOG=""     # the program's output
XD_STATUS=""  # its exit status, once xd_wait_exit has seen it end

xd_fail() {
  echo "FAIL: $*" >&2
  if [ -n "$XD_LOG" ] && [ -s "$XD_LOG" ]; then
    echo "--- program output ($XD_LOG) ---" >&2
    tail -n 40 "$XD_LOG" >&2
  fi
  exit 1
}

# Notes go to stderr, so a script that prints results on stdout keeps them
# apart.
xd_note() {
  echo "[$(date +%H:%M:%S)] $*" >&2
}

# The tools this file uses; a missing one is a failure, never a skip.
xd_require_tools() {
  local missing=()
  local tool
  for tool in xdotool import identify compare; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: missing tools: ${missing[*]} (packages xvfb xauth xdotool imagemagick;" \
      "tools/install-deps.sh installs them)" >&2
    exit 1
  fi
}

xd_alive() {
  [ -n "$XD_PID" ] && kill -0 "$XD_PID" 2>/dev/null
}

xd_check_alive() {
  xd_alive || xd_fail "the program ended unexpectedly ($*)"
}

# Ends the program if it still runs (used on the way out).
xd_stop() {
  if xd_alive; then
    kill "$XD_PID" 2>/dev/null
    local _
    for _ in $(seq 1 20); do
      xd_alive || break
      sleep 0.1
    done
    xd_alive && kill -9 "$XD_PID" 2>/dev/null
  fi
  [ -n "$XD_PID" ] && wait "$XD_PID" 2>/dev/null
  XD_PID=""
}

# xd_start LOG EXE ARGS...: starts the program and waits (at most
# XD_START_LIMIT s, 60 by default) for its window to show and to draw
# something that is not one flat colour.
xd_start() {
  XD_LOG=$1
  shift
  "$@" >"$XD_LOG" 2>&1 &
  XD_PID=$!
  XD_WID=""
  XD_STATUS=""
  # SDL may open a first window and replace it with another as its renderer
  # starts; on a busy machine the first can stay up for a while. So the
  # window is looked up again on every try, among this process's own
  # windows only, and taken once a picture of it shows more than one colour
  # and it is still there to be measured.
  local probe wid geometry="" tries=0 limit="${XD_START_LIMIT:-60}"
  local deadline=$((SECONDS + limit))
  probe=$(mktemp --suffix=.png)
  while :; do
    xd_check_alive "before its window showed a picture"
    tries=$((tries + 1))
    wid=$(timeout 5 xdotool search --onlyvisible --pid "$XD_PID" --name '^Crossrace$' 2>/dev/null |
      tail -n 1) || wid=""
    if [ -n "$wid" ] && timeout 10 import -window "$wid" "$probe" 2>/dev/null &&
      xd_not_blank "$probe" && geometry=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null); then
      break
    fi
    [ $SECONDS -lt $deadline ] ||
      xd_fail "no window of process $XD_PID showed a picture within $limit s ($tries tries)"
    sleep 0.3
  done
  rm -f "$probe"
  XD_WID=$wid
  XD_W=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  XD_H=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  if [ "${XD_W:-0}" -le 0 ] || [ "${XD_H:-0}" -le 0 ]; then
    xd_fail "window $XD_WID has no size"
  fi
  xd_note "window $XD_WID, ${XD_W}x${XD_H}, process $XD_PID, $tries tries"
}

# xd_capture FILE: a picture of the window's contents; retried while X is
# slow to answer.
xd_capture() {
  local try
  for try in 1 2 3 4 5; do
    if timeout 10 import -window "$XD_WID" "$1" 2>/dev/null && [ -s "$1" ]; then return 0; fi
    sleep 0.3
  done
  return 1
}

xd_shot() {
  xd_check_alive "before the picture $1"
  xd_capture "$1" || xd_fail "could not take a picture of window $XD_WID into $1"
}

# Spread of the grey levels, 0 for one flat colour up to 0.5.
xd_stddev() {
  identify -format '%[fx:standard_deviation]' "$1"
}

xd_not_blank() {
  local sd
  sd=$(xd_stddev "$1" 2>/dev/null) || return 1
  awk -v sd="$sd" 'BEGIN { exit !(sd > 0.03) }'
}

# xd_diff A B [GEOMETRY]: the share (0..1) of pixels that differ by more than
# a little between two pictures of the same size, optionally inside a crop
# such as 60x40+10+20.
xd_diff() {
  local a=$1 b=$2 crop=${3:-}
  local count total
  if [ -n "$crop" ]; then
    count=$(compare -metric AE -fuzz 8% \( "$a" -crop "$crop" +repage \) \
      \( "$b" -crop "$crop" +repage \) null: 2>&1 >/dev/null)
    total=$(awk -v g="$crop" 'BEGIN { split(g, p, /[x+]/); print p[1] * p[2] }')
  else
    count=$(compare -metric AE -fuzz 8% "$a" "$b" null: 2>&1 >/dev/null)
    total=$(identify -format '%[fx:w*h]' "$a")
  fi
  # compare prints a plain number, or a number like 1.2e+05.
  awk -v c="$count" -v t="$total" 'BEGIN {
    if (c !~ /^[0-9.e+]+$/ || t <= 0) { print "error"; exit 1 }
    printf "%.4f\n", c / t }'
}

# xd_wait_change REF OUT SHARE [SECONDS]: takes pictures into OUT until at
# least SHARE of the window differs from REF; false when that never happens.
xd_wait_change() {
  local ref=$1 out=$2 share=$3 limit=${4:-8}
  local deadline=$((SECONDS + limit)) d
  while :; do
    xd_check_alive "while waiting for the screen to change"
    if xd_capture "$out"; then
      d=$(xd_diff "$ref" "$out") || d=0
      if awk -v d="$d" -v s="$share" 'BEGIN { exit !(d >= s) }'; then return 0; fi
    fi
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.25
  done
}

# xd_wait_like REF OUT SHARE [SECONDS]: takes pictures into OUT until at
# most SHARE of the window differs from REF (the same screen again, give or
# take its animations).
xd_wait_like() {
  local ref=$1 out=$2 share=$3 limit=${4:-8}
  local deadline=$((SECONDS + limit)) d
  while :; do
    xd_check_alive "while waiting for a known screen"
    if xd_capture "$out"; then
      d=$(xd_diff "$ref" "$out") || d=1
      if awk -v d="$d" -v s="$share" 'BEGIN { exit !(d <= s) }'; then return 0; fi
    fi
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.25
  done
}

# Window pixel of a design position (top-left origin).
xd_px() {
  awk -v x="$1" -v y="$2" -v w="$XD_W" -v h="$XD_H" \
    'BEGIN { printf "%d %d\n", x * w / 480 + 0.5, y * h / 800 + 0.5 }'
}

# xd_click X Y: a left click at a design position, through the X test
# extension, so the program sees an ordinary pointer.
xd_click() {
  xd_check_alive "before a click at $1,$2"
  local px py
  read -r px py < <(xd_px "$1" "$2")
  xdotool mousemove --window "$XD_WID" "$px" "$py" || xd_fail "xdotool mousemove failed"
  sleep 0.05
  xdotool click 1 || xd_fail "xdotool click failed"
}

# xd_click_px X Y: a left click at a window pixel.
xd_click_px() {
  xd_check_alive "before a click at pixel $1,$2"
  xdotool mousemove --window "$XD_WID" "$1" "$2" || xd_fail "xdotool mousemove failed"
  sleep 0.05
  xdotool click 1 || xd_fail "xdotool click failed"
}

# xd_key NAME: a key press (an X key name such as Escape or s) for the window.
xd_key() {
  xd_check_alive "before the key $1"
  xdotool windowfocus "$XD_WID" 2>/dev/null || true
  xdotool key --window "$XD_WID" "$1" || xd_fail "xdotool key $1 failed"
}

# xd_click_until X Y REF OUT SHARE: clicks and waits for the screen to change
# from REF; clicks once more if the first click seems lost.
xd_click_until() {
  local x=$1 y=$2 ref=$3 out=$4 share=$5
  local try
  for try in 1 2; do
    xd_click "$x" "$y"
    if xd_wait_change "$ref" "$out" "$share" 8; then
      sleep 0.4
      xd_capture "$out" || xd_fail "could not take a picture into $out"
      return 0
    fi
    xd_note "no change after a click at $x,$y (try $try)"
  done
  return 1
}

# xd_wait_exit SECONDS: waits for the program to end by itself; sets
# XD_STATUS. False when it still runs after SECONDS.
xd_wait_exit() {
  local deadline=$((SECONDS + $1))
  while xd_alive; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
  wait "$XD_PID"
  # shellcheck disable=SC2034
  XD_STATUS=$?
  XD_PID=""
  return 0
}

# xd_wait_file FILE SECONDS: waits for a file to appear.
xd_wait_file() {
  local deadline=$((SECONDS + $2))
  while [ ! -e "$1" ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}
