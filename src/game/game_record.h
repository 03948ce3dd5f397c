#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace fh {

// The executable's file version as "{}.{}.{}.{}", or nothing when it has none.
std::optional<std::string> read_game_version(const std::filesystem::path& executable);

// The version of the game in the player's chosen folder, else in the one Steam names, or
// nothing when there is none.
std::optional<std::string> installed_game_version(const std::optional<std::string>& chosen_folder);

// The game record: `id`, `found`, `path` (as the system writes it) and `version`, in that order.
nlohmann::ordered_json game_record(const std::optional<std::string>& chosen_folder);

}  // namespace fh
