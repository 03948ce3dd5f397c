#include "steam/registry.h"

#include <charconv>
#include <vector>

#include "core/text.h"
#include "platform/linux/process_program.h"
#include "platform/platform.h"
#include "platform/processes.h"
#include "steam/files.h"
#include "steam/key_values.h"

// Steam for Linux keeps the keys it has under HKEY_CURRENT_USER on Windows in
// ~/.steam/registry.vdf, as nested KeyValues text:
//   "Registry" { "HKCU" { "Software" { "Valve" { "Steam" { "SteamPath" "/home/…" … } } } } }
// Every value there is quoted text; Steam writes its DWORD values as decimal numbers.
// Flatpak's Steam keeps the same files in its app folder, which it sees as the home folder.
namespace fh::platform {

namespace {

constexpr const char* flatpak_app = ".var/app/com.valvesoftware.Steam";

RegistryValue typed(const std::string& text) {
    std::uint32_t number = 0;
    auto end = text.data() + text.size();
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        auto [ptr, ec] = std::from_chars(text.data(), end, number);
        if (ec == std::errc() && ptr == end) return number;
    }
    return text;
}

std::optional<std::filesystem::path> home() {
    auto value = env("HOME");
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
}

bool named(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

// A path Flatpak's Steam names under the home folder, as it is seen outside the sandbox.
std::string outside_sandbox(const std::string& text, const std::filesystem::path& home) {
    auto inside = home.string();
    if (text != inside && !text.starts_with(inside + "/")) return text;
    return (home / flatpak_app).string() + text.substr(inside.size());
}

}  // namespace

std::optional<RegistryValue> user_registry_value(std::string_view key, std::string_view name) {
    auto folder = home();
    if (!folder) return std::nullopt;
    // The native Steam's file, else Flatpak's.
    auto file = *folder / ".steam" / "registry.vdf";
    bool flatpak = !named(file);
    if (flatpak) file = *folder / flatpak_app / ".steam" / "registry.vdf";
    auto text = read_steam_file(file);
    if (!text) return std::nullopt;
    auto tree = parse_key_values(*text);
    if (!tree) return std::nullopt;
    const KeyValue* node = find_path(*tree, {"Registry", "HKCU"});
    for (std::size_t start = 0; node && start <= key.size();) {
        auto end = std::min(key.find('\\', start), key.size());
        node = node->text ? nullptr : find_key(node->children, key.substr(start, end - start));
        start = end + 1;
    }
    if (!node || node->text) return std::nullopt;
    const KeyValue* value = find_key(node->children, name);
    // A block of that name is a key, not a value.
    if (!value || !value->text) return std::nullopt;
    return typed(flatpak ? outside_sandbox(*value->text, *folder) : *value->text);
}

// Steam for Linux writes the list to config/ too, and reads it from there.
std::vector<std::string_view> library_list_files() {
    return {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"};
}

// Native places first. Flatpak's ~/.steam/steam links to the folder as the sandbox names it,
// so only its folder itself is looked at.
std::optional<std::filesystem::path> usual_steam_folder() {
    auto folder = home();
    if (!folder) return std::nullopt;
    for (auto candidate : {*folder / ".steam" / "steam", *folder / ".local" / "share" / "Steam",
                           *folder / flatpak_app / ".local" / "share" / "Steam"}) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

// Steam's start script writes its process id to ~/.steam/steam.pid and leaves the file behind
// when Steam ends, so the id may name another program by now: only a live Steam counts.
bool steam_running_otherwise() {
    auto folder = home();
    if (!folder) return false;
    for (auto file : {*folder / ".steam" / "steam.pid", *folder / ".local/share/Steam/steam.pid",
                      *folder / flatpak_app / ".steam" / "steam.pid"}) {
        auto text = read_steam_file(file);
        if (!text) continue;
        auto pid = typed(std::string(trim_white_space(*text)));
        auto* number = std::get_if<std::uint32_t>(&pid);
        if (number && process_alive(*number) && runs_program(*number, "steam")) return true;
    }
    return false;
}

}  // namespace fh::platform
