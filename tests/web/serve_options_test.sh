#!/usr/bin/env bash
# The options of the scripts that serve the page: where it is served (--lan,
# --port N, --port=N), each script's own options, the wrong calls and their
# messages, and -h/--help printing the script's opening comment and nothing
# else.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
failures=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# Reads ARGS as a script whose own option is --own and whose highest port is
# 65534; prints "bind port own" when it goes on.
parse() {
  (
    own=0
    script_option() {
      case $1 in
        --own) own=1 ;;
        *) return 1 ;;
      esac
    }
    # shellcheck source=tools/serve_options.sh
    . "$repo/tools/serve_options.sh"
    parse_serve_options serving 65534 "$@"
    echo "$bind $port $own"
  )
}

# ARGS | status | what it prints (stdout when it goes on, the first line of
# stderr when it stops)
cases=(
  "|0|127.0.0.1 8080 0"
  "--lan|0|0.0.0.0 8080 0"
  "--port 9000|0|127.0.0.1 9000 0"
  "--port=9001 --lan|0|0.0.0.0 9001 0"
  "--own --port 1|0|127.0.0.1 1 1"
  "--port 12 --own --port 13|0|127.0.0.1 13 1"
  "--port 65534|0|127.0.0.1 65534 0"
  "--port 65535|2|serving: the port must be a number from 1 to 65534"
  "--port 0|2|serving: the port must be a number from 1 to 65534"
  "--port abc|2|serving: the port must be a number from 1 to 65534"
  "--port 123456|2|serving: the port must be a number from 1 to 65534"
  "--port=|2|serving: the port must be a number from 1 to 65534"
  "--lan --port|2|serving: --port needs a number"
  "--bogus|2|serving: unknown option --bogus"
  "--lan --build-only|2|serving: unknown option --build-only"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args want_status want <<<"$c"
  # shellcheck disable=SC2086
  out=$(parse $args 2>"$errors")
  status=$?
  err=$(head -n 1 "$errors")
  got=$out
  [ "$status" = 0 ] || got=$err
  if [ "$status" != "$want_status" ] || [ "$got" != "$want" ]; then
    fail "[$args]: status $status, '$got'; want $want_status, '$want'"
  fi
done

# -h and --help print the opening comment, marks taken off, then stop; a
# wrong call prints it after its message.
for script in web.sh online.sh; do
  file=$repo/tools/$script
  comment_lines=$(awk 'NR == 1 { next } /^#/ { n++; next } { exit } END { print n }' "$file")
  first=$(sed -n '2s/^# //p' "$file")
  for flag in -h --help; do
    help=$("$file" "$flag")
    status=$?
    [ "$status" = 0 ] || fail "$script $flag: status $status"
    [ "$(printf '%s\n' "$help" | head -n 1)" = "$first" ] || fail "$script $flag: does not begin '$first'"
    [ "$(printf '%s\n' "$help" | wc -l)" = "$comment_lines" ] ||
      fail "$script $flag: $(printf '%s\n' "$help" | wc -l) lines, not the $comment_lines of its comment"
    if printf '%s\n' "$help" | grep -q '^#\|^set \|^repo='; then fail "$script $flag: prints the script's code"; fi
  done
  wrong=$("$file" --no-such-option 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || fail "$script --no-such-option: status $status"
  [ "$(printf '%s\n' "$wrong" | sed -n 2p)" = "$first" ] || fail "$script --no-such-option: no usage after the message"
done

if [ "$failures" -gt 0 ]; then
  echo "serve_options: $failures failed"
  exit 1
fi
echo "serve_options: all passed"
