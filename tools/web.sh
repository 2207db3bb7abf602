#!/usr/bin/env bash
# Builds the game as a web page and serves it:
#
#   tools/web.sh                 build into build-web/ and serve on 127.0.0.1
#   tools/web.sh --lan           serve on every network interface (0.0.0.0),
#                                so a phone on the same network can play
#   tools/web.sh --port N        serve on port N (default 8080)
#   tools/web.sh --build-only    build, do not serve
#   tools/web.sh --test          build, then run the page's end-to-end tests
#                                in Chromium, and its main checks in Firefox
#                                and WebKitGTK too (tests/web/run_e2e.sh)
#
# The Debian packages it needs (emscripten, node-acorn, fonts-liberation, and
# for --test the browsers, Xvfb and a window manager) are installed first when
# missing. The build folder is
# $CROSSRACE_WEB_BUILD_DIR when set, otherwise build-web/; the page itself is
# its page/ folder, which any plain web server can serve. It is served by
# tools/web_serve.py: the gzip'd copies the build wrote beside every file to
# browsers that take them, the files named by their contents kept for good,
# the page's document asked again on every visit, so a new build reaches a
# player on the next one.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CROSSRACE_WEB_BUILD_DIR:-$repo/build-web}
serve=1
test=0

script_option() {
  case $1 in
    --build-only) serve=0 ;;
    --test) test=1 serve=0 ;;
    *) return 1 ;;
  esac
}
# shellcheck source=tools/serve_options.sh
. "$repo/tools/serve_options.sh"
parse_serve_options web.sh 65535 "$@"

# --- Debian packages ---------------------------------------------------------
packages=(emscripten node-acorn nodejs fonts-liberation python3)
[ $test = 1 ] && packages+=(chromium firefox-esr webkit2gtk-driver xvfb matchbox-window-manager npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere than Debian; a working one will do.
if [ ${#missing[@]} -gt 0 ]; then
  keep=()
  for p in "${missing[@]}"; do
    case $p in
      nodejs) command -v node >/dev/null 2>&1 || keep+=("$p") ;;
      npm) command -v npm >/dev/null 2>&1 || keep+=("$p") ;;
      python3) command -v python3 >/dev/null 2>&1 || keep+=("$p") ;;
      *) keep+=("$p") ;;
    esac
  done
  missing=("${keep[@]+"${keep[@]}"}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten finds acorn and its other node modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- build --------------------------------------------------------------------
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCROSSRACE_WERROR=ON \
    -DCROSSRACE_SDL=OFF -DCROSSRACE_JNI=OFF -DCROSSRACE_BENCH=OFF
fi
# Only the page: the suites and tools have builds of their own.
# CROSSRACE_JOBS caps the parallel jobs (a shared machine); all cores when unset.
cmake --build "$build" --target crossrace_web_page -j"${CROSSRACE_JOBS:-$(nproc)}"

page=$build/page
echo "web.sh: the page is in $page"
# What a first visit fetches before the title is drawn: the document, the
# scripts, the game's code and the title's pictures; then the rest.
first=0
for f in "$page"/index.html "$page"/page.*.js "$page"/crossrace.*.js "$page"/crossrace.*.wasm "$page"/pack-title.*.data; do
  bytes=$(wc -c <"$f.gz")
  first=$((first + bytes))
  printf '  %-32s %8d bytes gzip'"'"'d\n' "${f##*/}" "$bytes"
done
printf '  %-32s %8d bytes gzip'"'"'d\n' "before the title" "$first"
rest=0
for f in "$page"/pack-*.data; do
  case ${f##*/} in pack-title.*) continue ;; esac
  rest=$((rest + $(wc -c <"$f.gz")))
done
printf '  %-32s %8d bytes gzip'"'"'d\n' "after it, the other packs" "$rest"

if [ $test = 1 ]; then
  exec "$repo/tests/web/run_e2e.sh" "$page"
fi
[ $serve = 1 ] || exit 0

# --- serve --------------------------------------------------------------------
echo "web.sh: serving the page; Ctrl+C stops it"
if [ "$bind" = 127.0.0.1 ]; then
  echo "  play at http://127.0.0.1:$port/ (this machine only; --lan opens it to the network)"
else
  echo "  play at http://127.0.0.1:$port/ here, or from a phone on the same network at:"
  for address in $(hostname -I 2>/dev/null); do
    case $address in
      *:*) ;;  # IPv6: skipped for brevity of the list
      *) echo "    http://$address:$port/" ;;
    esac
  done
fi
exec python3 "$repo/tools/web_serve.py" --bind "$bind" --directory "$page" "$port"
