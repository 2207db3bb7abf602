# shellcheck shell=bash
# What the page's benchmark runners (bench/web/run_*_bench.sh) set up alike.
# Sourced, with `repo` set to the checkout.

# The test libraries of tests/web for node: installed there as
# tests/web/package-lock.json pins them when PACKAGE is missing.
# shellcheck disable=SC2154
use_test_modules() {
  if [ ! -d "$repo/tests/web/node_modules/$1" ]; then
    (cd "$repo/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
  export NODE_PATH=$repo/tests/web/node_modules${NODE_PATH:+:$NODE_PATH}
}

# Sets `work`: $KEEP when set (kept afterwards), otherwise a new folder
# removed at exit. Every server that serve() started is stopped at exit.
servers=()
make_work() {
  work=${KEEP:-$(mktemp -d)}
  mkdir -p "$work"
  trap stop_work EXIT
}
stop_work() {
  [ ${#servers[@]} -gt 0 ] && kill "${servers[@]}" 2>/dev/null
  wait 2>/dev/null
  [ -z "${KEEP:-}" ] && rm -rf "$work"
  return 0
}

# A port of 127.0.0.1 that nothing listens on.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# serve PORT PATH LOG COMMAND...: runs the server COMMAND in the background,
# its output in LOG, and waits (five seconds at the most) until
# http://127.0.0.1:PORT/PATH answers.
serve() {
  local port=$1 path=$2 log=$3
  shift 3
  "$@" >"$log" 2>&1 &
  servers+=($!)
  for _ in $(seq 1 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/$path')" 2>/dev/null && break
    sleep 0.1
  done
}
