#!/usr/bin/env bash
# Runs the page's main checks (tests/web/engines_e2e.js) in the three browser
# engines phones use, side by side, at a phone's size:
#
#   tests/web/run_engines_e2e.sh [PAGE_DIR] [ENGINE...]
#
# PAGE_DIR defaults to build-web/page; ENGINE is chromium, firefox or webkit
# (all three when none is named). Chromium and Firefox run headless; WebKitGTK
# runs on an Xvfb display of the phone's size under a window manager that
# gives its window the whole display. Each engine's screenshots go to
# $CROSSRACE_WEB_OUT/engines/ENGINE (default build-web/e2e), its log beside
# them. Needs chromium, firefox-esr, webkit2gtk-driver, xvfb,
# matchbox-window-manager, node and npm (tools/web.sh --test installs them);
# puppeteer-core and webdriverio come from the npm registry as
# package-lock.json pins them.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
page=${1:-$repo/build-web/page}
[ $# -gt 0 ] && shift
engines=("$@")
[ ${#engines[@]} -gt 0 ] || engines=(chromium firefox webkit)
out=${CROSSRACE_WEB_OUT:-$repo/build-web/e2e}/engines

[ -f "$page/index.html" ] || { echo "run_engines_e2e: no page in $page (run tools/web.sh --build-only)" >&2; exit 1; }
if [ ! -d "$here/node_modules/puppeteer-core" ] || [ ! -d "$here/node_modules/webdriverio" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
minibrowser=$(ls /usr/lib/*/webkit2gtk-4.*/MiniBrowser 2>/dev/null | head -n 1 || true)
mkdir -p "$out"

run() {
  local engine=$1
  local args=(node "$here/engines_e2e.js" --engine "$engine" --page "$page" --out "$out"
              --server "$repo/tools/web_serve.py")
  case $engine in
    chromium) args+=(--browser "${CHROMIUM:-/usr/bin/chromium}") ;;
    firefox) args+=(--browser "${FIREFOX:-/usr/bin/firefox-esr}") ;;
    webkit)
      [ -n "$minibrowser" ] || { echo "run_engines_e2e: no MiniBrowser (apt-get install webkit2gtk-driver)"; return 1; }
      # One display of the phone's size, a window manager that fills it.
      xvfb-run -a -s "-screen 0 360x800x24 -nolisten tcp" \
        bash -c 'matchbox-window-manager -use_titlebar no & wm=$!; sleep 0.5; "$@"; status=$?; kill $wm; exit $status' \
        _ "${args[@]}" --browser "$minibrowser"
      return
      ;;
    *) echo "run_engines_e2e: unknown engine $engine"; return 2 ;;
  esac
  "${args[@]}"
}

pids=()
for engine in "${engines[@]}"; do
  run "$engine" >"$out/$engine.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!engines[@]}"; do
  if wait "${pids[$i]}"; then
    echo "run_engines_e2e: ${engines[$i]}: $(tail -n 1 "$out/${engines[$i]}.log")"
  else
    status=1
    echo "run_engines_e2e: ${engines[$i]} FAILED:"
    grep -v '^ok ' "$out/${engines[$i]}.log" | sed 's/^/  /'
  fi
done
# What each engine could not check, and why.
grep -h '^skip ' "$out"/*.log 2>/dev/null | sed 's/^/  /' || true
exit $status
