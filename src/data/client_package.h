#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Where the launcher meets the service's client package: the names of its files, the game
// starter's command line and verdict, and the markers it leaves. The package is made outside
// the launcher; these names are all the launcher relies on, and the stand-in site's
// substitute package is built from the same ones.
namespace fh::client_package {

// The data folder's layout shared with the package.
inline constexpr std::string_view client_folder = "client";  // the installed package
inline constexpr std::string_view version_file = "version.txt";
inline constexpr std::string_view packages_folder = "packages";
inline constexpr std::string_view compat_file = "compat.json";
inline constexpr std::string_view logs_folder = "logs";
inline constexpr std::string_view client_log = "client.log";
inline constexpr std::string_view crashes_folder = "crashes";  // inside the logs folder

// The game starter: found beside the launcher or in the client folder.
inline constexpr std::string_view starter = "Fernhaulers.exe";
inline constexpr std::string_view server_argument = "--server";  // then "{host}:{port}"
inline constexpr std::string_view name_argument = "--name";
inline constexpr std::string_view ticket_stdin_argument = "--ticket-stdin";  // ticket + "\n"
inline constexpr std::string_view handle_argument = "--handle";
inline constexpr std::string_view game_argument = "--game";  // then the game's executable
inline constexpr std::string_view options_argument = "--options";
// The starter's last line of output: exactly this on success (with exit code 0) ...
inline constexpr std::string_view starter_ok = "ok";
// ... or this prefix followed by a message for the player.
inline constexpr std::string_view starter_error_prefix = "error: ";

// Inside the running game, a module whose lower-cased name begins with this.
inline constexpr std::string_view client_module_prefix = "fernhaulers_client";

// The compatibility verdict's keys.
inline constexpr std::string_view compat_game_version = "game_version";
inline constexpr std::string_view compat_supported = "supported";
inline constexpr std::string_view compat_reason = "reason";

// Crash evidence in the crashes folder: "session-{number}-{pid}.json" while a session runs,
// "report-{id}.json" when it has ended, and memory dumps named by these endings.
inline constexpr std::string_view session_prefix = "session-";
inline constexpr std::string_view report_prefix = "report-";
inline constexpr std::string_view json_ending = ".json";
inline constexpr std::string_view game_crash_dump_ending = "-game-crash.dmp";
inline constexpr std::string_view stopped_dump_ending = "-stopped.dmp";
inline constexpr std::string_view crash_dump_ending = "-crash.dmp";

// The session file's keys.
inline constexpr std::string_view session_pid = "pid";
inline constexpr std::string_view session_watcher = "watcher";
inline constexpr std::string_view session_client_version = "client_version";

// The report file's keys; `log`, `game_crash`, `game_log` and `dump` name files relative to
// the crashes folder.
inline constexpr std::string_view report_kind = "kind";
inline constexpr std::string_view report_ended = "ended";
inline constexpr std::string_view report_started = "started";
inline constexpr std::string_view report_exit_code = "exit_code";
inline constexpr std::string_view report_client_version = "client_version";
inline constexpr std::string_view report_log = "log";
inline constexpr std::string_view report_game_crash = "game_crash";
inline constexpr std::string_view report_game_log = "game_log";
inline constexpr std::string_view report_dump = "dump";

}  // namespace fh::client_package

namespace fh {

// The installed package's folder in the data folder, or nothing when the data folder cannot be
// named.
std::optional<std::filesystem::path> client_folder();

}  // namespace fh
