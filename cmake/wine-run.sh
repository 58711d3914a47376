#!/bin/sh
# Runs a cross-built Windows program under Wine for the tests.
# usage: wine-run.sh WINE PROGRAM [ARGUMENT...]
# Now and then Wine cannot start a process at all: its loader finds the
# address it reserves for the shared user data taken ("failed to map the
# shared user data", status c0000018) and gives up with exit status 1 before
# the program runs, saying nothing when its messages are switched off. Such a
# start is made again, up to five times, and the loader's lines are shown only
# when the last start failed too. The program's standard output, standard
# error and exit status pass through as they are.
set -u
loader_failed() { grep -aq '^err:virtual:.*failed to map the shared user data' "$err"; }
wine=$1
shift
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 125
trap 'rm -f "$err"' EXIT
attempt=1
while :; do
  WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}err+virtual" "$wine" "$@" 2>"$err"
  status=$?
  [ "$status" -ne 0 ] && [ "$attempt" -lt 5 ] && loader_failed || break
  attempt=$((attempt + 1))
done
if [ "$status" -ne 0 ] && loader_failed; then cat "$err" >&2; else sed '/^err:virtual:/d' "$err" >&2; fi
exit "$status"
