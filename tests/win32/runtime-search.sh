#!/usr/bin/env bash
# The installer's search for a WebView2 runtime the launcher takes (resources/windows/
# runtime.nsh, run on its own by PROBE), as a table over made-up installs under Wine: records of
# Microsoft Edge Update per machine and per user for each channel, by version (pv) or by the
# folder its client state names (EBWebView), the library each holds, the oldest version the
# launcher takes, and the folder variable that overrides them all.
# usage: runtime-search.sh TEMPLATE PROBE
set -euo pipefail
template=$1 probe=$2
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" runtime-search
unset DISPLAY WAYLAND_DISPLAY
trap wine_prefix_end EXIT
/usr/lib/wine/wineserver -p2 </dev/null >/dev/null 2>&1
wine() { /usr/lib/wine/wine64 "$@" </dev/null; }
failed=0
complain() { echo "runtime-search: $*" >&2; failed=1; }

drive="$WINEPREFIX/drive_c"
local_app_data="$drive/users/$(id -un)/AppData/Local"
mkdir -p "$drive/probe"
cp "$probe" "$drive/probe/probe.exe"

declare -A clients=(
  [runtime]='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' [beta]='{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}'
  [dev]='{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}' [canary]='{65C35B14-6C1D-4122-AC46-7148CC9D6497}')
declare -A folders=([runtime]=EdgeWebView [beta]='Edge Beta' [dev]='Edge Dev' [canary]='Edge SxS')
update_key() {
  case "$1" in
    machine) echo 'HKLM\SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate' ;;
    user) echo 'HKCU\Software\Microsoft\EdgeUpdate' ;;
  esac
}
base() {
  case "$1" in
    machine) echo "$drive/Program Files (x86)" ;;
    user) echo "$local_app_data" ;;
  esac
}
# version WHERE CHANNEL VERSION [no-library]: a record by version, with the library below it.
version() {
  wine reg add "$(update_key "$1")\\Clients\\${clients[$2]}" /v pv /t REG_SZ /d "$3" /f >/dev/null 2>&1
  [ "${4:-}" = no-library ] || library "$(base "$1")/Microsoft/${folders[$2]}/Application/$3"
}
# named WHERE CHANNEL FOLDER: a record naming its folder (under C:\), with the library there.
named() {
  wine reg add "$(update_key "$1")\\ClientState\\${clients[$2]}" /v EBWebView /t REG_SZ \
    /d "C:\\${3//\//\\}" /f >/dev/null 2>&1
  library "$drive/$3"
}
library() {
  mkdir -p "$1/EBWebView/x64"
  echo "not a real library" >"$1/EBWebView/x64/EmbeddedBrowserWebView.dll"
}
clean() {
  wine reg delete 'HKLM\SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate' /f >/dev/null 2>&1 || true
  wine reg delete 'HKCU\Software\Microsoft\EdgeUpdate' /f >/dev/null 2>&1 || true
  rm -rf "$drive/Program Files (x86)/Microsoft" "$local_app_data/Microsoft/Edge"* \
    "$local_app_data/Microsoft/EdgeWebView" "$drive/Elsewhere" "$drive/probe/fixed"
}

# EXPECTED|OVERRIDE|SETUP: whether a runtime is found, the folder variable, the installs made.
while IFS='|' read -r expected override setup; do
  [ -n "$expected" ] || continue
  clean
  eval "$setup"
  rm -f "$drive/probe/runtime-found.txt"
  WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=$override wine 'C:\probe\probe.exe' >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w
  /usr/lib/wine/wineserver -p2 </dev/null >/dev/null 2>&1
  found=$(cat "$drive/probe/runtime-found.txt" 2>/dev/null || echo none)
  [ "$found" = "$expected" ] || complain "found $found, not $expected, with: ${override:+$override; }${setup:-nothing}"
done <<'EOF'
0||
1||version machine runtime 120.0.2210.91
1||version user runtime 120.0.2210.91
1||version user canary 123.0.2400.1
1||version machine dev 121.0.2277.4
1||named machine beta Elsewhere/Beta/122.0.2365.8
1||named user runtime Elsewhere/Runtime/120.0.2210.91
0||version machine runtime 0.0.0.0
0||version user runtime 120.0.2210.91 no-library
0||version machine runtime 85.0.564.40
1||version machine runtime 85.0.564.40; version user dev 121.0.2277.4
1|fixed|library "$drive/probe/fixed"
0|C:\Elsewhere\Fixed|version machine runtime 120.0.2210.91
1|C:\Elsewhere\Fixed|library "$drive/Elsewhere/Fixed"
EOF

[ "$failed" = 0 ] && echo "runtime-search: passed"
exit "$failed"
