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

}  // namespace

// The installer belongs to the launcher on Windows: it may always replace it.
bool can_replace_itself() {
    return true;
}

std::string handover_command(const std::filesystem::path& installer,
                             const std::filesystem::path& launcher, std::chrono::seconds wait) {
    // timeout by its full path: by name alone cmd would look in its current folder first.
    return fmt::format("{} /t {} /nobreak >nul & {} /S & start \"\" {}",
                       cmd_quoted(system_program(L"timeout.exe")), wait.count(),
                       cmd_quoted(installer), cmd_quoted(launcher));
}

Result<void> start_handover(const std::string& command) {
    // cmd from the system folder, never one lying in the working directory.
    auto program = system_program(L"cmd.exe");
    STARTUPINFOW startup{};
    // /D: the user's AutoRun commands are for a prompt, not for the hand-over.
    auto started = create_process(program.c_str(), L"cmd.exe /D /C \"" + to_utf16(command) + L"\"",
                                  CREATE_NO_WINDOW, startup);
    if (!started) return fail(started.error());
    return {};
}

}  // namespace fh::platform
