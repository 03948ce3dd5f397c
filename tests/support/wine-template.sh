#!/usr/bin/env bash
# Makes the Wine prefix that every Windows test run copies (tests/support/wine-run.sh), once per
# test run: wineboot is slow, a copy is not. Never the home folder's prefix.
# usage: wine-template.sh FOLDER
set -euo pipefail
template=$1
rm -rf "$template"
mkdir -p "$(dirname "$template")"
work=$(mktemp -d "$template.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/prefix"
# No window, no desktop entries, no Mono or Gecko installers.
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1 || true
# Connections go direct: Wine's default, detecting a proxy, would look for one on the network
# outside the loopback. The blob's fields: layout version 0x46, a save counter, the flags (1:
# direct), then an empty proxy, bypass list and setup script.
/usr/lib/wine/wine64 reg add \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections' \
  /v DefaultConnectionSettings /t REG_BINARY /f \
  /d "460000000100000001000000000000000000000000000000$(printf '0%.0s' $(seq 64))" \
  </dev/null >/dev/null 2>&1
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
# Wine's exit codes say little; the prefix proves itself by its registry.
[ -f "$work/prefix/system.reg" ] || { echo "wine-template: wineboot made no prefix" >&2; exit 1; }
mv "$work" "$template"
