#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "shell/win32/webview2_com.h"

namespace fh::shell::win32 {

// The runtime's kind, as its environment entry takes it: an installed (Evergreen) runtime or
// a fixed-version one in a folder of its own.
inline constexpr int runtime_installed = 0;
inline constexpr int runtime_fixed_version = 1;

// A Microsoft Edge WebView2 Runtime: its version (empty when unknown), the library that
// creates its environments, and its kind.
struct WebViewRuntime {
    std::wstring version;
    std::filesystem::path client;
    int kind = runtime_installed;
};

// The environment variable through which development builds take a stand-in for the
// runtime's library (the test double); release builds never read it.
inline constexpr const wchar_t* runtime_override_variable = L"FERNHAULERS_WEBVIEW2_CLIENT";
// The runtime's own overrides, as its loader documents them, each an environment variable or
// a value under the policy key below (per machine, then per user) named after the program's
// file name or "*": the folder of a fixed-version runtime, used instead of the installed ones,
// and the channel preference, whose "1" searches the channels from the least stable.
inline constexpr const wchar_t* runtime_folder_variable = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
inline constexpr const wchar_t* channel_preference_variable =
    L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE";
inline constexpr const wchar_t* runtime_policy_key =
    L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";
// The oldest runtime the release of the interfaces the host declares works with.
inline constexpr const wchar_t* minimum_runtime_version = L"86.0.616.0";

// What the search reads of the machine, so that its rules can be tried on a made-up one.
struct RuntimeFacts {
    // A string value of a key under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
    std::function<std::optional<std::wstring>(HKEY root, const std::wstring& key,
                                              const wchar_t* name)>
        registry;
    std::function<std::optional<std::wstring>(const wchar_t* name)> environment;
    std::function<bool(const std::filesystem::path&)> is_file;
    // An executable's file version as "a.b.c.d", when it has one.
    std::function<std::optional<std::wstring>(const std::filesystem::path&)> file_version;
    // Where a relative override folder is taken from: the launcher's own folder.
    std::filesystem::path program_folder;
    // The launcher's file name, which names its values under the policy key.
    std::wstring program_name;
};

// This machine's registry, environment and files.
RuntimeFacts system_runtime_facts();

// Finds the runtime as the runtime's own loader does: the override folder when it is set,
// else the installed channels in their documented order (the WebView2 Runtime, then Microsoft
// Edge Beta, Dev and Canary, or the reverse by the channel preference), each per machine and
// then per user, each in the folder its client state names or else the one its version names;
// a runtime older than the minimum is passed over. Fails with the reason shown to the player.
Result<WebViewRuntime> find_runtime(const RuntimeFacts& facts, bool development);

// Loads the runtime's library and finds its environment entry; the library stays loaded for
// the rest of the process. Fails with the reason shown to the player.
Result<webview2::CreateEnvironmentEntry> load_runtime(const WebViewRuntime& runtime);

}  // namespace fh::shell::win32
