#!/usr/bin/env bash
# The self-update end to end under Wine: a 0.1.14 launcher, installed by the real installer
# into a folder whose name holds spaces and "&", runs apply_update (through the test double of
# the web view, as its page would) against the stand-in site, which names launcher 0.1.15 and
# serves the real installer of a 0.1.15 build. The launcher downloads it, starts the cmd
# hand-over and exits 0; two seconds later the installer runs silently over it, and the hand-
# over starts the new launcher. Both note their start (FERNHAULERS_START_NOTE); the second,
# which has no web view runtime to run with, ends there.
# usage: self-update.sh TEMPLATE SITE SITE_STATE INSTALLER NEXT_INSTALLER NEXT_LAUNCHER DOUBLE
#                       TIMEOUT_EXE
set -euo pipefail
template=$1 site=$2 state=$3 installer=$4 next_installer=$5 next_launcher=$6 double=$7
timeout_exe=$8
[ -x "$site" ] || { echo "self-update: no stand-in site at $site (build the dev preset)" >&2; exit 1; }
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" self-update
site_pid=
stop() {
  [ -n "$site_pid" ] && { kill "$site_pid" 2>/dev/null; wait "$site_pid" 2>/dev/null; }
  wine_prefix_end
}
trap stop EXIT
serve() { /usr/lib/wine/wineserver -p2 </dev/null >/dev/null 2>&1; }
serve
wine() { /usr/lib/wine/wine64 "$@" </dev/null; }
settle() {
  /usr/lib/wine/wineserver -w
  serve
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
failed=0
complain() { echo "self-update: $*" >&2; failed=1; }

cp "$timeout_exe" "$WINEPREFIX/drive_c/windows/system32/timeout.exe"
profile="$WINEPREFIX/drive_c/users/$(id -un)"
folder='C:\Fern & Co\Launcher'
installed="$WINEPREFIX/drive_c/Fern & Co/Launcher/fernhaulers.exe"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fernhaulers'

# The 0.1.14 launcher, installed where an earlier install put it.
wine reg add "$key" /v InstallLocation /t REG_SZ /d "$folder" /f >/dev/null 2>&1
wine "$installer" /S >/dev/null 2>&1 || true
settle
[ -f "$installed" ] || { echo "self-update: the first install put nothing in $folder" >&2; exit 1; }

"$site" --state "$state" --port 47800 --launcher-version 0.1.15 --installer "$next_installer" \
  >"$run/site.out" 2>&1 &
site_pid=$!
for _ in $(seq 600); do
  grep -q '^fernhaulers-site listening on ' "$run/site.out" && break
  sleep 0.1
done
grep -q '^fernhaulers-site listening on ' "$run/site.out" ||
  { echo "self-update: the site did not start" >&2; cat "$run/site.out" >&2; exit 1; }

printf '%s\n' 'message https://fernhaulers.localhost/index.html {"page":"u","id":1,"call":"{\"kind\":\"invoke\",\"command\":\"apply_update\",\"args\":{}}"}' \
  >"$run/script"
: >"$run/log"
status=0
FERNHAULERS_WEBVIEW2_CLIENT=$(windows_path "$double") \
FERNHAULERS_DOUBLE_LOG=$(windows_path "$run/log") \
FERNHAULERS_DOUBLE_SCRIPT=$(windows_path "$run/script") \
FERNHAULERS_START_NOTE=$(windows_path "$run/note") \
  timeout 120 /usr/lib/wine/wine64 "$folder\\fernhaulers.exe" </dev/null >"$run/out" 2>"$run/err" ||
  status=$?
[ "$status" = 0 ] || complain "the launcher's exit code was $status, not 0"

# The hand-over waits two seconds, runs the installer, then starts the launcher.
for _ in $(seq 360); do
  [ "$(grep -c '^started ' "$run/note" 2>/dev/null)" -ge 2 ] && break
  sleep 0.5
done
settle
starts=$(tr -d '\r' <"$run/note" 2>/dev/null | grep -cxF "started $folder\\fernhaulers.exe" || true)
[ "$starts" = 2 ] ||
  complain "the hand-over started no launcher in $folder: $(cat "$run/note" 2>/dev/null)"
cmp -s "$next_launcher" "$installed" || complain "the installed launcher is not the 0.1.15 build"
# FileVersion and ProductVersion are UTF-16 text in the version resource.
next_text=$(printf '0.1.15' | iconv -t UTF-16LE | od -An -tx1 -v | tr -d ' \n')
od -An -tx1 -v "$installed" | tr -d ' \n' | grep -q "$next_text" ||
  complain "the installed launcher's version resource does not say 0.1.15"
entries=$(wine reg query "$key" 2>/dev/null | tr -d '\r' || true)
grep -q -E 'DisplayVersion +REG_SZ +0\.1\.15$' <<<"$entries" ||
  complain "the uninstall entry does not name 0.1.15: $entries"
# The installer stays in the user's temporary folder (Wine's is C:\users\NAME\Temp).
saved=$(find "$profile" -name 'Fernhaulers-Setup-*.exe' | head -1)
[ -n "$saved" ] && cmp -s "$next_installer" "$saved" ||
  complain "the temporary folder holds no copy of the 0.1.15 installer"

if [ "$failed" != 0 ]; then
  echo "--- double's log" >&2; cat "$run/log" >&2
  echo "--- launcher's error output" >&2; cat "$run/err" >&2
  echo "--- site" >&2; tail -5 "$run/site.out" >&2
  exit 1
fi
echo "self-update: passed"
