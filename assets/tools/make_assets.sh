#!/bin/sh
# Regenerates every picture and sound of Crossrace, the program's icon for the
# desktop (assets/icons/), and assets/manifest.txt, from the scripts in this
# folder. The results are committed, so building or running the game never
# needs these tools; run this only after changing the art.
#
# Needs (Debian package names):
#   python3                     the picture script (standard library only)
#   librsvg2-bin                rsvg-convert, SVG to PNG
#   imagemagick                 convert, PNG to JPEG, thumbnails, metadata stripping
#   fonts-liberation fonts-dejavu-core   Liberation Sans / DejaVu Sans Bold for button text
#   sox libsox-fmt-mp3          sound synthesis
#   lame                        MP3 encoding
#
# Usage: sh assets/tools/make_assets.sh          everything
#        sh assets/tools/make_assets.sh icons    only the icon, and its lines of
#                                                 the manifest; needs python3,
#                                                 rsvg-convert and convert
# The output is the same byte for byte from run to run on the same tool versions.
set -eu

only=${1:-}
case "$only" in
  "" | icons) ;;
  *)
    echo "usage: make_assets.sh [icons]" >&2
    exit 2
    ;;
esac

tools=$(cd "$(dirname "$0")" && pwd)
assets=$(dirname "$tools")

needed="python3 rsvg-convert convert sox lame"
[ "$only" = icons ] && needed="python3 rsvg-convert convert"
for tool in $needed; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "make_assets: $tool is missing (see the package list at the top of this script)" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

python3 "$tools/make_icons.py" "$assets" "$work/icons"

if [ "$only" = icons ]; then
  # The other pictures and the sounds keep their lines as they are.
  {
    grep -v '^icons/' "$assets/manifest.txt" || true
    sed 's/$/ icons/' "$work/icons/icons.txt"
  } | LC_ALL=C sort >"$work/manifest.txt"
  mv "$work/manifest.txt" "$assets/manifest.txt"
  echo "make_assets: $(wc -l <"$work/icons/icons.txt") icon sizes, $(wc -l <"$assets/manifest.txt") files listed in manifest.txt"
  exit 0
fi

python3 "$tools/make_pictures.py" "$assets" "$work/pictures"
sh "$tools/make_sounds.sh" "$assets" "$work/sounds"

# One line per file: pictures with their pixel size (the icons by their path
# below assets/), sounds with 0 0.
# Each keeps the group the manifest gave it (the files the page fetches
# together, app/screen_assets.h); a new file needs one written in by hand.
{
  cat "$work/pictures/pictures.txt" "$work/icons/icons.txt"
  for sound in dice.mp3 tokenMove.mp3 tokenCut.mp3 piano.mp3; do
    echo "$sound 0 0"
  done
} | awk 'NR == FNR { group[$1] = $4; next }
         { g = group[$1]; if (g == "") { print "make_assets: no group for " $1 > "/dev/stderr"; bad = 1 }
           print $1, $2, $3, g }
         END { exit bad }' "$assets/manifest.txt" - | LC_ALL=C sort >"$work/manifest.txt"
mv "$work/manifest.txt" "$assets/manifest.txt"

echo "make_assets: $(wc -l <"$assets/manifest.txt") files listed in manifest.txt"
