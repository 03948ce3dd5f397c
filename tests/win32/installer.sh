#!/usr/bin/env bash
# The installer under Wine, silently as the self-update runs it: it installs per user into
# %LOCALAPPDATA%\Programs\Fernhaulers with a Start-menu shortcut and an uninstaller registered
# under HKEY_CURRENT_USER (with its size, the web site SITE_URL and its help page); run again it
# replaces the launcher; the uninstaller, silent too, removes all of that and the web view's
# profile folder, and leaves the player's data folder alone. Over an install of the earlier
# name, fernhaulers.exe (EARLIER_INSTALLER's), run silently from a shell that is not the
# earlier launcher's hand-over, it moves the launcher to its name and the autostart value with
# it, but leaves that shell alone and starts nothing.
# usage: installer.sh TEMPLATE INSTALLER LAUNCHER VERSION SITE_URL EARLIER_INSTALLER
set -euo pipefail
template=$1 installer=$2 launcher=$3 version=$4 site_url=$5 earlier=$6
. "$(dirname "$0")/../support/wine-prefix.sh"
. "$(dirname "$0")/uninstall-entry.sh"
wine_prefix_begin "$template" installer
unset DISPLAY WAYLAND_DISPLAY
trap wine_prefix_end EXIT
. "$(dirname "$0")/wine-tools.sh"
serve
wine_prefix_windows10

failed=0
complain() { echo "installer: $*" >&2; failed=1; }

# Wine names the profile after the Unix user.
profile="$WINEPREFIX/drive_c/users/$(id -un)"
local_app_data="$profile/AppData/Local"
install="$local_app_data/Programs/Fernhaulers"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Fernhaulers.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fernhaulers'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The player's data, which neither install nor uninstall may touch.
mkdir -p "$local_app_data/Fernhaulers"
echo '{"theme":"dark"}' >"$local_app_data/Fernhaulers/launcher.json"

wine "$installer" /S >/dev/null 2>&1 || complain "the installer failed"
settle
cmp -s "$launcher" "$install/fernhaulers-launcher.exe" || complain "no launcher installed in $install"
[ -f "$install/Uninstall.exe" ] || complain "no uninstaller in $install"
[ -f "$shortcut" ] || complain "no Start-menu shortcut"
entries=$(wine reg query "$key" 2>/dev/null | tr -d '\r' || true)
grep -q -E "DisplayVersion +REG_SZ +$version\$" <<<"$entries" ||
  complain "the uninstall entry does not name version $version: $entries"
check_uninstall_entry "$entries" "$site_url"
grep -q -E 'QuietUninstallString +REG_SZ +"C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Fernhaulers\\Uninstall\.exe" /S$' <<<"$entries" ||
  complain "the uninstall entry has no silent uninstall command: $entries"

# Installing over an older launcher replaces it.
echo "an older launcher" >"$install/fernhaulers-launcher.exe"
wine "$installer" /S >/dev/null 2>&1 || complain "the second install failed"
settle
cmp -s "$launcher" "$install/fernhaulers-launcher.exe" || complain "the second install did not replace the launcher"

wine reg add "$run_key" /v Fernhaulers /t REG_SZ /d 'C:\x\fernhaulers-launcher.exe' /f >/dev/null 2>&1
# What the web view keeps of the launcher's page: its cache, cookies and storage.
profile_folder="$local_app_data/com.fernhaulers.launcher"
mkdir -p "$profile_folder/EBWebView/Default/Local Storage"
echo cached >"$profile_folder/EBWebView/Default/Local Storage/000003.log"
wine "$install/Uninstall.exe" /S >/dev/null 2>&1 || complain "the uninstaller failed"
settle
[ ! -e "$install" ] || complain "the uninstaller left $install: $(ls "$install")"
[ ! -e "$shortcut" ] || complain "the uninstaller left the shortcut"
if wine reg query "$key" >/dev/null 2>&1; then complain "the uninstaller left its registry entry"; fi
if wine reg query "$run_key" /v Fernhaulers >/dev/null 2>&1; then
  complain "the uninstaller left the autostart value"
fi
[ ! -e "$profile_folder" ] || complain "the uninstaller left the web view's profile folder"
grep -q dark "$local_app_data/Fernhaulers/launcher.json" 2>/dev/null ||
  complain "the uninstaller touched the data folder"

# The earlier name, replaced by a script's silent run in a shell that goes on afterwards.
wine "$earlier" /S >/dev/null 2>&1 || complain "the installer of the earlier name failed"
settle
[ -f "$install/fernhaulers.exe" ] || complain "the installer of the earlier name put nothing down"
earlier_file="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Fernhaulers\\fernhaulers.exe"
wine reg add "$run_key" /v Fernhaulers /t REG_SZ /d "\"$earlier_file\"" /f >/dev/null 2>&1
printf '"%s" /S\r\necho went on> "%s"\r\n' "$(windows_path "$installer")" \
  "$(windows_path "$run/after")" >"$run/script.cmd"
FERNHAULERS_START_NOTE=$(windows_path "$run/note") \
  wine cmd /D /C "$(windows_path "$run/script.cmd")" >/dev/null 2>&1 || true
settle
[ -f "$run/after" ] || complain "the installer ended the shell that ran it"
[ ! -e "$run/note" ] || complain "a silent install started the launcher: $(cat "$run/note")"
cmp -s "$launcher" "$install/fernhaulers-launcher.exe" || complain "the earlier name was not moved"
[ -z "$(find "$install" -iname 'Fernhaulers.exe')" ] || complain "the earlier file was left"
moved=$(wine reg query "$run_key" /v Fernhaulers 2>/dev/null | tr -d '\r' || true)
grep -q -F 'Fernhaulers\fernhaulers-launcher.exe"' <<<"$moved" ||
  complain "the autostart value does not follow the launcher: $moved"

[ "$failed" = 0 ] && echo "installer: passed"
exit "$failed"
