#!/usr/bin/env bash
# The installer as a player meets it, under Wine on an X server of its own, driven with the
# keyboard in the system's language: welcome, folder (the per-user default), progress and
# finish, each page kept as a screenshot in ARTIFACTS. With a WebView2 runtime recorded (the
# test double of tests/win32/webview2_double, put where the record of a Microsoft Edge Dev for
# the user says) the finish page has "Start Fernhaulers" checked and starts the installed
# launcher; with none the launcher takes (only one older than it works with) it says the
# launcher needs the runtime, links Microsoft's bootstrapper and starts nothing. Then, with the
# launcher running, a silent install over it and the uninstaller's pages: each asks the
# launcher to close before its file is replaced or removed, and a launcher that does not close
# (one showing why it cannot start) makes the uninstaller ask the player to close it and try
# again.
# usage: installer-pages.sh TEMPLATE INSTALLER LAUNCHER PROBE DOUBLE SITE_URL ARTIFACTS CASE
# CASE: "en" (English, runtime recorded, no desktop shortcut), "tr" (Turkish, no runtime, the
# desktop shortcut asked for, a launcher that does not close) or "de" (a system of neither
# language: the language page, then the English welcome, where the player cancels).
set -euo pipefail
if [ -z "${FH_PAGES_IN_SCREEN:-}" ]; then
  exec env FH_PAGES_IN_SCREEN=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
template=$1 installer=$2 launcher=$3 probe=$4 double=$5 site_url=$6 artifacts=$7 case=$8
case "$case" in
  en) locale=en_US runtime=yes shortcut=no holdout=no start_text='&Start Fernhaulers' ;;
  tr) locale=tr_TR runtime=no shortcut=yes holdout=yes start_text='Fernhaulers’ı &başlat'
      running_text='Fernhaulers hâlâ çalışıyor' ;;
  de) locale=de_DE runtime=no ;;
  *) echo "pages: unknown case $case" >&2; exit 2 ;;
esac
. "$(dirname "$0")/../support/wine-prefix.sh"
. "$(dirname "$0")/uninstall-entry.sh"
wine_prefix_begin "$template" "pages-$case"
trap wine_prefix_end EXIT
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
wine_prefix_windows10
mkdir -p "$artifacts"
rm -f "$artifacts/$case"-*.png

# The system's language is the Unix locale Wine starts in; it is made here when the machine
# has not generated it.
mkdir "$run/locales"
localedef -i "$locale" -f UTF-8 "$run/locales/$locale.UTF-8" ||
  { echo "pages: localedef could not make $locale.UTF-8" >&2; exit 1; }
wine() {
  env LOCPATH="$run/locales" LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8" /usr/lib/wine/wine64 "$@" \
    </dev/null
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
failed=0
complain() { echo "pages: $case: $*" >&2; failed=1; }
fail() { echo "pages: $case: $*" >&2; echo "--- on the screen" >&2; screen >&2 || true; exit 1; }
screen() { wine "$probe" 2>/dev/null | tr -d '\r'; }

# Polls the windows on the screen until PATTERN (an extended regular expression for a line of
# the probe's report) is there, for up to three minutes; the report is left in $seen.
seen=
wait_for() {
  local pattern=$1 what=$2 _
  for _ in $(seq 360); do
    seen=$(screen)
    grep -q -E -- "$pattern" <<<"$seen" && return 0
    sleep 0.5
  done
  fail "$what did not come up"
}
wait_gone() {
  local pattern=$1 what=$2 _
  for _ in $(seq 360); do
    seen=$(screen)
    grep -q -E -- "$pattern" <<<"$seen" || return 0
    sleep 0.5
  done
  fail "$what is still there"
}
# The X window of the dialog on the screen whose title matches TITLE (an extended regular
# expression; any dialog when not given), found by the title the probe read; of two with that
# title the smaller, a message box rather than the wizard it belongs to.
dialog_window() {
  local pattern=${1:-.*} title window
  title=$(sed -n 's/^window #32770 //p' <<<"$seen" | grep -E -m1 -- "^($pattern)\$" || true)
  [ -n "$title" ] || return 0
  timeout 60 xdotool search --sync --onlyvisible --name "^$(sed 's/[][\.*^$()+?{}|]/\\&/g' \
    <<<"$title")\$" 2>/dev/null |
    while read -r window; do
      eval "$(xdotool getwindowgeometry --shell "$window")"
      echo "$((WIDTH * HEIGHT)) $window"
    done | sort -n | head -1 | cut -d' ' -f2
}
# shoot NAME [TITLE]: the dialog's screenshot; press [--in TITLE] KEY...: keys to the dialog.
shoot() {
  local name=$1 window
  window=$(dialog_window "${2:-}")
  [ -n "$window" ] || fail "no X window for $name"
  import -window "$window" "$artifacts/$case-$name.png"
}
press() {
  local title= window
  if [ "$1" = --in ]; then title=$2; shift 2; fi
  window=$(dialog_window "$title")
  [ -n "$window" ] || fail "no X window to press $* in"
  xdotool windowfocus --sync "$window"
  xdotool key "$@"
}

profile="$WINEPREFIX/drive_c/users/$(id -un)"
install="$profile/AppData/Local/Programs/Fernhaulers"
desktop_shortcut="$profile/Desktop/Fernhaulers.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fernhaulers'
if [ "$runtime" = yes ]; then
  # Microsoft Edge Dev for this user, whose client state names its folder (no version value).
  folder='C:\users\'"$(id -un)"'\AppData\Local\Microsoft\Edge Dev\Application\121.0.2277.4'
  library="$profile/AppData/Local/Microsoft/Edge Dev/Application/121.0.2277.4/EBWebView/x64"
  mkdir -p "$library"
  cp "$double" "$library/EmbeddedBrowserWebView.dll"
  wine reg add 'HKCU\Software\Microsoft\EdgeUpdate\ClientState\{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}' \
    /v EBWebView /t REG_SZ /d "$folder" /f >/dev/null 2>&1
else
  # Only a runtime older than the launcher takes, for the machine.
  library="$WINEPREFIX/drive_c/Program Files (x86)/Microsoft/EdgeWebView/Application/85.0.564.40/EBWebView/x64"
  mkdir -p "$library"
  cp "$double" "$library/EmbeddedBrowserWebView.dll"
  wine reg add 'HKLM\SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' \
    /v pv /t REG_SZ /d 85.0.564.40 /f >/dev/null 2>&1
fi

# The launcher the finish page starts notes its start.
note="$run/note"
(
  status=0
  FERNHAULERS_START_NOTE=$(windows_path "$note") wine "$installer" >/dev/null 2>&1 || status=$?
  echo "$status" >"$run/installer-status"
) &

if [ "$case" = de ]; then
  # The language page offers both, English first; the welcome page then speaks English.
  wait_for '^control [0-9]+ ComboBox' "the language page"
  grep -q -E '^window #32770 Installer Language$' <<<"$seen" ||
    complain "the language page is not the installer's: $seen"
  shoot 0-language
  press Return
  wait_for '^control 1202 Static' "the welcome page"
  grep -q -E '^control 1201 Static - enabled Welcome to Fernhaulers Setup$' <<<"$seen" ||
    complain "the welcome page after the language page is not English: $seen"
  # Cancelled, and the cancel confirmed: nothing installed.
  press Escape
  # Its Yes (IDYES), the default button, in the system's own language.
  wait_for '^control 6 Button - enabled' "the question whether to quit"
  press --in 'Fernhaulers Setup' Return
  for _ in $(seq 360); do
    [ -s "$run/installer-status" ] && break
    sleep 0.5
  done
  [ -s "$run/installer-status" ] || fail "the cancelled installer did not end"
  [ ! -e "$install" ] || complain "the cancelled installer left $install"
  [ "$failed" = 0 ] && echo "pages: $case passed"
  exit "$failed"
fi

wait_for '^control 1202 Static' "the welcome page"
grep -q -E '^control 1201 Static - enabled .*Fernhaulers' <<<"$seen" ||
  complain "the welcome page's title does not name Fernhaulers: $seen"
shoot 1-welcome
press Return

wait_for '^control 1019 Edit' "the folder page"
grep -q -E '^control 1019 Edit - enabled C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Fernhaulers$' \
  <<<"$seen" || complain "the folder page does not offer the per-user folder: $seen"
shoot 2-folder
press Return

# The progress page, once the install is done and Next is enabled again.
wait_for '^control [0-9]+ msctls_progress32' "the progress page"
for _ in $(seq 360); do
  grep -q -E '^control 1 Button - enabled' <<<"$seen" && break
  sleep 0.5
  seen=$(screen)
done
grep -q -E '^control 1 Button - enabled' <<<"$seen" || fail "the install did not end"
shoot 3-progress
press Return

wait_for '^control [0-9]+ Button (un)?checked' "the finish page"
run_box=$(grep -F -- "$start_text" <<<"$seen" || true)
[ -n "$run_box" ] || complain "the finish page has no box \"$start_text\": $seen"
shortcut_box=$(grep -E '^control [0-9]+ Button (un)?checked' <<<"$seen" | grep -v -F -- "$start_text" || true)
[ -n "$shortcut_box" ] || complain "the finish page offers no desktop shortcut: $seen"
grep -q ' unchecked ' <<<"$shortcut_box" || complain "the desktop shortcut is offered checked"
link=$(grep -E '^control [0-9]+ Button - enabled .*WebView2' <<<"$seen" || true)
if [ "$runtime" = yes ]; then
  grep -q ' checked ' <<<"$run_box" || complain "\"$start_text\" is not checked: $run_box"
  [ -z "$link" ] || complain "with a runtime the finish page still links its download: $link"
  grep -q 'WebView2' <<<"$seen" && complain "with a runtime the finish page still asks for it"
else
  grep -q ' unchecked ' <<<"$run_box" ||
    complain "without a runtime \"$start_text\" is checked: $run_box"
  grep -q -E '^control [0-9]+ Static - enabled .*WebView2' <<<"$seen" ||
    complain "the finish page does not say the launcher needs the WebView2 Runtime: $seen"
  [ -n "$link" ] || complain "the finish page offers no link to the runtime's download: $seen"
fi
if [ "$shortcut" = yes ]; then
  # From the start box, which has the focus, to the shortcut box.
  press Tab space
  wait_for '^control [0-9]+ Button checked .*' "the checked shortcut box"
  grep -v -F -- "$start_text" <<<"$seen" | grep -q -E '^control [0-9]+ Button checked' ||
    complain "the desktop shortcut box did not take the key"
fi
shoot 4-finish
press Return

for _ in $(seq 360); do
  [ -s "$run/installer-status" ] && break
  sleep 0.5
done
[ "$(cat "$run/installer-status" 2>/dev/null)" = 0 ] ||
  complain "the installer's exit code was $(cat "$run/installer-status" 2>/dev/null || echo none)"
cmp -s "$launcher" "$install/fernhaulers-launcher.exe" || fail "no launcher installed in $install"
entries=$(wine reg query "$key" 2>/dev/null | tr -d '\r' || true)
check_uninstall_entry "$entries" "$site_url"
if [ "$shortcut" = yes ]; then
  [ -f "$desktop_shortcut" ] || complain "no desktop shortcut was made"
else
  [ ! -e "$desktop_shortcut" ] || complain "a desktop shortcut was made unasked"
fi

# The running launcher: the one the finish page started, else one started here against the
# test double.
start_launcher() {
  FERNHAULERS_WEBVIEW2_CLIENT=$(windows_path "$double") wine "$install/fernhaulers-launcher.exe" \
    >/dev/null 2>&1 &
}
if [ "$runtime" = yes ]; then
  wait_for '^window FernhaulersMainWindow' "the launcher the finish page started"
  started=$(tr -d '\r' <"$note" 2>/dev/null || true)
  grep -q -E '^started C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Fernhaulers\\fernhaulers-launcher\.exe$' \
    <<<"$started" || complain "the started launcher is not the installed one: $started"
else
  [ ! -e "$note" ] || complain "without a runtime the finish page started the launcher"
  start_launcher
  wait_for '^window FernhaulersMainWindow' "the launcher"
fi

# A silent install over the running launcher closes it and replaces its file.
status=0
wine "$installer" /S >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || complain "the silent install over a running launcher ended with $status"
seen=$(screen)
grep -q '^window FernhaulersMainWindow' <<<"$seen" &&
  complain "the silent install left the launcher running"
grep -q '^window #32770' <<<"$seen" && complain "the silent install showed a window: $seen"
cmp -s "$launcher" "$install/fernhaulers-launcher.exe" || complain "the silent install did not replace the launcher"

# The uninstaller's pages, the launcher running again: one that closes when asked, or one
# that does not (it shows why it cannot start, started as from the desktop, and holds its file
# until that box is closed).
if [ "$holdout" = yes ]; then
  wine start /unix "$install/fernhaulers-launcher.exe" >/dev/null 2>&1
  wait_for '^window #32770 Fernhaulers$' "the launcher's box"
else
  start_launcher
  wait_for '^window FernhaulersMainWindow' "the launcher"
fi
wine "$install/Uninstall.exe" >/dev/null 2>&1 &
uninstaller='Fernhaulers .+'
wait_for "^window #32770 $uninstaller" "the uninstaller"
shoot 5-uninstall "$uninstaller"
press --in "$uninstaller" Return
if [ "$holdout" = yes ]; then
  wait_for "$running_text" "the uninstaller's word that the launcher still runs"
  shoot 6-still-running "$uninstaller"
  # The player ends the launcher (without a window manager Wine gives the keys to the
  # uninstaller's box, which has the foreground, so the launcher's box is not closed by key).
  wine taskkill /f /im fernhaulers-launcher.exe >/dev/null 2>&1 || true
  wait_gone '^window #32770 Fernhaulers$' "the launcher's box"
  press --in "$uninstaller" Return
fi
wait_for '^control [0-9]+ msctls_progress32' "the uninstaller's progress page"
for _ in $(seq 360); do
  grep -q -E '^control 1 Button - enabled' <<<"$seen" && break
  sleep 0.5
  seen=$(screen)
done
grep -q -E '^control 1 Button - enabled' <<<"$seen" || fail "the uninstall did not end"
grep -q '^window FernhaulersMainWindow' <<<"$seen" && complain "the uninstaller left the launcher running"
shoot 7-uninstall-progress "$uninstaller"
press --in "$uninstaller" Return
wait_gone '^window #32770 ' "the uninstaller"
[ ! -e "$install" ] || complain "the uninstaller left $install: $(ls "$install")"
[ ! -e "$desktop_shortcut" ] || complain "the uninstaller left the desktop shortcut"
if wine reg query "$key" >/dev/null 2>&1; then complain "the uninstaller left its registry entry"; fi

[ "$failed" = 0 ] && echo "pages: $case passed"
exit "$failed"
