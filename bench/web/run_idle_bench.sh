#!/usr/bin/env bash
# The page's CPU on its idle title beside a bare page animating the same die
# (bench/web/idle_title_bench.js says how it is measured):
#
#   bench/web/run_idle_bench.sh [PAGE_DIR] [BEFORE_PAGE_DIR]
#
# PAGE_DIR defaults to build-web/page; BEFORE_PAGE_DIR, when given, is
# measured in the same run too (another build, e.g. main's). Environment:
# RUNS (default 5), SECONDS_EACH (default 10), CHROMIUM (default
# /usr/bin/chromium), KEEP=DIR keeps the served folder and the JSON in DIR.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
page=$(cd "${1:-$repo/build-web/page}" && pwd)
before=${2:+$(cd "$2" && pwd)}
# shellcheck source=bench/web/bench_site.sh
. "$here/bench_site.sh"
use_test_modules puppeteer-core
make_work

site=$work/site
rm -rf "$site"
mkdir -p "$site/bare-die"
cp -r "$page" "$site/game"
[ -n "$before" ] && cp -r "$before" "$site/before"
cp "$here/bare_die.html" "$site/bare-die/index.html"
for name in backgroundA.jpg ca.png cb.png cc.png cd.png ce.png cf.png 1.jpg 2.jpg 3.jpg 4.jpg 5.jpg 6.jpg; do
  cp "$repo/assets/$name" "$site/bare-die/"
done

port=$(free_port)
serve "$port" bare-die/ "$work/server.log" python3 "$repo/tools/web_serve.py" --bind 127.0.0.1 --directory "$site" "$port"
node "$here/idle_title_bench.js" --url "http://127.0.0.1:$port/" --runs "${RUNS:-5}" \
  --seconds "${SECONDS_EACH:-10}" --before "$([ -n "$before" ] && echo 1 || echo 0)" --json "$work/idle.json"
