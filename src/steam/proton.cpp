#include "steam/proton.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "platform/path_text.h"
#include "steam/files.h"
#include "steam/key_values.h"

// Valve's own Protons are Steam apps, installed into a library's steamapps/common as
// "Proton 9.0", "Proton - Experimental" and so on; others (GE-Proton and the like) sit in
// Steam's compatibilitytools.d, each named by its compatibilitytool.vdf.
namespace fh::platform {

namespace {

constexpr std::string_view script_name = "proton";

bool has_script(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / script_name, ec);
}

// Decimal digits only; a number too large for an int is none.
std::optional<int> number(std::string_view text) {
    int value = 0;
    auto end = text.data() + text.size();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Steam's name for one of Valve's Protons, from its folder name: "Proton 9.0" is proton_9,
// "Proton 5.13" proton_513, "Proton - Experimental" proton_experimental. A beta, installed as
// "Proton 9.0 (Beta)", is the Proton of its number.
std::optional<InstalledTool> valve_proton(const std::filesystem::path& folder) {
    auto name = folder.filename().string();
    if (name == "Proton - Experimental") return InstalledTool{{"proton_experimental", folder}, {}};
    if (name == "Proton Hotfix") return InstalledTool{{"proton_hotfix", folder}, {}};
    constexpr std::string_view numbered = "Proton ";
    if (!name.starts_with(numbered)) return std::nullopt;
    std::string_view version = std::string_view(name).substr(numbered.size());
    if (auto space = version.find(' '); space != std::string_view::npos) {
        auto suffix = version.substr(space + 1);
        if (suffix.size() < 2 || suffix.front() != '(' || suffix.back() != ')') return std::nullopt;
        version = version.substr(0, space);
    }
    auto dot = version.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto major = number(version.substr(0, dot));
    auto minor_text = version.substr(dot + 1);
    auto minor = number(minor_text);
    if (!major || !minor) return std::nullopt;
    auto steam_name = fmt::format("proton_{}{}", *major, *minor == 0 ? "" : minor_text);
    return InstalledTool{{steam_name, folder}, std::pair{*major, *minor}};
}

std::vector<std::filesystem::path> subfolders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_directory(ec)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::vector<KeyValue>> read_key_values(const std::filesystem::path& file) {
    auto text = read_steam_file(file);
    if (!text) return std::nullopt;
    return parse_key_values(*text);
}

// Steam's settings, nothing when Steam has written none yet. A file that is there but cannot
// be read fails: the tool it maps the game to is then unknown, and any other would be a guess.
Result<std::optional<std::vector<KeyValue>>> read_settings(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    auto text = read_steam_file(file);
    auto tree = text ? parse_key_values(*text) : std::nullopt;
    if (!tree) {
        return fail(fmt::format("Steam's settings file {} could not be read: {}", path_text(file),
                                text ? "it is not in Steam's format." : text.error().text));
    }
    return tree;
}

// The tool name config.vdf maps this key to; an empty name is no mapping.
std::optional<std::string> mapped_tool(const std::optional<std::vector<KeyValue>>& config,
                                       std::string_view key) {
    if (!config) return std::nullopt;
    auto name = find_path(*config, {"InstallConfigStore", "Software", "Valve", "Steam",
                                    "CompatToolMapping", key, "name"});
    if (!name || !name->text || name->text->empty()) return std::nullopt;
    return *name->text;
}

}  // namespace

std::vector<InstalledTool> installed_compat_tools(
    const std::optional<std::filesystem::path>& steam,
    const std::vector<std::filesystem::path>& libraries) {
    std::vector<InstalledTool> tools;
    for (const auto& library : libraries) {
        for (const auto& folder : subfolders(library / "steamapps/common")) {
            auto proton = valve_proton(folder);
            if (proton && has_script(folder)) tools.push_back(std::move(*proton));
        }
    }
    if (!steam) return tools;
    for (const auto& folder : subfolders(*steam / "compatibilitytools.d")) {
        auto tree = read_key_values(folder / "compatibilitytool.vdf");
        if (!tree) continue;
        auto list = find_path(*tree, {"compatibilitytools", "compat_tools"});
        if (!list) continue;
        for (const auto& entry : list->children) {
            auto install_path = find_key(entry.children, "install_path");
            if (!install_path || !install_path->text) continue;
            // Relative to the file; usually "." for the file's own folder.
            auto tool_folder = (folder / *install_path->text).lexically_normal();
            if (!tool_folder.has_filename()) tool_folder = tool_folder.parent_path();
            if (has_script(tool_folder)) tools.push_back({{entry.key, tool_folder}, {}});
        }
    }
    return tools;
}

Result<std::vector<std::string>> compat_tool_mappings(const std::filesystem::path& steam,
                                                      std::string_view app_id) {
    auto config = read_settings(steam / "config/config.vdf");
    if (!config) return fail(config.error());
    std::vector<std::string> names;
    for (auto key : {app_id, std::string_view("0")}) {
        if (auto name = mapped_tool(*config, key)) names.push_back(std::move(*name));
    }
    return names;
}

Result<std::optional<CompatTool>> choose_compat_tool(const std::vector<InstalledTool>& installed,
                                                     const std::vector<std::string>& mappings) {
    if (!mappings.empty()) {
        for (const auto& tool : installed)
            if (tool.tool.name == mappings.front()) return tool.tool;
        return fail(
            fmt::format("Steam runs the game with {}, which is not installed.", mappings.front()));
    }
    const InstalledTool* newest = nullptr;
    for (const auto& tool : installed) {
        if (tool.version && (!newest || *tool.version > *newest->version)) newest = &tool;
    }
    if (!newest) return std::optional<CompatTool>();
    return newest->tool;
}

}  // namespace fh::platform
