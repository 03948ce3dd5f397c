#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Steam's entries under the current user's registry, read only.
namespace fh::platform {

// A value of a type Steam's readers do not accept (binary data, a 64-bit number, a number of
// the wrong length, ...).
struct OtherType {
    friend bool operator==(OtherType, OtherType) = default;
};

// A registry value as its type lets it be read: text (REG_SZ, REG_EXPAND_SZ taken literally,
// REG_MULTI_SZ with its strings joined by line feeds; trailing NULs dropped), a 32-bit number
// (REG_DWORD, REG_DWORD_BIG_ENDIAN with its bytes reversed) or anything else.
using RegistryValue = std::variant<std::string, std::uint32_t, OtherType>;

// The value `name` of the key `key` under HKEY_CURRENT_USER (e.g. "Software\\Valve\\Steam"),
// or nothing when the key cannot be opened or holds no such value.
std::optional<RegistryValue> user_registry_value(std::string_view key, std::string_view name);

// Steam's library list inside its folder, and where else the platform's Steam keeps a copy,
// in the order they are tried: the first that can be read counts.
std::vector<std::string_view> library_list_files();

// Whether the platform's Steam tells that it runs in a way of its own, besides the
// ActiveProcess pid (Steam for Linux names its process in a pid file); false where the
// registry is all there is.
bool steam_running_otherwise();

// Where Steam usually lives when its registry names no install folder: the first existing one
// of the platform's usual places, or nothing (always nothing where the registry is reliable).
std::optional<std::filesystem::path> usual_steam_folder();

}  // namespace fh::platform
