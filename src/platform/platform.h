#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

// Operating-system facts the launcher uses, behind plain functions. Each platform directory
// (linux/, windows/) implements them; shared code never asks which one it runs on.
namespace fh::platform {

// An environment variable's raw bytes, or nothing when it is unset.
std::optional<std::string> env(const char* name);

// The folder under which the launcher keeps its data folder, or nothing when the
// environment names none (or names it in text that is not valid UTF-8).
std::optional<std::filesystem::path> local_app_data();

// The folder for data that may be thrown away and rebuilt (caches), or nothing as above.
std::optional<std::filesystem::path> cache_home();

// The user's profile folder and user name as the masks of the logs know them.
std::optional<std::string> user_profile();
std::optional<std::string> user_name();

// The system's description of an error code, then " (os error N)".
std::string system_error_text(int code);

inline constexpr const char* disk_full_text = "The disk is full: free some space and try again.";
inline constexpr const char* access_denied_text =
    "Access to a file was denied: check the permissions of Fernhaulers' folder.";
inline constexpr const char* file_in_use_text =
    "A file is in use by another program: close it and try again.";

// A file operation's failure: the player's sentence where players meet it (a full disk,
// access denied, a file another program holds), the system's description as its detail;
// else the system's description alone.
std::string file_error_text(int code);

// The user's temporary folder as the system names it ($TMPDIR or /tmp; GetTempPathW).
std::filesystem::path temp_folder();

// The program's arguments after its name, as UTF-8 text (on Windows from the UTF-16 command
// line: the narrow argv is in the system code page).
std::vector<std::string> program_arguments(int argc, char** argv);

// The full path of the running executable.
Result<std::filesystem::path> executable_path();

// The file name of the program called `name` on this system ("fernhaulers-cli.exe" on
// Windows).
std::string program_file_name(std::string_view name);

// The folder the launcher is installed in, when the system records one (on Windows the one
// its installer noted); on Linux it is installed beside its command-line tool.
std::optional<std::filesystem::path> launcher_install_folder();

// Makes the launcher start with the user's session (at `executable`), or stops that.
Result<void> set_autostart(const std::filesystem::path& executable);
void clear_autostart();

// Sets a variable that tunes the launcher's own libraries, unless the user has set it; the
// programs the launcher starts get the environment as it was. Only before other threads run.
void set_own_environment(const char* name, const char* value);

// Starts a program found on the search path without waiting for it.
Result<void> start_detached(const std::string& program, const std::vector<std::string>& args);

// Shows a folder in the system's file browser, without waiting for it.
Result<void> open_folder(const std::filesystem::path& folder);

// Opens a URL in the user's default browser, without waiting for it.
Result<void> open_url(const std::string& url);

}  // namespace fh::platform
