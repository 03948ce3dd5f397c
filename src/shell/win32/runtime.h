#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"
#include "shell/win32/webview2_com.h"

namespace fh::shell::win32 {

// An installed Microsoft Edge WebView2 Runtime: its version and the library that creates
// its environments.
struct WebViewRuntime {
    std::wstring version;
    std::filesystem::path client;
};

// The environment variable through which development builds take a stand-in for the
// runtime's library (the test double); release builds never read it.
inline constexpr const wchar_t* runtime_override_variable = L"FERNHAULERS_WEBVIEW2_CLIENT";

// Finds the runtime through its install records, per machine first and then per user, as
// the runtime's own loader does. Fails with the reason shown to the player.
Result<WebViewRuntime> find_runtime(bool development);

// Loads the runtime's library and finds its environment entry; the library stays loaded for
// the rest of the process. Fails with the reason shown to the player.
Result<webview2::CreateEnvironmentEntry> load_runtime(const WebViewRuntime& runtime);

}  // namespace fh::shell::win32
