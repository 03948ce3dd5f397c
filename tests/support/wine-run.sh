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
[ -f "$template/prefix/system.reg" ] || { echo "wine-run: no template prefix at $template" >&2; exit 1; }
run=$(mktemp -d "${TMPDIR:-/tmp}/fh-wine-XXXXXX")
cp -a "$template/prefix" "$run/prefix"
mkdir "$run/home"
export WINEPREFIX="$run/prefix" HOME="$run/home" WINEDEBUG=-all FH_WINE=/usr/lib/wine/wine64 \
  WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
stop() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  # A Wine process left blocked on a pipe outlives its server and would keep the caller's
  # output open: every process still running in this run's prefix ends too.
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    grep -qzx "WINEPREFIX=$run/prefix" "$environ" 2>/dev/null || continue
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = $$ ] || kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$run"
}
trap stop EXIT
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
status=0
case $1 in
  *.exe) "$FH_WINE" "$@" || status=$? ;;
  *) "$@" || status=$? ;;
esac
exit "$status"
