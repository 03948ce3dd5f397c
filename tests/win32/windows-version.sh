#!/usr/bin/env bash
# The installer refuses Windows before 10, as Wine reports it when told to be that version
# (winecfg /v): silently it ends with exit code 2 and installs nothing; with its pages it says
# why in the system's language, English or Turkish, in a box (read by the dialog probe; its
# screenshot is ARTIFACTS/LANGUAGE-old-windows.png). On
# Windows 10 it installs. (Wine 8 cannot be Windows 11, nor an ARM computer.)
# usage: windows-version.sh TEMPLATE INSTALLER PROBE ARTIFACTS
set -euo pipefail
template=$1 installer=$2 probe=$3 artifacts=$4
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" windows-version
trap wine_prefix_end EXIT
serve() { /usr/lib/wine/wineserver -p2 </dev/null >/dev/null 2>&1; }
serve
locale=C.UTF-8
mkdir "$run/locales"
wine() {
  env LOCPATH="$run/locales" LANG="$locale" LC_ALL="$locale" /usr/lib/wine/wine64 "$@" </dev/null
}
failed=0
complain() { echo "windows-version: $*" >&2; failed=1; }
install="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Fernhaulers"

# Wine's name of the version, and whether the installer takes it.
while read -r version takes; do
  wine winecfg /v "$version" >/dev/null 2>&1 || { complain "Wine cannot be $version"; continue; }
  /usr/lib/wine/wineserver -w
  serve
  status=0
  wine "$installer" /S >/dev/null 2>&1 || status=$?
  /usr/lib/wine/wineserver -w
  serve
  if [ "$takes" = yes ]; then
    [ "$status" = 0 ] || complain "on $version the installer ended with $status"
    [ -f "$install/fernhaulers-launcher.exe" ] || complain "on $version nothing was installed"
    wine "$install/Uninstall.exe" /S >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w
    serve
  else
    [ "$status" = 2 ] || complain "on $version the installer ended with $status, not 2"
    [ ! -e "$install" ] || complain "on $version it installed: $(ls "$install")"
  fi
done <<'EOF'
winxp64 no
win7 no
win81 no
win10 yes
EOF

# The box on Windows 7, in each language.
[ -n "${DISPLAY:-}" ] || { echo "windows-version: no X display for the box" >&2; exit 1; }
wine winecfg /v win7 >/dev/null 2>&1
/usr/lib/wine/wineserver -w
serve
while IFS='|' read -r name text; do
  locale="$name.UTF-8"
  localedef -i "$name" -f UTF-8 "$run/locales/$locale" ||
    { echo "windows-version: localedef could not make $locale" >&2; exit 1; }
  wine "$installer" >/dev/null 2>&1 &
  shown=
  for _ in $(seq 240); do
    shown=$(wine "$probe" 2>/dev/null | tr -d '\r' || true)
    grep -q -F -- "$text" <<<"$shown" && break
    sleep 0.5
  done
  grep -q -E '^control [0-9]+ Static - enabled '"$text"'$' <<<"$shown" ||
    complain "in $name the box does not say: $text; on the screen: $shown"
  mkdir -p "$artifacts"
  import -window root "$artifacts/${name%_*}-old-windows.png" 2>/dev/null || true
  /usr/lib/wine/wineserver -k || true
  wait || true
  serve
  [ ! -e "$install" ] || complain "in $name it installed"
done <<'EOF'
en_US|Fernhaulers needs Windows 10 or later. Setup closes without installing anything.
tr_TR|Fernhaulers için Windows 10 veya daha yeni bir sürüm gerekir. Kurulum hiçbir şey kurmadan kapanıyor.
EOF

[ "$failed" = 0 ] && echo "windows-version: passed"
exit "$failed"
