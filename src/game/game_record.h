#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace fh {

// The executable's file version as "{}.{}.{}.{}", or nothing when it has none.
std::optional<std::string> read_game_version(const std::filesystem::path& executable);

// The game record: `id`, `found`, `path` (as the system writes it) and `version`, in that order.
nlohmann::ordered_json game_record(const std::optional<std::string>& chosen_folder);

}  // namespace fh
