#include "steam/install.h"

#include <fmt/format.h>

#include "core/text.h"
#include "data/ets2.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "steam/files.h"
#include "steam/registry.h"

namespace fh {

namespace {

constexpr const char* steam_key = "Software\\Valve\\Steam";
constexpr const char* active_process_key = "Software\\Valve\\Steam\\ActiveProcess";

std::uint32_t active_process_number(const char* name) {
    auto value = platform::user_registry_value(active_process_key, name);
    if (!value) return 0;
    auto* number = std::get_if<std::uint32_t>(&*value);
    return number ? *number : 0;
}

}  // namespace

// SteamPath, read as text; a value of any other type means there is no Steam at all. Where
// there is no SteamPath, the platform may know Steam's usual place. A path that is not absolute
// would name a folder under wherever the launcher was started: it counts as none.
std::optional<std::filesystem::path> steam_folder() {
    auto value = platform::user_registry_value(steam_key, "SteamPath");
    if (!value) return platform::usual_steam_folder();
    auto* text = std::get_if<std::string>(&*value);
    if (!text) return std::nullopt;
    auto folder = utf8_path(*text);
    if (!folder.is_absolute()) return platform::usual_steam_folder();
    return folder;
}

std::vector<std::filesystem::path> steam_libraries(const std::filesystem::path& steam) {
    // SteamPath is a library too; a list that names it again has it looked at twice.
    std::vector<std::filesystem::path> libraries{steam};
    for (auto file : platform::library_list_files()) {
        auto list = platform::read_steam_file(steam / utf8_path(file));
        if (!list) continue;
        for (auto& path : read_quoted_values(*list, "path")) {
            // Relative to the working folder, which is no library.
            auto library = utf8_path(path);
            if (library.is_absolute()) libraries.push_back(std::move(library));
        }
        break;
    }
    return libraries;
}

std::vector<std::string> read_quoted_values(std::string_view text, std::string_view key) {
    const std::string quoted_key = fmt::format("\"{}\"", key);
    std::vector<std::string> values;
    while (!text.empty()) {
        auto line_end = text.find('\n');
        auto line = text.substr(0, line_end);
        text = line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1);
        // A line that is not UTF-8 (Steam cuts names inside a letter) is passed over alone.
        if (!is_valid_utf8(line)) continue;
        // Trimming also takes the carriage return of a Windows line break.
        line = trim_white_space(line);
        if (!line.starts_with(quoted_key)) continue;
        auto rest = trim_white_space(line.substr(quoted_key.size()));
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') continue;
        std::string value(rest.substr(1, rest.size() - 2));
        replace_all(value, "\\\\", "\\");
        values.push_back(std::move(value));
    }
    return values;
}

bool is_game_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / ets2::executable_path, ec);
}

std::optional<std::filesystem::path> find_steam_game_folder() {
    auto steam = steam_folder();
    if (!steam) return std::nullopt;
    const auto manifest_name = fmt::format("steamapps/appmanifest_{}.acf", ets2::steam_app_id);
    for (const auto& library : steam_libraries(*steam)) {
        auto manifest = platform::read_steam_file(library / manifest_name);
        if (!manifest) continue;
        auto installdir = read_quoted_values(*manifest, "installdir");
        if (installdir.empty()) continue;
        auto candidate = library / "steamapps/common" / utf8_path(installdir.front());
        if (is_game_folder(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> resolve_game_folder(
    const std::optional<std::filesystem::path>& preferred) {
    if (preferred && is_game_folder(*preferred)) return preferred;
    return find_steam_game_folder();
}

std::string steam_state() {
    // A pid left behind by a Steam client that has ended counts as not running.
    if (!platform::process_alive(active_process_number("pid")) &&
        !platform::steam_running_otherwise())
        return "not_running";
    return active_process_number("ActiveUser") == 0 ? "signed_out" : "ok";
}

}  // namespace fh
