#include "game/game_record.h"

#include <fmt/format.h>

#include "data/ets2.h"
#include "platform/file_version.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "steam/install.h"

namespace fh {

std::optional<std::string> read_game_version(const std::filesystem::path& executable) {
    auto version = platform::file_version(executable);
    if (!version) return std::nullopt;
    return fmt::format("{}.{}.{}.{}", version->most >> 16, version->most & 0xFFFF,
                       version->least >> 16, version->least & 0xFFFF);
}

nlohmann::ordered_json game_record(const std::optional<std::string>& chosen_folder) {
    nlohmann::ordered_json record{{"id", ets2::game_id}};
    std::optional<std::filesystem::path> preferred;
    if (chosen_folder) preferred = utf8_path(*chosen_folder);
    auto folder = resolve_game_folder(preferred);
    if (!folder) {
        record["found"] = false;
        record["path"] = nullptr;
        record["version"] = nullptr;
        return record;
    }
    auto version = read_game_version(*folder / ets2::executable_path);
    record["found"] = true;
    // As this system writes the folder for the player.
    record["path"] = platform::path_text(*folder);
    record["version"] = version ? nlohmann::ordered_json(*version) : nullptr;
    return record;
}

std::optional<std::string> installed_game_version(const std::optional<std::string>& chosen_folder) {
    std::optional<std::filesystem::path> chosen;
    if (chosen_folder) chosen = utf8_path(*chosen_folder);
    auto folder = resolve_game_folder(chosen);
    if (!folder) return std::nullopt;
    return read_game_version(*folder / ets2::executable_path);
}

}  // namespace fh
