#include "shell/win32/runtime.h"

#include <fmt/format.h>
#include <windows.h>

#include <array>
#include <cwchar>
#include <optional>
#include <system_error>

#include "platform/windows/error_text.h"
#include "platform/windows/utf16.h"

namespace fh::shell::win32 {

namespace {

constexpr const char* not_installed =
    "the Microsoft Edge WebView2 Runtime is not installed; players get it free from Microsoft "
    "at https://developer.microsoft.com/microsoft-edge/webview2/ (the Evergreen Bootstrapper)";

// The runtime's client key of Microsoft Edge Update.
constexpr const wchar_t* client_key =
    L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

struct InstallRecord {
    HKEY root;
    const wchar_t* software;  // the key holding Microsoft\EdgeUpdate
    const wchar_t* base;      // the known folder variable of the install's base folder
};

// Per machine (the 32-bit view of the registry on 64-bit Windows), then per user.
const std::array<InstallRecord, 2> records{{
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\", L"ProgramFiles(x86)"},
    {HKEY_CURRENT_USER, L"Software\\", L"LOCALAPPDATA"},
}};

std::optional<std::wstring> environment(const wchar_t* name) {
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size) return std::nullopt;
    value.resize(length);
    return value;
}

// The version an install record names, if it names one; "0.0.0.0" marks an uninstalled one.
std::optional<std::wstring> recorded_version(const InstallRecord& record) {
    std::wstring key = std::wstring(record.software) + client_key;
    std::array<wchar_t, 64> value{};
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (RegGetValueW(record.root, key.c_str(), L"pv", RRF_RT_REG_SZ, &type, value.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring version(value.data());
    if (version.empty() || version == L"0.0.0.0") return std::nullopt;
    return version;
}

std::filesystem::path client_library(const std::filesystem::path& folder) {
    return folder / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll";
}

}  // namespace

Result<WebViewRuntime> find_runtime(bool development) {
    if (development) {
        if (auto client = environment(runtime_override_variable); client && !client->empty()) {
            return WebViewRuntime{L"", std::filesystem::path(*client)};
        }
    }
    for (const auto& record : records) {
        auto version = recorded_version(record);
        if (!version) continue;
        auto base = environment(record.base);
        if (!base) continue;
        auto folder = std::filesystem::path(*base) / L"Microsoft" / L"EdgeWebView" /
                      L"Application" / *version;
        auto client = client_library(folder);
        std::error_code error;
        if (std::filesystem::is_regular_file(client, error))
            return WebViewRuntime{*version, client};
    }
    return fail(not_installed);
}

Result<webview2::CreateEnvironmentEntry> load_runtime(const WebViewRuntime& runtime) {
    HMODULE library =
        LoadLibraryExW(runtime.client.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (library == nullptr) {
        return fail(
            fmt::format("the Microsoft Edge WebView2 Runtime could not be loaded from {}: {}",
                        platform::to_utf8(runtime.client.native()), platform::last_error_text()));
    }
    auto entry = reinterpret_cast<webview2::CreateEnvironmentEntry>(
        reinterpret_cast<void*>(GetProcAddress(library, webview2::create_environment_entry)));
    if (entry == nullptr) {
        std::string reason = platform::last_error_text();
        FreeLibrary(library);
        return fail(
            fmt::format("the Microsoft Edge WebView2 Runtime in {} offers no environment entry: {}",
                        platform::to_utf8(runtime.client.native()), reason));
    }
    return entry;
}

}  // namespace fh::shell::win32
