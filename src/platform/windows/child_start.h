#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "platform/windows/handles.h"

// What every program the launcher starts goes through.
namespace fh::platform {

// One argument quoted by the C runtime's rules (backslashes count only before a quote), so
// that the started program's argument parser gives it back unchanged.
std::wstring quoted_argument(std::wstring_view argument);

// The program between quotes (a file name cannot hold one), then each argument quoted.
std::wstring command_line(const std::filesystem::path& program,
                          const std::vector<std::string>& args);

// A program of Windows itself by its full path, in the Windows folder or its system folder: a
// name alone would be looked for in the launcher's folder and the current folder first.
std::filesystem::path windows_program(std::wstring_view name);
std::filesystem::path system_program(std::wstring_view name);

struct Started {
    Handle process;
    Handle thread;
};

// CreateProcessW with the launcher's environment minus the variables set_own_environment
// added. `application` null means the first word of the command line is searched for on the
// system's search path. The child inherits exactly the `inherited` handles (its standard
// handles, named in `startup`), never another thread's. Fails with the system error text.
Result<Started> create_process(const wchar_t* application, std::wstring command_line, DWORD flags,
                               STARTUPINFOW startup, std::vector<HANDLE> inherited = {});

}  // namespace fh::platform
