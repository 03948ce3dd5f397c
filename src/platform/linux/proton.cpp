#include "platform/linux/proton.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "platform/linux/key_values.h"
#include "platform/path_text.h"
#include "platform/steam_files.h"

// Valve's own Protons are Steam apps, installed into a library's steamapps/common as
// "Proton 9.0", "Proton - Experimental" and so on; others (GE-Proton and the like) sit in
// Steam's compatibilitytools.d, each named by its compatibilitytool.vdf.
namespace fh::platform {

namespace {

constexpr std::string_view script_name = "proton";

struct Installed {
    CompatTool tool;
    std::optional<std::pair<int, int>> version;  // of a numbered Proton of Valve's
};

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
std::optional<Installed> valve_proton(const std::filesystem::path& folder) {
    auto name = folder.filename().string();
    if (name == "Proton - Experimental") return Installed{{"proton_experimental", folder}, {}};
    if (name == "Proton Hotfix") return Installed{{"proton_hotfix", folder}, {}};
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
    return Installed{{steam_name, folder}, std::pair{*major, *minor}};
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

std::vector<Installed> installed_tools(const std::optional<std::filesystem::path>& steam,
                                       const std::vector<std::filesystem::path>& libraries) {
    std::vector<Installed> tools;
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

Result<std::optional<CompatTool>> steam_compat_tool(
    const std::optional<std::filesystem::path>& steam,
    const std::vector<std::filesystem::path>& libraries, std::string_view app_id) {
    auto tools = installed_tools(steam, libraries);
    std::optional<std::vector<KeyValue>> config;
    if (steam) {
        auto read = read_settings(*steam / "config/config.vdf");
        if (!read) return fail(read.error());
        config = std::move(*read);
    }
    for (auto key : {app_id, std::string_view("0")}) {
        auto name = mapped_tool(config, key);
        if (!name) continue;
        for (const auto& installed : tools)
            if (installed.tool.name == *name) return installed.tool;
        return fail(fmt::format("Steam runs the game with {}, which is not installed.", *name));
    }
    const Installed* newest = nullptr;
    for (const auto& installed : tools) {
        if (installed.version && (!newest || *installed.version > *newest->version))
            newest = &installed;
    }
    if (!newest) return std::optional<CompatTool>();
    return newest->tool;
}

}  // namespace fh::platform
