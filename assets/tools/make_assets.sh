#!/bin/sh
# Regenerates every picture and sound of Crossrace, and assets/manifest.txt,
# from the scripts in this folder. The results are committed, so building or
# running the game never needs these tools; run this only after changing the art.
#
# Needs (Debian package names):
#   python3                     the picture script (standard library only)
#   librsvg2-bin                rsvg-convert, SVG to PNG
#   imagemagick                 convert, PNG to JPEG, thumbnails, metadata stripping
#   fonts-liberation fonts-dejavu-core   Liberation Sans / DejaVu Sans Bold for button text
#   sox libsox-fmt-mp3          sound synthesis
#   lame                        MP3 encoding
#
# Usage: sh assets/tools/make_assets.sh
# The output is the same byte for byte from run to run on the same tool versions.
set -eu

tools=$(cd "$(dirname "$0")" && pwd)
assets=$(dirname "$tools")

for tool in python3 rsvg-convert convert sox lame; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "make_assets: $tool is missing (see the package list at the top of this script)" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

python3 "$tools/make_pictures.py" "$assets" "$work/pictures"
sh "$tools/make_sounds.sh" "$assets" "$work/sounds"

# One line per file: pictures with their pixel size, sounds with 0 0.
{
  cat "$work/pictures/pictures.txt"
  for sound in dice.mp3 tokenMove.mp3 tokenCut.mp3 piano.mp3; do
    echo "$sound 0 0"
  done
} | LC_ALL=C sort >"$assets/manifest.txt"

echo "make_assets: $(wc -l <"$assets/manifest.txt") files listed in manifest.txt"
