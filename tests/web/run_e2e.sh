#!/usr/bin/env bash
# Runs the page's end-to-end tests (tests/web/e2e.js, keys_e2e.js and
# faults_e2e.js) in Debian's Chromium, and the offline worker's check of
# what it keeps (sw_check.js, in node):
#
#   tests/web/run_e2e.sh [PAGE_DIR]      (default build-web/page)
#
# The page is served from PAGE_DIR on a free port of 127.0.0.1 for the run,
# by the server players get (tools/web_serve.py). The compiled game it was
# made from is in PAGE_DIR/../page-parts ($CROSSRACE_WEB_PARTS when set).
# Its screens are compared with the desktop program's pictures of the same
# screens: $CROSSRACE_WEB_REFERENCE when set (a folder of
# tools/screenshots.sh's 480x800 pictures), otherwise they are taken first
# with the desktop program built in build-web-desk/. The page's own pictures
# go to $CROSSRACE_WEB_OUT (default build-web/e2e).
#
# Then the page's main checks in Chromium, Firefox and WebKitGTK
# (run_engines_e2e.sh). Needs chromium, firefox-esr, webkit2gtk-driver, xvfb,
# matchbox-window-manager, node and npm (tools/web.sh --test installs them);
# the test libraries come from the npm registry as package-lock.json pins them.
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

# Two builds of the page for the update check: this one, and the same with
# one line of page.js changed, named by content again by the build's own
# step. A second server sends whichever the link "current" points at; the
# tests turn it from the first to the second.
parts=${CROSSRACE_WEB_PARTS:-$(dirname "$page")/page-parts}
[ -f "$parts/crossrace.wasm" ] || { echo "run_e2e: no compiled game in $parts" >&2; exit 1; }
versions=$out/versions
rm -rf "$versions"
mkdir -p "$versions/sources" "$out"
cp -r "$page" "$versions/first"
cp -r "$page" "$versions/second"
cp "$repo"/host/web/{index.html,early.js,page.js,sw.js,manifest.webmanifest} "$versions/sources/"
echo "window.crossracePageMarker = 'second';" >>"$versions/sources/page.js"
python3 "$repo/tools/web_pack.py" --game "$parts" --sources "$versions/sources" --out "$versions/second" >/dev/null
ln -sfn first "$versions/current"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
port=$(free_port)
vport=$(free_port)
python3 "$repo/tools/web_serve.py" --bind 127.0.0.1 --directory "$page" "$port" >"$out.server.log" 2>&1 &
server=$!
python3 "$repo/tools/web_serve.py" --bind 127.0.0.1 --directory "$versions/current" "$vport" \
  >"$out.versions-server.log" 2>&1 &
vserver=$!
trap 'kill "$server" "$vserver" 2>/dev/null; wait "$server" "$vserver" 2>/dev/null || true' EXIT
for p in "$port" "$vport"; do
  for _ in $(seq 1 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$p/')" 2>/dev/null && break
    sleep 0.1
  done
done

node "$here/e2e.js" --url "http://127.0.0.1:$port/" --reference "$reference" --out "$out" \
  --chromium "$chromium" --versions-url "http://127.0.0.1:$vport/" --versions "$versions"
node "$here/keys_e2e.js" --url "http://127.0.0.1:$port/" --chromium "$chromium"
node "$here/faults_e2e.js" --url "http://127.0.0.1:$port/" --chromium "$chromium"
node "$here/sw_check.js" "$repo/host/web/sw.js"
# The main checks again in Chromium, Firefox and WebKitGTK, at a phone's size.
CROSSRACE_WEB_OUT=$out CHROMIUM=$chromium "$here/run_engines_e2e.sh" "$page"
