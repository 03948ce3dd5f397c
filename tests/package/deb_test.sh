#!/usr/bin/env bash
# The Debian package of a build folder: CPack makes it from the build's install rules (the same
# rules ./x package uses with the release preset), dpkg installs it into a throw-away root, and
# lintian must report no error, nor appstreamcli about the metainfo.
#   deb_test.sh CPACK BUILD_DIR VERSION APP_ID
set -euo pipefail
cpack=$1
build=$2
version=$3
app_id=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "deb_test: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/out/fernhaulers_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/out")"

# The control file.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fernhaulers ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description | sed -n 2p)" ] || fail "no long description"
depends=$(field Depends)
for library in libc6 libstdc++6 libwebkit2gtk-4.1-0 libgtk-3-0 libsecret-1-0 libcurl4 \
  libsodium23 libssl3 libbrotli1 libfmt9; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done

# Installed into an empty root of its own, as dpkg would install it on a system.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# The libraries are the host's; the empty root has no packages to satisfy the dependencies.
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg could not install the package"; }
dpkg-query --root="$root" -W -f='${Status} ${Version}\n' fernhaulers |
  grep -qx "install ok installed $version" || fail "dpkg does not list the package as installed"
for file in usr/games/fernhaulers usr/games/fernhaulers-cli; do
  [ -x "$root/$file" ] || fail "$file is not an installed program"
done
desktop=usr/share/applications/$app_id.desktop
metainfo=usr/share/metainfo/$app_id.metainfo.xml
for file in "$desktop" "$metainfo" usr/share/doc/fernhaulers/copyright usr/share/doc/fernhaulers/changelog.gz \
  usr/share/man/man6/fernhaulers.6.gz usr/share/man/man6/fernhaulers-cli.6.gz; do
  [ -s "$root/$file" ] || fail "$file is missing"
done
grep -qx 'Exec=fernhaulers' "$root/$desktop" || fail "the desktop entry does not start fernhaulers"
# The window's class is the app id (the window test checks the real window's).
grep -qx "StartupWMClass=$app_id" "$root/$desktop" || fail "StartupWMClass is not $app_id"
grep -qx "Icon=$app_id" "$root/$desktop" || fail "the desktop entry's icon is not $app_id"
# The icon in each hicolor size, each of the size its folder names.
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
    fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done
# The metainfo: valid (its links are not fetched: tests reach only loopback), for the app id and
# its desktop entry, and listing this version as a release.
appstreamcli validate --no-net --pedantic "$root/$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli finds the metainfo invalid"; }
grep -q "<id>$app_id</id>" "$root/$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$root/$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\">" "$root/$metainfo" ||
  fail "the metainfo has no dated release $version"
zcat "$root/usr/share/doc/fernhaulers/changelog.gz" | head -1 |
  grep -q "^fernhaulers ($version) " || fail "the changelog's newest entry is not $version"
# The installed tool runs with the libraries the package depends on (no command: usage, 2).
set +e
"$root/usr/games/fernhaulers-cli" >/dev/null 2>"$work/cli.log"
status=$?
set -e
[ "$status" -eq 2 ] && grep -q '^usage: fernhaulers-cli' "$work/cli.log" ||
  fail "the installed fernhaulers-cli did not run (exit $status): $(cat "$work/cli.log")"

# lintian's errors; its warnings and notes are shown but allowed. It ends with 1 for errors
# and with 2 when it could not check at all.
set +e
lintian --info --display-info "$deb" >"$work/lintian.log" 2>&1
status=$?
set -e
grep -v '^N:' "$work/lintian.log" || true
[ "$status" -le 1 ] || fail "lintian did not run (exit $status)"
if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors"; fi
echo "deb_test: $(basename "$deb") installs and lintian reports no error"
