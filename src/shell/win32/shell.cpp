#include "shell/shell.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "build_config.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "platform/windows/utf16.h"
#include "shell/bridge.h"
#include "shell/shell_app.h"
#include "shell/site_policy.h"
#include "shell/win32/host.h"
#include "shell/win32/runtime.h"
#include "shell/win32/start_note.h"
#include "shell/win32/window.h"

namespace fh::shell {

namespace {

// The web view's profile beside the data folder, as on Linux, so that local storage lasts;
// with no local app data folder, in the temporary folder.
std::wstring user_data_folder() {
    auto base = platform::local_app_data();
    auto folder = (base ? *base : platform::temp_folder()) / platform::to_utf16(build::app_id);
    return folder.native();
}

// Whether anything reads the error output: a GUI program started from the desktop has none,
// while a script or a test that captures it has a pipe or a file there.
bool error_output_read() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return false;
    return GetFileType(error) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::string run(const Config& config, const Options& options) {
    if constexpr (build::development) win32::follow_start_note();
    auto runtime = win32::find_runtime(win32::system_runtime_facts(), config.development);
    if (!runtime) return runtime.error();
    auto entry = win32::load_runtime(*runtime);
    if (!entry) return entry.error();
    // The web view's objects live in a single-threaded apartment on the window thread.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return "the window thread's COM apartment could not be made";
    }

    static win32::MainWindow window;
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"APPICON");
    std::string failure = window.create(platform::to_utf16(config.product_name), icon);
    if (!failure.empty()) return "the window could not be made: " + failure;
    static win32::Host host(
        window, win32::HostOptions{config.development, options.automation, user_data_folder(),
                                   host_content_policy(config.site_url)});
    static ShellApp app(host, config);
    static Runtime pool;
    static Bridge bridge(host, Context{app, config, pool});
    window.on_destroyed([] { PostQuitMessage(0); });
    static std::string late_failure;
    failure = host.start(*entry, bridge, [](std::string reason) {
        late_failure = std::move(reason);
        if (window.hwnd()) DestroyWindow(window.hwnd());
    });
    if (!failure.empty()) return failure;
    window.show();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (!late_failure.empty()) return late_failure;
    std::fflush(nullptr);
    std::_Exit(app.exit_code());
}

void report_start_failure(const std::string& reason) {
    std::string text = "the launcher could not start: " + reason;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // A script or test that captures the output must never be held by a box.
    if (!error_output_read()) {
        MessageBoxW(nullptr, platform::to_utf16(text).c_str(), L"Fernhaulers",
                    MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
}

}  // namespace fh::shell
