#include "platform/steam_registry.h"

#include <charconv>
#include <vector>

#include "platform/linux/key_values.h"
#include "platform/platform.h"
#include "platform/steam_files.h"

// Steam for Linux keeps the keys it has under HKEY_CURRENT_USER on Windows in
// ~/.steam/registry.vdf, as nested KeyValues text:
//   "Registry" { "HKCU" { "Software" { "Valve" { "Steam" { "SteamPath" "/home/…" … } } } } }
// Every value there is quoted text; Steam writes its DWORD values as decimal numbers.
namespace fh::platform {

namespace {

RegistryValue typed(const std::string& text) {
    std::uint32_t number = 0;
    auto end = text.data() + text.size();
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits && std::from_chars(text.data(), end, number).ptr == end) return number;
    return text;
}

std::optional<std::filesystem::path> home() {
    auto value = env("HOME");
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
}

}  // namespace

std::optional<RegistryValue> user_registry_value(std::string_view key, std::string_view name) {
    auto folder = home();
    if (!folder) return std::nullopt;
    auto text = read_steam_file(*folder / ".steam" / "registry.vdf");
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
    return typed(*value->text);
}

// Steam for Linux writes the list to config/ too, and reads it from there.
std::vector<std::string_view> library_list_files() {
    return {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"};
}

std::optional<std::filesystem::path> usual_steam_folder() {
    auto folder = home();
    if (!folder) return std::nullopt;
    for (auto candidate : {*folder / ".steam" / "steam", *folder / ".local" / "share" / "Steam"}) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace fh::platform
