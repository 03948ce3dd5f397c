#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finding the game folder, in the player's chosen folder or through Steam, and Steam's state.
// Every lookup is read-only and ends in found or not found, never in a failure.
namespace fh {

// The values of every line of Steam's text files that holds `"key"` and then a quoted value,
// in file order. Each line is looked at by itself; the nesting plays no part, and a line that
// is not UTF-8 is skipped.
std::vector<std::string> read_quoted_values(std::string_view text, std::string_view key);

// Steam's own folder: SteamPath, or where the platform usually keeps Steam when it names none
// or one that is not absolute.
std::optional<std::filesystem::path> steam_folder();

// The libraries of a Steam folder: the folder itself, then every absolute library path its
// list names, in order and with repeats.
std::vector<std::filesystem::path> steam_libraries(const std::filesystem::path& steam);

// True when the folder holds the game's executable as a regular file (links followed).
bool is_game_folder(const std::filesystem::path& folder);

// The game folder of the first Steam library that has the game's manifest and executable.
std::optional<std::filesystem::path> find_steam_game_folder();

// The chosen folder when it holds the game, else the one Steam knows.
std::optional<std::filesystem::path> resolve_game_folder(
    const std::optional<std::filesystem::path>& preferred);

// "ok", "signed_out" or "not_running".
std::string steam_state();

}  // namespace fh
