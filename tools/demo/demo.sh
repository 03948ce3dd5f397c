#!/usr/bin/env bash
# The whole launcher against the stand-in site, in a profile of its own (./x demo [--headless]).
#
# Sets up, under build/dev/demo (made afresh on every run): a HOME with its own XDG folders, a
# signed-in demo Steam with a stand-in Steam process and the game at the version the site's
# release needs; starts the stand-in site on 127.0.0.1:47800 (state in build/dev/site-state,
# which the dev build trusts) with automatic sign-in approval; then opens the launcher in its
# window. With --headless the same runs under Xvfb and the demo driver plays the whole flow by
# itself, printing each phase and keeping a screenshot of it. Ctrl-C stops everything it started.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/dev"
demo="$build/demo"
port=47800

headless=
case "${1:-}" in
  "") ;;
  --headless) headless=1 ;;
  *) echo "usage: ./x demo [--headless]" >&2; exit 2 ;;
esac

for program in fernhaulers tools/site/fernhaulers-site tests/fh-demo-steam; do
  [ -x "$build/$program" ] || { echo "demo: $build/$program is missing; run ./x build" >&2; exit 1; }
done
if [ -n "$headless" ] && [ ! -x "$build/tests/e2e/fh-demo-drive" ]; then
  echo "demo: $build/tests/e2e/fh-demo-drive is missing; run ./x build" >&2
  exit 1
fi

started=()
# The processes below these, deepest first.
descendants() {
  local pid child
  for pid in "$@"; do
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do descendants "$child"; echo "$child"; done
  done
}
cleanup() {
  trap - EXIT INT TERM
  local pids pid
  pids=$(descendants "${started[@]}")
  # The stand-in game outlives the starter that ran it, so it is found by where it lives.
  for pid in /proc/[0-9]*; do
    if [[ "$(readlink "$pid/exe" 2>/dev/null)" == "$demo/"* ]]; then pids+=" ${pid#/proc/}"; fi
  done
  for pid in "${started[@]}" $pids; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

rm -rf "$demo"
home="$demo/home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$demo/tmp" \
  "$demo/bin"
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache"
export TMPDIR="$demo/tmp"

# The stand-in site: sign-ins approved three seconds after they start, the check held for two
# seconds and the package files trickled so both can be watched.
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "demo: something already listens on 127.0.0.1:$port (another demo?)" >&2
  exit 1
fi
site_log="$demo/site.log"
"$build/tools/site/fernhaulers-site" --state "$build/site-state" --port "$port" \
  --auto-approve 3 --manifest-seconds 2 --file-seconds 1 >"$site_log" 2>&1 &
started+=($!)
for _ in $(seq 100); do
  grep -q 'listening on' "$site_log" && break
  kill -0 "${started[-1]}" 2>/dev/null || { cat "$site_log" >&2; exit 1; }
  sleep 0.1
done
grep -q 'listening on' "$site_log" || { echo "demo: the site did not start" >&2; exit 1; }
echo "demo: stand-in site on https://127.0.0.1:$port (log: $site_log)"

# The stand-in Steam client: any live process under Steam's name will do.
cp "$(command -v sleep)" "$demo/bin/steam"
"$demo/bin/steam" infinity &
started+=($!)
game=$("$build/tests/fh-demo-steam" "$home" "${started[-1]}")
echo "demo: Steam (pid ${started[-1]}) with the game in $game"

# The stand-in game the site's starter runs ends with a crash dump, so the crash dialog shows.
export FH_STAND_IN_CRASH=1

if [ -z "$headless" ]; then
  export FH_STAND_IN_GAME_SECONDS=20
  echo "demo: the launcher's profile is $home; Ctrl-C ends the demo"
  # Its own D-Bus session and throw-away keyring: the sign-in never reaches your own keyring.
  dbus-run-session -- "$root/tests/support/with-keyring.sh" "$build/fernhaulers" &
  started+=($!)
  wait "${started[-1]}" || true
  exit 0
fi

# Headless: sign-in pages go to a stand-in browser that only notes the address.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' "$demo/opened.txt" >"$demo/bin/xdg-open"
chmod +x "$demo/bin/xdg-open"
export PATH="$demo/bin:$PATH"
export FH_STAND_IN_GAME_SECONDS=4
shots="$demo/screenshots"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  "$root/tests/support/with-keyring.sh" \
  "$build/tests/e2e/fh-demo-drive" --shots "$shots" &
started+=($!)
status=0
wait "${started[-1]}" || status=$?
exit "$status"
