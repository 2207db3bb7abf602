# shellcheck shell=bash
# The options of the scripts that serve the page (tools/web.sh, tools/online.sh),
# read the same way in each. Sourced, not run.
#
#   parse_serve_options NAME HIGHEST_PORT "$@"
#
# sets `bind` (127.0.0.1, or 0.0.0.0 with --lan) and `port` (8080, or N from
# --port N or --port=N, from 1 to HIGHEST_PORT), prints the script's opening
# comment for -h and --help and stops, and hands any other argument to the
# script's own function script_option, which returns 1 for one it does not
# take. NAME begins the messages of a wrong call, which stops with status 2.

# The calling script's opening comment, without its comment marks.
usage() {
  awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$0"
}

# bind and port are the caller's.
# shellcheck disable=SC2034
parse_serve_options() {
  local name=$1 highest=$2
  shift 2
  port=8080
  bind=127.0.0.1
  while [ $# -gt 0 ]; do
    case $1 in
      --lan) bind=0.0.0.0 ;;
      --port)
        [ $# -ge 2 ] || { echo "$name: --port needs a number" >&2; exit 2; }
        port=$2
        shift
        ;;
      --port=*) port=${1#--port=} ;;
      -h | --help)
        usage
        exit 0
        ;;
      *)
        if ! script_option "$1"; then
          echo "$name: unknown option $1" >&2
          usage >&2
          exit 2
        fi
        ;;
    esac
    shift
  done
  if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt "$highest" ]; then
    echo "$name: the port must be a number from 1 to $highest" >&2
    exit 2
  fi
}
