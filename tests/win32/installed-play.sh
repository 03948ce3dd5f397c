#!/usr/bin/env bash
# Play from the installed copy under Wine. Windows finds a file whatever its letter case, and
# the game starter is looked for as Fernhaulers.exe beside the launcher first: the installed
# folder must hold nothing of that name. The launcher, installed by the real installer and
# driven through the test double of the web view, finds no starter while the client package
# is missing; once fernhaulers-cli.exe has signed in and brought the package (the stand-in
# site's, whose starter is a Windows program) into the data folder, its Play runs that starter,
# which answers "ok".
# usage: installed-play.sh TEMPLATE SITE SITE_STATE INSTALLER CLI STARTER DOUBLE
set -euo pipefail
template=$1 site=$2 state=$3 installer=$4 cli=$5 starter=$6 double=$7
[ -x "$site" ] || { echo "installed-play: no stand-in site at $site (build the dev preset)" >&2; exit 1; }
. "$(dirname "$0")/../support/wine-prefix.sh"
wine_prefix_begin "$template" installed-play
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
complain() { echo "installed-play: $*" >&2; failed=1; }

profile="$WINEPREFIX/drive_c/users/$(id -un)"
install="$profile/AppData/Local/Programs/Fernhaulers"
wine "$installer" /S >/dev/null 2>&1 || complain "the installer failed"
settle
[ -f "$install/fernhaulers-launcher.exe" ] ||
  { echo "installed-play: no launcher installed in $install" >&2; exit 1; }
clash=$(find "$install" -iname 'Fernhaulers.exe')
[ -z "$clash" ] || complain "the folder holds what Windows takes for the game starter: $clash"

"$site" --state "$state" --port 47800 --auto-approve 1 --starter "$starter" >"$run/site.out" 2>&1 &
site_pid=$!
for _ in $(seq 600); do
  grep -q '^fernhaulers-site listening on ' "$run/site.out" && break
  sleep 0.1
done
grep -q '^fernhaulers-site listening on ' "$run/site.out" ||
  { echo "installed-play: the site did not start" >&2; cat "$run/site.out" >&2; exit 1; }

call() {
  printf 'message https://fernhaulers.localhost/index.html {"page":"p","id":%s,"call":"{\\"kind\\":\\"invoke\\",\\"command\\":\\"%s\\",\\"args\\":%s}"}\n' \
    "$1" "$2" "$3"
}
# Runs the installed launcher with a script of page calls numbered 1 to COUNT and ends it once
# each has its answer (it stays open, as for a player); the answers are in $run/answers.
launcher() {
  local count=$1
  : >"$run/log"
  FERNHAULERS_WEBVIEW2_CLIENT=$(windows_path "$double") \
  FERNHAULERS_DOUBLE_LOG=$(windows_path "$run/log") \
  FERNHAULERS_DOUBLE_SCRIPT=$(windows_path "$run/script") \
  FH_STAND_IN_GAME_SECONDS=1 \
    /usr/lib/wine/wine64 "$install/fernhaulers-launcher.exe" </dev/null >"$run/out" 2>"$run/err" &
  local pid=$!
  for _ in $(seq 240); do
    [ "$(grep -c '^posted {"page":"p","id":' "$run/log")" -ge "$count" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  grep '^posted {"page":"p","id":' "$run/log" | tr -d '\r' >"$run/answers" || true
  /usr/lib/wine/wineserver -k || true
  wait "$pid" 2>/dev/null || true
  serve
}
answer() { grep -F "\"id\":$1," "$run/answers" || echo "no answer"; }

# Without the client package there is no starter: the launcher is not its own.
call 1 starter_found '{}' >"$run/script"
launcher 1
[ "$(answer 1)" = 'posted {"page":"p","id":1,"value":"false"}' ] ||
  complain "without a client package starter_found answered: $(answer 1)"

for command in sign_in apply_update; do
  "/usr/lib/wine/wine64" "$cli" "$command" </dev/null >"$run/cli.out" 2>&1 || true
  tr -d '\r' <"$run/cli.out" | grep -q '^ok ' ||
    complain "fernhaulers-cli $command failed: $(tail -3 "$run/cli.out")"
done
settle
[ -f "$profile/AppData/Local/Fernhaulers/client/Fernhaulers.exe" ] ||
  complain "the client package brought no starter into the data folder"

{ call 1 starter_found '{}'; call 2 play '{\"host\":\"127.0.0.1\",\"port\":27015}'; } >"$run/script"
launcher 2
[ "$(answer 1)" = 'posted {"page":"p","id":1,"value":"true"}' ] ||
  complain "with the client package starter_found answered: $(answer 1)"
[ "$(answer 2)" = 'posted {"page":"p","id":2,"value":"null"}' ] ||
  complain "play did not run the client package's starter: $(answer 2)"

if [ "$failed" != 0 ]; then
  echo "--- double's log" >&2; tail -20 "$run/log" >&2
  echo "--- launcher's error output" >&2; tail -5 "$run/err" >&2
  echo "--- site" >&2; tail -5 "$run/site.out" >&2
  exit 1
fi
echo "installed-play: passed"
