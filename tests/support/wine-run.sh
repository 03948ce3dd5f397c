#!/usr/bin/env bash
# Runs one Windows program under Wine in a throw-away prefix of its own, copied from the run's
# template (tests/support/wine-template.sh), with a wineserver of its own started before and
# stopped after, so parallel runs never share Wine state. The program's output and exit code
# are passed on; Wine's own exit code can be 0 when Wine failed, so callers check the output.
# A PROGRAM that is not a .exe is a Linux script run with the prefix in its environment
# (WINEPREFIX, and FH_WINE the program that runs Windows programs in it).
# usage: wine-run.sh TEMPLATE PROGRAM [ARGUMENTS...]
set -euo pipefail
template=$1
shift
. "$(dirname "$0")/wine-prefix.sh"
wine_prefix_begin "$template" wine
export FH_WINE=/usr/lib/wine/wine64
unset DISPLAY WAYLAND_DISPLAY
trap wine_prefix_end EXIT
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
status=0
case $1 in
  *.exe) "$FH_WINE" "$@" || status=$? ;;
  *) "$@" || status=$? ;;
esac
exit "$status"
