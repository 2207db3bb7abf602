#!/usr/bin/env bash
# A first visit of the page on loopback and on an emulated slow phone
# network, this build against another (e.g. main's) and each against its
# like-for-like bare page (bench/web/first_visit_bench.js says what each
# figure is):
#
#   bench/web/run_first_visit_bench.sh AFTER_PAGE_DIR BEFORE_PAGE_DIR
#
# Environment: RUNS (default 5), MATCH_RUNS (default 3), CHROMIUM (default
# /usr/bin/chromium), KEEP=DIR keeps the served folder and the JSON in DIR.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
after=$(cd "${1:?the page to measure}" && pwd)
before=$(cd "${2:?the page to measure it against}" && pwd)
# shellcheck source=bench/web/bench_site.sh
. "$here/bench_site.sh"
use_test_modules playwright-core
make_work

site=$work/site
rm -rf "$site"
mkdir -p "$site/bare-after" "$site/bare-before" "$site/bare-one"
cp -r "$after" "$site/after"
cp -r "$before" "$site/before"
cp "$here/bare.html" "$site/bare-one/index.html"
cp "$repo/assets/backgroundA.jpg" "$site/bare-one/"

# Each bare page fetches what its page's document fetches before the title:
# its scripts, the game's code, and the title's pictures (one pack) or all of
# its files (one data file; the pictures then come from beside the bare page).
BARE=$here/bare.html python3 - "$site" "$repo/assets" <<'PY'
import json, os, re, shutil, sys
site, assets = sys.argv[1], sys.argv[2]
for which in ("after", "before"):
    html = open(os.path.join(site, which, "index.html")).read()
    scripts = re.findall(r'<script[^>]* src="([^"]+)"', html)
    table = json.loads(re.search(r"window\.crossraceVersion = (\{.*\});", html).group(1))
    files = [f"/{which}/{s}" for s in scripts] + [f"/{which}/{table['files']['crossrace.wasm']}"]
    plan = {"files": files, "pack": None, "entries": [], "pictures": f"/bare-{which}/"}
    if "packs" in table:
        first = table["packs"]["groups"][table["packs"]["first"]]
        plan["pack"], plan["entries"] = f"/{which}/{first['file']}", first["entries"]
    else:
        plan["files"].append(f"/{which}/{table['files']['crossrace.data']}")
        for name in ("backgroundA.jpg", "playAI.jpg", "multiAuto.jpg", "freeZel.jpg", "settings.jpg",
                     "exitApp.jpg", "ca.png"):
            shutil.copy(os.path.join(assets, name), os.path.join(site, f"bare-{which}", name))
    page = open(os.environ["BARE"]).read()
    page = page.replace("/*FILES*/null", json.dumps(plan))
    open(os.path.join(site, f"bare-{which}", "index.html"), "w").write(page)
PY
for f in "$site"/bare-*/index.html; do gzip -9 -n -k -f "$f"; done

port=$(free_port)
serve "$port" bare-one/ "$work/server.log" python3 "$repo/tools/web_serve.py" --bind 127.0.0.1 --directory "$site" "$port"
node "$here/first_visit_bench.js" --url "http://127.0.0.1:$port/" --runs "${RUNS:-5}" \
  --match-runs "${MATCH_RUNS:-3}" --json "$work/first_visit.json"
