#!/usr/bin/env bash
# The self-update end to end under Wine: a 0.1.14 launcher, installed by the real installer
# into a folder whose name holds spaces and "&", runs apply_update (through the test double of
# the web view, as its page would) against the stand-in site, which names launcher 0.1.15 and
# serves SITE_INSTALLER. The launcher downloads it, starts the cmd hand-over and exits 0; two
# seconds later the installer runs silently over it, and the launcher is started again. Each
# start is noted (FERNHAULERS_START_NOTE); the second, which has no web view runtime to run
# with, ends there. MODE is one of:
#   update   the installer of a 0.1.15 build replaces the launcher, which the hand-over starts;
#   renamed  the same over a launcher installed as fernhaulers.exe (the name before 0.1.15),
#            with an autostart value and a desktop shortcut naming it: the installer moves all
#            of it to fernhaulers-launcher.exe, ends the hand-over that would start the file
#            that is gone, and starts the new launcher itself;
#   failing  the installer exits 2, as one that cannot replace the launcher does: the
#            launcher started again is still 0.1.14, and its apply_update then fails saying so
#            instead of handing over again.
# usage: self-update.sh TEMPLATE SITE SITE_STATE MODE FIRST_INSTALLER SITE_INSTALLER
#                       NEXT_LAUNCHER DOUBLE TIMEOUT_EXE
set -euo pipefail
template=$1 site=$2 state=$3 mode=$4 first_installer=$5 site_installer=$6 next_launcher=$7
double=$8 timeout_exe=$9
[ -x "$site" ] || { echo "self-update: no stand-in site at $site (build the dev preset)" >&2; exit 1; }
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" "self-update-$mode"
site_pid=
stop() {
  [ -n "$site_pid" ] && { kill "$site_pid" 2>/dev/null; wait "$site_pid" 2>/dev/null; }
  wine_prefix_end
}
trap stop EXIT
. "$(dirname "$0")/wine-tools.sh"
serve
wine_prefix_windows10
failed=0
complain() { echo "self-update: $mode: $*" >&2; failed=1; }

cp "$timeout_exe" "$WINEPREFIX/drive_c/windows/system32/timeout.exe"
profile="$WINEPREFIX/drive_c/users/$(id -un)"
folder='C:\Fern & Co\Launcher'
unix_folder="$WINEPREFIX/drive_c/Fern & Co/Launcher"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fernhaulers'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
start_menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Fernhaulers.lnk"
desktop="$profile/Desktop/Fernhaulers.lnk"
first=fernhaulers-launcher.exe
[ "$mode" = renamed ] && first=fernhaulers.exe

# The 0.1.14 launcher, installed where an earlier install put it.
wine reg add "$key" /v InstallLocation /t REG_SZ /d "$folder" /f >/dev/null 2>&1
wine "$first_installer" /S >/dev/null 2>&1 || true
settle
[ -f "$unix_folder/$first" ] ||
  { echo "self-update: the first install put no $first in $folder" >&2; exit 1; }
if [ "$mode" = renamed ]; then
  # What a player of the earlier launcher may have: it starts with the session, and a
  # desktop shortcut (the finish page's) next to the Start menu's.
  wine reg add "$run_key" /v Fernhaulers /t REG_SZ /d "\"$folder\\$first\"" /f >/dev/null 2>&1
  mkdir -p "$(dirname "$desktop")"
  cp "$start_menu" "$desktop"
fi

"$site" --state "$state" --port 47800 --launcher-version 0.1.15 --installer "$site_installer" \
  >"$run/site.out" 2>&1 &
site_pid=$!
for _ in $(seq 600); do
  grep -q '^fernhaulers-site listening on ' "$run/site.out" && break
  sleep 0.1
done
grep -q '^fernhaulers-site listening on ' "$run/site.out" ||
  { echo "self-update: the site did not start" >&2; cat "$run/site.out" >&2; exit 1; }

apply_update='message https://fernhaulers.localhost/index.html {"page":"u","id":1,"call":"{\"kind\":\"invoke\",\"command\":\"apply_update\",\"args\":{}}"}'
printf '%s\n' "$apply_update" >"$run/script"
: >"$run/log"
status=0
FERNHAULERS_WEBVIEW2_CLIENT=$(windows_path "$double") \
FERNHAULERS_DOUBLE_LOG=$(windows_path "$run/log") \
FERNHAULERS_DOUBLE_SCRIPT=$(windows_path "$run/script") \
FERNHAULERS_START_NOTE=$(windows_path "$run/note") \
  timeout 120 /usr/lib/wine/wine64 "$folder\\$first" </dev/null >"$run/out" 2>"$run/err" ||
  status=$?
[ "$status" = 0 ] || complain "the launcher's exit code was $status, not 0"

# The hand-over waits two seconds, runs the installer, then the launcher is started again.
for _ in $(seq 360); do
  [ "$(grep -c '^started ' "$run/note" 2>/dev/null)" -ge 2 ] && break
  sleep 0.5
done
settle
started=$(tr -d '\r' <"$run/note" 2>/dev/null || true)
second=$first
[ "$mode" = renamed ] && second=fernhaulers-launcher.exe
[ "$started" = "started $folder\\$first"$'\n'"started $folder\\$second" ] ||
  complain "the launcher was not started once again as $folder\\$second: $started"
# The installer stays in the user's temporary folder (Wine's is C:\users\NAME\Temp).
saved=$(find "$profile" -name 'Fernhaulers-Setup-*.exe' | head -1)
[ -n "$saved" ] && cmp -s "$site_installer" "$saved" ||
  complain "the temporary folder holds no copy of the installer the site serves"
data="$profile/AppData/Local/Fernhaulers"
entries=$(wine reg query "$key" 2>/dev/null | tr -d '\r' || true)

if [ "$mode" = failing ]; then
  [ "$(cat "$saved.ran" 2>/dev/null)" = /S ] ||
    complain "the failing installer did not run once with /S: $(cat "$saved.ran" 2>/dev/null)"
  grep -q '"launcher_version":"0.1.15"' "$data/launcher-update.json" 2>/dev/null ||
    complain "no note of the hand-over for 0.1.15 in the data folder"
  # The launcher started again, as its page would, asks for the update once more: it answers
  # that the update could not be installed and hands over no more. It stays open, so it is
  # ended once it has answered.
  : >"$run/log"
  FERNHAULERS_WEBVIEW2_CLIENT=$(windows_path "$double") \
  FERNHAULERS_DOUBLE_LOG=$(windows_path "$run/log") \
  FERNHAULERS_DOUBLE_SCRIPT=$(windows_path "$run/script") \
    /usr/lib/wine/wine64 "$folder\\$first" </dev/null >"$run/out2" 2>"$run/err2" &
  again=$!
  for _ in $(seq 240); do
    grep -q '^posted {"page":"u","id":1,' "$run/log" && break
    kill -0 "$again" 2>/dev/null || break
    sleep 0.5
  done
  answer=$(grep '^posted {"page":"u","id":1,' "$run/log" | tr -d '\r' || true)
  [ "$answer" = 'posted {"page":"u","id":1,"error":"The launcher update could not be installed."}' ] ||
    complain "the launcher started again did not refuse a second hand-over: ${answer:-no answer}"
  kill -0 "$again" 2>/dev/null || complain "the launcher started again ended by itself"
  /usr/lib/wine/wineserver -k || true
  wait "$again" 2>/dev/null || true
  [ "$(cat "$saved.ran" 2>/dev/null)" = /S ] || complain "the installer ran again"
  grep -q -E 'DisplayVersion +REG_SZ +0\.1\.14$' <<<"$entries" ||
    complain "the uninstall entry does not name 0.1.14 any more: $entries"
else
  installed="$unix_folder/fernhaulers-launcher.exe"
  cmp -s "$next_launcher" "$installed" || complain "the installed launcher is not the 0.1.15 build"
  # FileVersion and ProductVersion are UTF-16 text in the version resource.
  next_text=$(printf '0.1.15' | iconv -t UTF-16LE | od -An -tx1 -v | tr -d ' \n')
  od -An -tx1 -v "$installed" | tr -d ' \n' | grep -q "$next_text" ||
    complain "the installed launcher's version resource does not say 0.1.15"
  grep -q -E 'DisplayVersion +REG_SZ +0\.1\.15$' <<<"$entries" ||
    complain "the uninstall entry does not name 0.1.15: $entries"
  grep -q -F 'DisplayIcon    REG_SZ    C:\Fern & Co\Launcher\fernhaulers-launcher.exe' <<<"$entries" ||
    complain "the uninstall entry's icon is not the launcher's: $entries"
  # Windows finds files whatever their letter case: no file may be the game starter's name.
  clash=$(find "$unix_folder" -iname 'Fernhaulers.exe')
  [ -z "$clash" ] || complain "the folder holds what Windows takes for the game starter: $clash"
fi

if [ "$mode" = renamed ]; then
  run_value=$(wine reg query "$run_key" /v Fernhaulers 2>/dev/null | tr -d '\r' || true)
  grep -q -F "\"$folder\\fernhaulers-launcher.exe\"" <<<"$run_value" ||
    complain "the autostart value does not name the new launcher: $run_value"
  for shortcut in "$start_menu" "$desktop"; do
    # A shortcut keeps its target as UTF-16 or in the system's code page.
    target=$(iconv -f UTF-16LE -t UTF-8 <"$shortcut" 2>/dev/null | tr -d '\0' || true)
    target+=$(tr -d '\0' <"$shortcut")
    grep -q -F 'fernhaulers-launcher.exe' <<<"$target" ||
      complain "$(basename "$(dirname "$shortcut")")'s shortcut does not start the new launcher"
    grep -q -i -F 'Launcher\fernhaulers.exe' <<<"$target" &&
      complain "$(basename "$(dirname "$shortcut")")'s shortcut still names the earlier file"
  done
fi

if [ "$failed" != 0 ]; then
  echo "--- double's log" >&2; cat "$run/log" >&2
  echo "--- launcher's error output" >&2; cat "$run/err" >&2
  echo "--- site" >&2; tail -5 "$run/site.out" >&2
  exit 1
fi
echo "self-update: $mode passed"
