#!/usr/bin/env bash
# Online play: builds the page and the server's rules, starts the game server
# and serves the page with online play on.
#
#   tools/online.sh                 build, start the server and serve the page
#                                   on 127.0.0.1, and print the address
#   tools/online.sh --lan           both on every network interface (0.0.0.0),
#                                   so phones on the same network can play
#   tools/online.sh --port N        the page on port N (default 8080); the
#                                   server takes the next port up
#   tools/online.sh --test          build, then run the online tests: the
#                                   rooms, the dice, the server's transcripts
#                                   replayed by crossrace-sim --check, and two
#                                   Chromium pages playing each other
#
# One process holds every room in memory; nothing else runs. Each match's
# transcript is written to the build folder's transcripts/ (the simulator's
# --log format; crossrace-sim --check FILE checks one). The build folder is
# $CROSSRACE_WEB_BUILD_DIR when set, otherwise build-web/, shared with
# tools/web.sh. The server's npm packages are installed from the registry as
# server/package-lock.json pins them.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CROSSRACE_WEB_BUILD_DIR:-$repo/build-web}
test=0

script_option() {
  case $1 in
    --test) test=1 ;;
    *) return 1 ;;
  esac
}
# shellcheck source=tools/serve_options.sh
. "$repo/tools/serve_options.sh"
# The server takes the port after the page's.
parse_serve_options online.sh 65534 "$@"
server_port=$((port + 1))

# --- build --------------------------------------------------------------------
# The page (and the Debian packages it needs), then the rules for Node.
CROSSRACE_WEB_BUILD_DIR=$build "$repo/tools/web.sh" --build-only
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --build "$build" --target crossrace_server_rules -j"${CROSSRACE_JOBS:-$(nproc)}"
export CROSSRACE_SERVER_RULES=$build/server/rules.cjs
if [ ! -d "$repo/server/node_modules/@colyseus/core" ]; then
  (cd "$repo/server" && npm ci --no-audit --no-fund --loglevel=error)
fi
# The page's online play, with the framework's client, beside the page.
node "$repo/server/bundle_page.mjs" "$build/page/online.js"

if [ $test = 1 ]; then
  # The simulator that checks the server's transcripts: the desktop build.
  cmake -S "$repo" -B "$repo/build" -DCROSSRACE_WERROR=ON >/dev/null
  cmake --build "$repo/build" --target crossrace-sim -j"${CROSSRACE_JOBS:-$(nproc)}"
  export CROSSRACE_SIM=$repo/build/tools/sim/crossrace-sim
  (cd "$repo/server" && npm test)
  exec node "$repo/tests/web/online_e2e.mjs" "$build/page"
fi

# --- serve --------------------------------------------------------------------
transcripts=$build/transcripts
node "$repo/server/src/main.js" --host "$bind" --port "$server_port" --transcripts "$transcripts" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT INT TERM

echo "online.sh: the game server is on port $server_port; transcripts go to $transcripts"
if [ "$bind" = 127.0.0.1 ]; then
  echo "  play at http://127.0.0.1:$port/?online (this machine only; --lan opens it to the network)"
else
  echo "  play at http://127.0.0.1:$port/?online here, or from a phone on the same network at:"
  for address in $(hostname -I 2>/dev/null); do
    case $address in
      *:*) ;;
      *) echo "    http://$address:$port/?online" ;;
    esac
  done
fi
python3 "$repo/tools/web_serve.py" --bind "$bind" --directory "$build/page" "$port"
