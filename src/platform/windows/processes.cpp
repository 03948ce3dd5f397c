#include "platform/processes.h"

#include <windows.h>
// After windows.h, whose types it uses:
#include <tlhelp32.h>

#include "core/text.h"
#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

// A fixed-size name field: the text up to its first NUL.
template <std::size_t size>
std::string field_text(const wchar_t (&field)[size]) {
    std::wstring_view text(field, size);
    return to_utf8(text.substr(0, text.find(L'\0')));
}

}  // namespace

bool process_alive(std::uint32_t pid) {
    if (pid == 0) return false;
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
    const bool can_wait = static_cast<bool>(process);
    if (!process) process.reset(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return false;
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.get(), &code) || code != STILL_ACTIVE) return false;
    // A process that ended with the code 259 looks running by its code alone.
    return !can_wait || ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

std::optional<std::uint32_t> find_process(std::string_view name) {
    Snapshot snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::nullopt;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        if (equal_ignoring_ascii_case(field_text(entry.szExeFile), name))
            return static_cast<std::uint32_t>(entry.th32ProcessID);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> process_modules(std::uint32_t pid) {
    Snapshot snapshot;
    // The system asks for another try while the process is still loading modules.
    for (int attempt = 0; attempt < 5 && !snapshot; ++attempt) {
        snapshot =
            Snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid));
        if (!snapshot && ::GetLastError() != ERROR_BAD_LENGTH) break;
    }
    if (!snapshot) return std::nullopt;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    if (!::Module32FirstW(snapshot.get(), &entry)) return std::nullopt;
    std::vector<std::string> modules;
    do {
        modules.push_back(field_text(entry.szModule));
    } while (::Module32NextW(snapshot.get(), &entry));
    return modules;
}

}  // namespace fh::platform
