#include "platform/file_names.h"

#include <windows.h>

#include <array>

#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

// Characters Win32 refuses in a name besides the separators.
bool refused_character(wchar_t c) {
    return c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
}

// The devices Win32 opens in place of a file of that name, with any extension.
bool device_name(std::wstring_view upper) {
    auto base = upper.substr(0, upper.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 6> plain = {L"CON", L"PRN",    L"AUX",
                                                               L"NUL", L"CONIN$", L"CONOUT$"};
    for (auto device : plain) {
        if (base == device) return true;
    }
    if (base.size() != 4 || (base.substr(0, 3) != L"COM" && base.substr(0, 3) != L"LPT"))
        return false;
    auto digit = base[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
}

}  // namespace

// Win32 drops trailing dots and spaces and compares names without regard to letter case.
std::optional<std::string> file_name_key(std::string_view name) {
    auto wide = to_utf16(name);
    for (auto c : wide) {
        if (refused_character(c)) return std::nullopt;
    }
    while (!wide.empty() && (wide.back() == L'.' || wide.back() == L' '))
        wide.pop_back();
    if (wide.empty()) return std::nullopt;
    std::wstring upper(wide.size(), L'\0');
    auto length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                                static_cast<int>(wide.size()), upper.data(),
                                static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (length <= 0) return std::nullopt;
    upper.resize(static_cast<std::size_t>(length));
    if (device_name(upper)) return std::nullopt;
    return to_utf8(upper);
}

}  // namespace fh::platform
