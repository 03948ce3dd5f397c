#!/usr/bin/env bash
# Started with no error output to read it (as from the desktop), the launcher that cannot
# start (Wine has no WebView2 runtime) says so in a box titled "Fernhaulers", in the player's
# language, with a link to Microsoft's download and the technical reason behind "Details";
# once the box is closed it exits 1. Once with no settings on an English system, once with
# the page's settings naming Turkish. It takes an X server of its own, so that the keys it
# presses reach no other test's window.
# usage: start-failure-box.sh TEMPLATE LAUNCHER PROBE
set -euo pipefail
template=$1 launcher=$2 probe=$3
if [ -z "${FH_BOX_IN_SCREEN:-}" ]; then
  exec env FH_BOX_IN_SCREEN=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" box
trap wine_prefix_end EXIT
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Fernhaulers"

# Shows the box, checks what it says against the expressions given and closes it.
box() {
  local language=$1
  shift
  # Started the way a desktop entry starts it: through start, which hands a GUI program no
  # standard handles; /wait passes its exit code on.
  local status_file="$run/status-$language"
  (
    status=0
    /usr/lib/wine/wine64 start /wait /unix "$launcher" </dev/null >/dev/null 2>&1 || status=$?
    echo "$status" >"$status_file"
  ) &
  # Polled rather than waited on with --sync: a search that meets a window going away (the
  # last box's) fails at once instead of waiting on.
  local window= _
  for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name '^Fernhaulers$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || { echo "box: no box came up ($language)" >&2; exit 1; }
  local seen="$run/seen-$language"
  /usr/lib/wine/wine64 "$probe" 2>/dev/null | tr -d '\r' >"$seen"
  local pattern
  for pattern in "$@"; do
    grep -q -E -- "$pattern" "$seen" || {
      echo "box: ($language) nothing matches: $pattern" >&2
      cat "$seen" >&2
      exit 1
    }
  done
  # No window manager here: focus the box directly and press its default button.
  xdotool windowfocus --sync "$window"
  xdotool key Return
  for _ in $(seq 1 240); do
    [ -s "$status_file" ] && break
    sleep 0.5
  done
  local status
  status=$(cat "$status_file" 2>/dev/null || echo none)
  [ "$status" = 1 ] || { echo "box: exit code $status, expected 1 ($language)" >&2; exit 1; }
}

link='^control 0 SysLink - enabled .*<a href="https://developer\.microsoft\.com/microsoft-edge/webview2/">Microsoft Edge WebView2</a>'
box en '^window #32770 Fernhaulers$' \
  'Fernhaulers needs the Microsoft Edge WebView2 Runtime\.' \
  "$link" 'Get it free from Microsoft: ' \
  'Show details'
mkdir -p "$data"
printf '%s' '{"language":"tr","theme":"light"}' >"$data/launcher.json"
box tr '^window #32770 Fernhaulers$' \
  "Fernhaulers'ın çalışması için Microsoft Edge WebView2 Runtime gerekiyor\." \
  "$link" "Microsoft'tan ücretsiz indirin: " \
  'Ayrıntıları göster'
echo "box: passed"
