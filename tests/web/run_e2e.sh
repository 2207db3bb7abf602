#!/usr/bin/env bash
# Runs the page's end-to-end tests (tests/web/e2e.js) in Debian's Chromium:
#
#   tests/web/run_e2e.sh [PAGE_DIR]      (default build-web/page)
#
# The page is served from PAGE_DIR on a free port of 127.0.0.1 for the run.
# Its screens are compared with the desktop program's pictures of the same
# screens: $CROSSRACE_WEB_REFERENCE when set (a folder of
# tools/screenshots.sh's 480x800 pictures), otherwise they are taken first
# with the desktop program built in build-web-desk/. The page's own pictures
# go to $CROSSRACE_WEB_OUT (default build-web/e2e).
#
# Needs chromium, node and npm (tools/web.sh --test installs them); the test
# library comes from the npm registry as package-lock.json pins it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
page=${1:-$repo/build-web/page}
out=${CROSSRACE_WEB_OUT:-$repo/build-web/e2e}
chromium=${CHROMIUM:-/usr/bin/chromium}

[ -f "$page/index.html" ] || { echo "run_e2e: no page in $page (run tools/web.sh --build-only)" >&2; exit 1; }
[ -x "$chromium" ] || { echo "run_e2e: no Chromium at $chromium (apt-get install chromium)" >&2; exit 1; }

if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

reference=${CROSSRACE_WEB_REFERENCE:-}
if [ -z "$reference" ]; then
  shots=$repo/build-web/desk-shots
  if [ ! -f "$shots/480x800/01-title.png" ]; then
    CROSSRACE_BUILD_DIR=$repo/build-web-desk "$repo/tools/screenshots.sh" "$shots"
  fi
  reference=$shots/480x800
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port" >"$out.server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
mkdir -p "$out"
for _ in $(seq 1 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

node "$here/e2e.js" --url "http://127.0.0.1:$port/" --reference "$reference" --out "$out" \
  --chromium "$chromium"
