#include "shell/win32/runtime.h"

#include <fmt/format.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <system_error>

#include "platform/file_version.h"
#include "platform/platform.h"
#include "platform/windows/error_text.h"
#include "platform/windows/utf16.h"

namespace fh::shell::win32 {

namespace {

constexpr const char* get_runtime =
    "players get it free from Microsoft at "
    "https://developer.microsoft.com/microsoft-edge/webview2/ "
    "(the Evergreen Bootstrapper)";

// A channel's client key of Microsoft Edge Update and the folder of its installs.
struct Channel {
    const wchar_t* client;
    const wchar_t* folder;
};

// The documented search order: the WebView2 Runtime, then Edge Beta, Dev and Canary.
const std::array<Channel, 4> channels{{
    {L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L"Microsoft\\EdgeWebView"},
    {L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", L"Microsoft\\Edge Beta"},
    {L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L"Microsoft\\Edge Dev"},
    {L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", L"Microsoft\\Edge SxS"},
}};

struct InstallRecord {
    HKEY root;
    const wchar_t* update;  // the key of Microsoft Edge Update
    const wchar_t* base;    // the known folder variable of the install's base folder
};

// Per machine (the 32-bit view of the registry on 64-bit Windows), then per user.
const std::array<InstallRecord, 2> records{{
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\", L"ProgramFiles(x86)"},
    {HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate\\", L"LOCALAPPDATA"},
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

std::optional<std::wstring> registry_text(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
            ERROR_SUCCESS ||
        size < sizeof(wchar_t)) {
        return std::nullopt;
    }
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.resize(std::wcslen(value.c_str()));
    return value;
}

std::optional<std::wstring> non_empty(std::optional<std::wstring> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

// The four numbers of a version ("120.0.2210.91"); nothing when it is not one.
std::optional<std::array<unsigned long, 4>> version_numbers(const std::wstring& version) {
    std::array<unsigned long, 4> numbers{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (at >= version.size() || !std::iswdigit(version[at])) return std::nullopt;
        std::size_t end = at;
        while (end < version.size() && std::iswdigit(version[end]))
            ++end;
        numbers[i] = std::wcstoul(version.substr(at, end - at).c_str(), nullptr, 10);
        at = end;
        if (i + 1 < numbers.size()) {
            if (at >= version.size() || version[at] != L'.') return std::nullopt;
            ++at;
        }
    }
    if (at != version.size()) return std::nullopt;
    return numbers;
}

// Older than the minimum; a version that cannot be read is not judged.
bool too_old(const std::wstring& version) {
    auto numbers = version_numbers(version);
    return numbers && *numbers < *version_numbers(minimum_runtime_version);
}

std::string update_text(const std::wstring& version) {
    return fmt::format(
        "the Microsoft Edge WebView2 Runtime {} is older than {}, the oldest the launcher works "
        "with; update it: {}",
        platform::to_utf8(version), platform::to_utf8(minimum_runtime_version), get_runtime);
}

std::filesystem::path client_library(const std::filesystem::path& folder) {
    return folder / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll";
}

Result<WebViewRuntime> from_override(const RuntimeFacts& facts, const std::wstring& named) {
    std::filesystem::path folder(named);
    if (folder.is_relative()) folder = facts.program_folder / folder;
    auto client = client_library(folder);
    if (!facts.is_file(client)) {
        return fail(fmt::format(
            "{} names {}, which holds no Microsoft Edge WebView2 Runtime (no {}); {}",
            platform::to_utf8(runtime_folder_variable), platform::to_utf8(folder.native()),
            platform::to_utf8(client.native()), get_runtime));
    }
    std::wstring version = facts.file_version(folder / L"msedgewebview2.exe").value_or(L"");
    if (too_old(version)) return fail(update_text(version));
    return WebViewRuntime{version, client, runtime_fixed_version};
}

// An override: its environment variable, else its policy value per machine, then per user,
// for this program or for every program ("*").
std::optional<std::wstring> override_value(const RuntimeFacts& facts, const wchar_t* variable,
                                           const wchar_t* policy) {
    if (auto value = non_empty(facts.environment(variable))) return value;
    std::wstring key = std::wstring(runtime_policy_key) + policy;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const std::wstring& name : {facts.program_name, std::wstring(L"*")}) {
            if (name.empty()) continue;
            if (auto value = non_empty(facts.registry(root, key, name.c_str()))) return value;
        }
    }
    return std::nullopt;
}

}  // namespace

RuntimeFacts system_runtime_facts() {
    RuntimeFacts facts;
    facts.registry = registry_text;
    facts.environment = environment;
    facts.is_file = [](const std::filesystem::path& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    };
    facts.file_version = [](const std::filesystem::path& path) -> std::optional<std::wstring> {
        auto version = platform::file_version(path);
        if (!version) return std::nullopt;
        return platform::to_utf16(fmt::format("{}.{}.{}.{}", version->most >> 16,
                                              version->most & 0xFFFF, version->least >> 16,
                                              version->least & 0xFFFF));
    };
    if (auto self = platform::executable_path()) {
        facts.program_folder = self->parent_path();
        facts.program_name = self->filename().native();
    }
    return facts;
}

Result<WebViewRuntime> find_runtime(const RuntimeFacts& facts, bool development) {
    if (development) {
        if (auto client = non_empty(facts.environment(runtime_override_variable))) {
            return WebViewRuntime{L"", std::filesystem::path(*client)};
        }
    }
    if (auto folder = override_value(facts, runtime_folder_variable, L"BrowserExecutableFolder")) {
        return from_override(facts, *folder);
    }
    auto order = channels;
    if (override_value(facts, channel_preference_variable, L"ReleaseChannelPreference") == L"1") {
        std::reverse(order.begin(), order.end());
    }
    std::optional<std::wstring> older;
    for (const auto& channel : order) {
        for (const auto& record : records) {
            std::wstring update(record.update);
            auto version = non_empty(
                facts.registry(record.root, update + L"Clients\\" + channel.client, L"pv"));
            // "0.0.0.0" is what an uninstall leaves behind.
            if (version == L"0.0.0.0") version.reset();
            auto named = non_empty(facts.registry(
                record.root, update + L"ClientState\\" + channel.client, L"EBWebView"));
            std::filesystem::path folder;
            if (named) {
                folder = *named;
                if (!version) version = folder.filename().native();
            } else if (version) {
                auto base = non_empty(facts.environment(record.base));
                if (!base) continue;
                folder = std::filesystem::path(*base) / channel.folder / L"Application" / *version;
            } else {
                continue;
            }
            auto client = client_library(folder);
            if (!facts.is_file(client)) continue;
            if (too_old(*version)) {
                if (!older) older = *version;
                continue;
            }
            return WebViewRuntime{*version, client};
        }
    }
    if (older) return fail(update_text(*older));
    return fail(
        fmt::format("the Microsoft Edge WebView2 Runtime is not installed; {}", get_runtime));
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
