#!/usr/bin/env bash
# fernhaulers-cli.exe end to end under Wine against the Linux stand-in site on 127.0.0.1, run
# in a Wine prefix of its own (tests/support/wine-run.sh): settings with non-ASCII text on the
# command line, the game found through Steam's
# registry values with the version of its executable's version resource, the feed, a sign-in approved by the
# site, the account, the client package update (whose game starter is a Windows program), a
# play through that starter, the game watch finding the stand-in game's crash evidence, and
# the crash report's upload. Each step checks the answer line, not Wine's exit code.
# usage: windows-cli-flow.sh SITE_PROGRAM SITE_STATE CLI_EXE STARTER_EXE VERSIONED_EXE
set -euo pipefail
site=$1 state=$2 cli=$3 starter=$4 versioned=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/fh-cli-flow-XXXXXX")
"$site" --state "$state" --port 0 --auto-approve 1 --starter "$starter" >"$work/site.out" 2>&1 &
site_pid=$!
trap 'kill "$site_pid" 2>/dev/null; wait "$site_pid" 2>/dev/null; rm -rf "$work"' EXIT
url=
for _ in $(seq 600); do
  url=$(sed -n 's/^fernhaulers-site listening on //p' "$work/site.out")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "cli-flow: the site did not start"; cat "$work/site.out"; exit 1; }

failed=0
# Runs one command; its output goes to a file: Wine's services keep a pipe open.
step() {
  local name=$1 pattern=$2
  shift 2
  "$FH_WINE" "$cli" --site "$url" "$@" >"$work/out" 2>"$work/err" </dev/null || true
  tr -d '\r' <"$work/out" >"$work/$name.out"
  if grep -qE "$pattern" "$work/$name.out"; then
    echo "cli-flow: $name ok"
  else
    echo "cli-flow: $name FAILED: wanted /$pattern/, got:"
    cut -c1-400 "$work/$name.out"
    cut -c1-400 "$work/err" | tail -5
    failed=1
  fi
}

# Arguments in any language: Windows hands a narrow argv over in the system code page.
LC_ALL=C.UTF-8 step save_settings '^ok null$' save_settings \
  '{"json":"{\"name\":\"Çağrı Öztürk\"}","autostart":false}'
step load_settings '^ok "\{\\"name\\":\\"Çağrı Öztürk\\"\}"$' load_settings

# A Steam library holding the game, named the way Steam writes SteamPath.
steam="$WINEPREFIX/drive_c/Program Files (x86)/Steam"
game="$steam/steamapps/common/Euro Truck Simulator 2/bin/win_x64"
mkdir -p "$game"
cp "$versioned" "$game/eurotrucks2.exe"
printf '"AppState"\n{\n\t"appid"\t\t"227300"\n\t"installdir"\t\t"Euro Truck Simulator 2"\n}\n' \
  >"$steam/steamapps/appmanifest_227300.acf"
"$FH_WINE" reg add 'HKCU\Software\Valve\Steam' /v SteamPath /t REG_SZ \
  /d 'c:/program files (x86)/steam' /f >/dev/null 2>&1 </dev/null
step game '^ok \{.*"found":true,"path":"c:\\\\program files \(x86\)\\\\steam\\\\steamapps\\\\common\\\\Euro Truck Simulator 2","version":"1\.53\.3\.14"\}$' \
  game '{"path":null}'
step feed '^ok \{"events":\[\{' feed '{"lang":"en"}'
step sign_in '^ok \{"avatar":' sign_in
step account '^ok \{"avatar":.*"handle":"deniz.aydin"' account
step update_status '^ok \{"version":"[0-9.]+","needed":true,' update_status
step apply_update '^ok false$' apply_update
grep -q '^event update-progress ' "$work/apply_update.out" ||
  { echo "cli-flow: apply_update sent no update-progress"; failed=1; }
step update_done '^ok \{"version":"[0-9.]+","needed":false,' update_status
step starter_found '^ok true$' starter_found
FH_STAND_IN_GAME_SECONDS=2 FH_STAND_IN_CRASH=1 step play '^ok null$' play \
  '{"host":"127.0.0.1","port":27015,"gameFolder":null,"options":" -nointro "}'
grep -q '^event crash-found null$' "$work/play.out" ||
  { echo "cli-flow: the game watch found no crash"; failed=1; }
step pending_crash '^ok \{"kind":"game-crash",' pending_crash
step answer_crash '^ok ' answer_crash '{"sendReports":true,"gameFolder":null}'
step none_pending '^ok null$' pending_crash
# The site holds the dump the stand-in game left.
dump=$(curl -sf --cacert "$state/ca.pem" "$url/crashes" | grep -oE '/crashes/[0-9]+/crash\.dmp' |
  head -1 || true)
if [ -n "$dump" ] && curl -sf --cacert "$state/ca.pem" "$url$dump" | grep -q '^MDMP stand-in'; then
  echo "cli-flow: uploaded dump ok"
else
  echo "cli-flow: uploaded dump FAILED: the site lists no stand-in dump"
  failed=1
fi

[ "$failed" = 0 ] && echo "cli-flow: passed"
exit "$failed"
