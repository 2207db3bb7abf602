#!/usr/bin/env bash
# Checks a file the desktop reads about the game with the desktop's own
# validator:
#
#   validate.sh desktop FILE    desktop-file-validate (desktop-file-utils)
#   validate.sh metainfo FILE   appstreamcli validate --no-net (appstream)
#
# Exits 0 when the file is clean, 1 when the validator finds an error or a
# warning, 2 on wrong use, and 77 when the validator is not installed (CTest
# counts that as skipped).
set -uo pipefail

if [ $# -ne 2 ] || { [ "$1" != desktop ] && [ "$1" != metainfo ]; }; then
  echo "usage: $0 desktop|metainfo FILE" >&2
  exit 2
fi
kind=$1
file=$2
[ -f "$file" ] || { echo "FAIL: $file does not exist" >&2; exit 1; }

if [ "$kind" = desktop ]; then
  command -v desktop-file-validate >/dev/null 2>&1 || {
    echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"
    exit 77
  }
  out=$(desktop-file-validate "$file" 2>&1)
  status=$?
  [ -n "$out" ] && printf '%s\n' "$out"
  # Warnings leave its exit status at 0; they still mean a desktop may
  # ignore or misread the entry. Hints are advice only.
  if [ $status -ne 0 ] || grep -qE '(error|warning):' <<<"$out"; then
    echo "FAIL: desktop-file-validate finds fault with $file" >&2
    exit 1
  fi
else
  command -v appstreamcli >/dev/null 2>&1 || {
    echo "SKIP: appstreamcli is not installed (Debian package appstream)"
    exit 77
  }
  # Errors and warnings fail the validation; --no-net keeps it offline.
  appstreamcli validate --no-net --explain "$file" || {
    echo "FAIL: appstreamcli finds fault with $file" >&2
    exit 1
  }
fi
echo "ok: $file"
