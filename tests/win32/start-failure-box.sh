#!/usr/bin/env bash
# Started with no error output to read it (as from the desktop), the launcher that cannot
# start (Wine has no WebView2 runtime) shows its reason in a message box titled "Fernhaulers"
# and, once the box is closed, exits 1. It takes an X server of its own, so that the keys it
# presses reach no other test's window.
# usage: start-failure-box.sh TEMPLATE LAUNCHER
set -euo pipefail
template=$1 launcher=$2
if [ -z "${FH_BOX_IN_SCREEN:-}" ]; then
  exec env FH_BOX_IN_SCREEN=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" box
trap wine_prefix_end EXIT
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1

# Started the way a desktop entry starts it: through start, which hands a GUI program no
# standard handles; /wait passes its exit code on.
status_file="$run/status"
(
  status=0
  /usr/lib/wine/wine64 start /wait /unix "$launcher" </dev/null >/dev/null 2>&1 || status=$?
  echo "$status" >"$status_file"
) &
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^Fernhaulers$' 2>/dev/null | head -1 || true)
[ -n "$box" ] || { echo "box: no message box came up" >&2; exit 1; }
# No window manager here: focus the box directly and press its default button.
xdotool windowfocus --sync "$box"
xdotool key Return
for _ in $(seq 1 240); do
  [ -s "$status_file" ] && break
  sleep 0.5
done
status=$(cat "$status_file" 2>/dev/null || echo none)
[ "$status" = 1 ] || { echo "box: exit code $status, expected 1" >&2; exit 1; }
echo "box: passed"
