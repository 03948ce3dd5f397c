#include <fmt/format.h>

#include "client_release.h"
#include "data/client_package.h"

namespace fh::site {

// The package's game starter. Instead of the real one, it starts a stand-in game process
// named eurotrucks2.exe, so that a play on this site goes the whole way through the game
// watch; what it does is set by environment variables the launcher passes on.
std::string starter_script() {
    namespace package = client_package;
    // The names it shares with the launcher, from the package's contract.
    auto names = fmt::format(
        "#!/bin/sh\n"
        "server_argument='{}' name_argument='{}' ticket_stdin_argument='{}'\n"
        "handle_argument='{}' game_argument='{}' options_argument='{}'\n"
        "starter_ok='{}' starter_error_prefix='{}'\n"
        "logs_folder='{}' crashes_folder='{}' client_log='{}' version_file='{}'\n"
        "session_prefix='{}' report_prefix='{}' json_ending='{}' game_crash_dump_ending='{}'\n",
        package::server_argument, package::name_argument, package::ticket_stdin_argument,
        package::handle_argument, package::game_argument, package::options_argument,
        package::starter_ok, package::starter_error_prefix, package::logs_folder,
        package::crashes_folder, package::client_log, package::version_file,
        package::session_prefix, package::report_prefix, package::json_ending,
        package::game_crash_dump_ending);
    return names + R"sh(
# The stand-in site's game starter, in place of the client package's real one: it checks its
# command line, reads the one-time ticket from standard input, starts a stand-in game process
# named eurotrucks2.exe, prints "ok" and exits. The stand-in game keeps a session file in the
# crashes folder while it runs, as the multiplayer client does.
#
#   FH_STAND_IN_GAME_SECONDS  how long the stand-in game runs (default 20; fractions allowed;
#                             0 starts no game at all)
#   FH_STAND_IN_CRASH=1       the game "crashes" when it ends: it leaves a memory dump and a
#                             report naming it in the crashes folder
set -u

fail() {
    echo "$starter_error_prefix$1"
    exit 1
}

server='' name='' ticket_stdin=''
while [ $# -gt 0 ]; do
    case $1 in
        "$ticket_stdin_argument")
            ticket_stdin=1
            shift
            ;;
        "$server_argument" | "$name_argument" | "$handle_argument" | "$game_argument" | \
            "$options_argument")
            [ $# -ge 2 ] || fail "The game starter got $1 without a value."
            case $1 in
                "$server_argument") server=$2 ;;
                "$name_argument") name=$2 ;;
            esac
            shift 2
            ;;
        *) fail "The game starter does not know the argument $1." ;;
    esac
done
[ -n "$server" ] || fail "The game starter got no server."
[ -n "$ticket_stdin" ] || fail "The game starter got no ticket."
ticket=''
IFS= read -r ticket || true
[ -n "$ticket" ] || fail "The game starter got no ticket."

seconds=${FH_STAND_IN_GAME_SECONDS:-20}
case $seconds in '' | *[!0-9.]*) seconds=20 ;; esac
crash=${FH_STAND_IN_CRASH:-0}
if [ "$seconds" = 0 ]; then
    echo "$starter_ok"
    exit 0
fi

data_home=${XDG_DATA_HOME:-}
case $data_home in /*) ;; *) data_home=$HOME/.local/share ;; esac
logs=$data_home/Fernhaulers/$logs_folder
crashes=$logs/$crashes_folder
version=$(tr -cd '0-9A-Za-z.+-' 2>/dev/null <"$(dirname "$0")/$version_file")
[ -n "$version" ] || version=0.0.0

folder=$(mktemp -d "${TMPDIR:-/tmp}/fernhaulers-game.XXXXXX") ||
    fail "The stand-in game could not be prepared."
game=$folder/eurotrucks2.exe
cp "$(command -v sleep)" "$game" || fail "The stand-in game could not be prepared."
mkdir -p "$crashes" || fail "The crashes folder could not be made."

# The watcher: runs the game, keeps its session file, and leaves the evidence when it ends.
(
    watcher=$(exec sh -c 'echo $PPID')
    started=$(date +%s)
    "$game" "$seconds" &
    pid=$!
    session=$crashes/$session_prefix$started-$pid$json_ending
    printf '{"pid":%s,"watcher":%s,"client_version":"%s"}' "$pid" "$watcher" "$version" \
        >"$session"
    printf '[%s] session %s: %s joins %s\n' "$(date -u +%FT%TZ)" "$started" "$name" "$server" \
        >>"$logs/$client_log"
    wait "$pid"
    if [ "$crash" = 1 ]; then
        dump=$started-$pid$game_crash_dump_ending
        printf 'MDMP stand-in memory dump of process %s\n' "$pid" >"$crashes/$dump"
        report=$crashes/$report_prefix$started-$pid$json_ending
        printf '{"kind":"game-crash","started":%s,"ended":%s,"exit_code":3221225477,' \
            "$started" "$(date +%s)" >"$report.part"
        printf '"client_version":"%s","log":"","game_crash":"","game_log":"","dump":"%s"}' \
            "$version" "$dump" >>"$report.part"
        mv "$report.part" "$report"
    fi
    rm -f "$session"
    rm -rf "$folder"
) </dev/null >/dev/null 2>&1 &

echo "Started the game for $name on $server."
echo "$starter_ok"
)sh";
}

}  // namespace fh::site
