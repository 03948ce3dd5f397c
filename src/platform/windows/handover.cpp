#include "platform/handover.h"

#include <fmt/format.h>
#include <windows.h>

#include "platform/windows/child_start.h"
#include "platform/windows/error_text.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

// A path between double quotes for cmd. Inside quotes cmd takes spaces, &, ^, ( and ) as
// they are, but still expands %NAME%; a variable name never spans a quote, so each % is
// written as "%" (closing the quotes, the %, reopening them).
std::string cmd_quoted(const std::filesystem::path& path) {
    std::string quoted = "\"";
    for (char c : to_utf8(path.native())) {
        if (c == '%') {
            quoted += "\"%\"";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::wstring cmd_program() {
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"cmd.exe";
    return std::wstring(folder, length) + L"\\cmd.exe";
}

}  // namespace

std::string handover_command(const std::filesystem::path& installer,
                             const std::filesystem::path& launcher, std::chrono::seconds wait) {
    return fmt::format("timeout /t {} /nobreak >nul & {} /S & start \"\" {}", wait.count(),
                       cmd_quoted(installer), cmd_quoted(launcher));
}

Result<void> start_handover(const std::string& command) {
    // cmd from the system folder, never one lying in the working directory.
    auto program = cmd_program();
    STARTUPINFOW startup{};
    auto started = create_process(program.c_str(), L"cmd.exe /C \"" + to_utf16(command) + L"\"",
                                  CREATE_NO_WINDOW, startup);
    if (!started) return fail(started.error());
    return {};
}

}  // namespace fh::platform
