#include "steam/registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

// The value's data and its type as stored; nothing when the value is missing or unreadable.
std::optional<std::pair<DWORD, std::vector<BYTE>>> query(HKEY key, const std::wstring& name) {
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<BYTE> data(size);
        LSTATUS rc = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
        // Another writer made it larger in between: ask again.
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) return std::nullopt;
        data.resize(size);
        return std::pair{type, std::move(data)};
    }
}

std::wstring units(const std::vector<BYTE>& data) {
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    return text;
}

RegistryValue typed(DWORD type, const std::vector<BYTE>& data) {
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
        case REG_MULTI_SZ: {
            auto text = units(data);
            while (!text.empty() && text.back() == L'\0')
                text.pop_back();
            if (type == REG_MULTI_SZ) {
                for (auto& unit : text)
                    if (unit == L'\0') unit = L'\n';
            }
            return to_utf8(text);
        }
        case REG_DWORD:
        case REG_DWORD_BIG_ENDIAN: {
            if (data.size() != sizeof(std::uint32_t)) return OtherType{};
            std::uint32_t number = 0;
            std::memcpy(&number, data.data(), sizeof number);
            if (type == REG_DWORD_BIG_ENDIAN)
                number = (number >> 24) | ((number >> 8) & 0xFF00) | ((number << 8) & 0xFF0000) |
                         (number << 24);
            return number;
        }
        default:
            return OtherType{};
    }
}

}  // namespace

std::optional<RegistryValue> user_registry_value(std::string_view key, std::string_view name) {
    RegistryKey opened;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, to_utf16(key).c_str(), 0, KEY_READ, opened.put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    auto value = query(opened.get(), to_utf16(name));
    if (!value) return std::nullopt;
    return typed(value->first, value->second);
}

std::vector<std::string_view> library_list_files() {
    return {"steamapps/libraryfolders.vdf"};
}

// Steam for Windows keeps its ActiveProcess pid up to date.
bool steam_running_otherwise() {
    return false;
}

// The registry names Steam's folder wherever Steam is installed.
std::optional<std::filesystem::path> usual_steam_folder() {
    return std::nullopt;
}

}  // namespace fh::platform
