#!/usr/bin/env bash
# Installs the build into a fresh folder and checks what a desktop and a
# player get from it:
#
#   install_test.sh CMAKE BUILD_DIR WORK_DIR SOURCE_DIR
#
# - every file landed: the program, the pictures and sounds with their
#   manifest, the desktop entry, the metainfo, the icon at each size;
# - the desktop entry names an installed program and icon, and the metainfo
#   names the installed desktop entry; both pass their validators where those
#   are installed (tools/install-deps.sh installs them);
# - the installed program, put beside the installed one as built with its
#   probes (crossrace_desktop_probes, which ends after one frame and saves
#   it), starts from an unrelated folder with no asset folder given, draws
#   its first frame and ends with status 0;
# - the pictures it draws are the installed ones, not those of the source
#   tree it was built from (which it would fall back to without them);
# - in a virtual X server (where xvfb-run, xdotool and xprop are installed)
#   its window has the icon and the class its desktop entry expects.
#
# WORK_DIR is emptied first and keeps the installed files, the program's
# output and its screenshots for a look after a failure.
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 CMAKE BUILD_DIR WORK_DIR SOURCE_DIR" >&2
  exit 2
fi
cmake=$1
build=$2
work=$3
source_dir=$(cd "$4" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
note() { echo "ok: $*"; }

rm -rf "$work"
mkdir -p "$work" || { echo "FAIL: cannot make $work" >&2; exit 1; }
work=$(cd "$work" && pwd)
prefix="$work/prefix"

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi
note "installed into $prefix"

# ---- the files

exe="$prefix/bin/crossrace"
assets="$prefix/share/crossrace/assets"
apps="$prefix/share/applications"
metainfo_dir="$prefix/share/metainfo"
hicolor="$prefix/share/icons/hicolor"

[ -x "$exe" ] || fail "the program is not installed as $exe"
# A player's bin gets the game alone; the developers' tools are a component
# of their own.
for installed in "$prefix/bin"/*; do
  [ "$installed" = "$exe" ] || fail "$(basename "$installed") was installed with the game"
done
if [ -x "$build/tools/sim/crossrace-sim" ]; then
  if "$cmake" --install "$build" --prefix "$work/tools-prefix" --component tools \
    >"$work/install-tools.log" 2>&1; then
    [ -x "$work/tools-prefix/bin/crossrace-sim" ] ||
      fail "the tools component does not install the simulator"
    [ -e "$work/tools-prefix/bin/crossrace" ] && fail "the tools component installs the game"
  else
    cat "$work/install-tools.log" >&2
    fail "cmake --install --component tools failed"
  fi
fi
[ -s "$assets/manifest.txt" ] || fail "the asset manifest is not installed in $assets"
[ -e "$assets/tools" ] && fail "the asset scripts were installed with the pictures ($assets/tools)"

# Every file of the manifest, since the program reads its pictures by these names.
listed=0
while read -r name _; do
  [ -n "$name" ] || continue
  listed=$((listed + 1))
  [ -s "$assets/$name" ] || fail "$name is in the manifest but not installed"
done <"$source_dir/assets/manifest.txt"
cmp -s "$source_dir/assets/manifest.txt" "$assets/manifest.txt" ||
  fail "the installed manifest differs from the source tree's"
note "$listed files of the manifest installed"

desktop_files=("$apps"/*.desktop)
metainfo_files=("$metainfo_dir"/*.metainfo.xml)
[ -f "${desktop_files[0]}" ] || fail "no desktop entry in $apps"
[ -f "${metainfo_files[0]}" ] || fail "no metainfo in $metainfo_dir"
desktop=${desktop_files[0]}
metainfo=${metainfo_files[0]}

for size in 16 24 32 48 64 128 256 512; do
  icon="$hicolor/${size}x${size}/apps/crossrace.png"
  if [ ! -s "$icon" ]; then
    fail "no ${size}x${size} icon at $icon"
  elif ! cmp -s "$icon" "$source_dir/assets/icons/hicolor/${size}x${size}/apps/crossrace.png"; then
    fail "the installed ${size}x${size} icon is not the one in the source tree"
  fi
done
[ -s "$hicolor/scalable/apps/crossrace.svg" ] || fail "no scalable icon in $hicolor/scalable/apps"
note "icons checked"

# ---- what the files say about each other

if [ -f "$desktop" ]; then
  key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
  exec_line=$(key Exec)
  program=${exec_line%% *}
  [ -n "$program" ] || fail "$(basename "$desktop") has no Exec line"
  # A launcher runs the program by name from PATH, where the prefix's bin is.
  [ -x "$prefix/bin/$program" ] || fail "Exec=$exec_line does not name an installed program"
  icon_name=$(key Icon)
  [ -n "$icon_name" ] || fail "$(basename "$desktop") has no Icon line"
  [ -s "$hicolor/48x48/apps/$icon_name.png" ] ||
    fail "Icon=$icon_name does not name an installed icon"
  grep -Eq '^Categories=(.*;)?Game;(.*;)?BoardGame;' "$desktop" ||
    fail "$(basename "$desktop") is not listed among board games"
  note "the desktop entry starts $program with icon $icon_name"
fi
if [ -f "$metainfo" ] && [ -f "$desktop" ]; then
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ "$launchable" = "$(basename "$desktop")" ] ||
    fail "the metainfo launches '$launchable', but the installed desktop entry is $(basename "$desktop")"
fi

for pair in "desktop:$desktop" "metainfo:$metainfo"; do
  kind=${pair%%:*}
  file=${pair#*:}
  [ -f "$file" ] || continue
  bash "$here/validate.sh" "$kind" "$file"
  case $? in
    0) ;;
    77) echo "note: the $kind file was not validated" ;;
    *) fail "the installed $kind file does not validate" ;;
  esac
done

# ---- the installed program, started from elsewhere

# The shipping program reads no probe (their names are not in it); the same
# program built with them finds its pictures from beside the installed one
# exactly as it does.
for probe in CROSSRACE_MAX_FRAMES CROSSRACE_PRINT_LOOP_END CROSSRACE_SCREENSHOT; do
  if [ -x "$exe" ] && grep -qa "$probe" "$exe"; then
    fail "the installed program reads $probe, which only its probes build may"
  fi
done
# A build of the game alone (tools/play.sh's) makes it here, after the install.
probes="$prefix/bin/crossrace_desktop_probes"
if [ -x "$exe" ]; then
  if [ ! -x "$build/crossrace_desktop_probes" ]; then
    "$cmake" --build "$build" --target crossrace_desktop_probes >"$work/probes-build.log" 2>&1 ||
      cat "$work/probes-build.log" >&2
  fi
  cp "$build/crossrace_desktop_probes" "$probes" ||
    fail "no crossrace_desktop_probes in $build to put beside the installed program"
fi

# Runs one installed program for a single frame from an unrelated folder,
# with a fresh data folder, and saves that frame.
#   start NAME PROGRAM [VAR=VALUE...]
start() {
  local name=$1 program=$2
  shift 2
  local dir="$work/$name"
  mkdir -p "$dir/elsewhere"
  (
    cd "$dir/elsewhere" &&
      env -u CROSSRACE_ASSETS -u CROSSRACE_DATA_DIR SDL_VIDEODRIVER=offscreen \
        SDL_AUDIODRIVER=dummy CROSSRACE_MAX_FRAMES=1 CROSSRACE_SCREENSHOT="$dir/frame.png" "$@" \
        timeout 60 "$program" --data-dir "$dir/data" --seed 1 >"$dir/out.log" 2>"$dir/err.log"
  )
  local status=$?
  if [ $status -ne 0 ]; then
    cat "$dir/err.log" >&2
    fail "$name: the program ended with status $status"
    return 1
  fi
  [ -s "$dir/frame.png" ] || { fail "$name: no frame was saved"; return 1; }
  return 0
}

if [ -x "$probes" ]; then
  start installed "$probes" && note "the installed program starts from another folder"

  # The same frame from the source tree's pictures: the installed copy is
  # complete enough to look the same.
  if start source "$probes" CROSSRACE_ASSETS="$source_dir/assets"; then
    cmp -s "$work/installed/frame.png" "$work/source/frame.png" ||
      fail "the installed program draws its first frame unlike the source tree's pictures do"
  fi

  # A copy of the installation with its manifest but without a single
  # picture (the window icon included, which must not stop the program).
  # Had the program read the source tree's pictures, its first frame would
  # look the same as before.
  copy="$work/bare-prefix"
  cp -a "$prefix" "$copy"
  find "$copy/share/crossrace/assets" -type f \( -name '*.png' -o -name '*.jpg' \) -delete
  if start bare "$copy/bin/crossrace_desktop_probes"; then
    if cmp -s "$work/installed/frame.png" "$work/bare/frame.png"; then
      fail "the frame is the same without the installed pictures: the program reads others"
    else
      note "the program draws the installed pictures"
    fi
  fi
fi

# ---- the window as a desktop sees it

# In a virtual X server: the window's icon (the size host/desktop/main.cpp
# picks) and its class, which must be the desktop entry's StartupWMClass.
if [ -x "$exe" ] && [ -f "$desktop" ]; then
  missing=()
  for tool in xvfb-run xdotool xprop timeout; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "note: the window's icon was not checked; missing ${missing[*]}" \
      "(packages xvfb xdotool x11-utils; tools/install-deps.sh installs them)"
  else
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop" | head -n 1)
    [ -n "$wm_class" ] || fail "$(basename "$desktop") has no StartupWMClass line"
    mkdir -p "$work/window"
    timeout --kill-after=10 90 xvfb-run -a -e "$work/window/xvfb.log" \
      -s "-screen 0 1024x1400x24 -nolisten tcp" \
      bash "$here/window_check.sh" "$exe" "$work/window" 64 "${wm_class:-crossrace}" ||
      fail "the installed program's window is not what the desktop expects"
  fi
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed; see $work" >&2
  exit 1
fi
echo "all install checks passed"
