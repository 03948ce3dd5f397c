#include "platform/windows/child_start.h"

#include <string>

#include "platform/platform.h"
#include "platform/windows/error_text.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

// Written only at start-up, before any other thread runs.
std::vector<std::wstring>& own_variables() {
    static std::vector<std::wstring> names;
    return names;
}

bool is_own(std::wstring_view entry) {
    for (const auto& name : own_variables()) {
        if (entry.size() > name.size() && entry[name.size()] == L'=' &&
            ::CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(),
                                   static_cast<int>(name.size()), TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// The block CreateProcessW takes: NUL-terminated entries, then one more NUL. It stays in the
// order the system keeps it (sorted by name); removing entries keeps that order.
std::wstring child_environment() {
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    if (strings != nullptr) {
        for (const wchar_t* entry = strings; *entry != L'\0';) {
            std::wstring_view text(entry);
            if (!is_own(text)) {
                block.append(text);
                block.push_back(L'\0');
            }
            entry += text.size() + 1;
        }
        ::FreeEnvironmentStringsW(strings);
    }
    if (block.empty()) block.push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

}  // namespace

std::filesystem::path windows_program(std::wstring_view name) {
    // The system's Windows folder, also where each user of a terminal server has one.
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::filesystem::path(L"C:\\Windows") / name;
    return std::filesystem::path(std::wstring(folder, length)) / name;
}

std::filesystem::path system_program(std::wstring_view name) {
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::filesystem::path(L"C:\\Windows\\System32") / name;
    return std::filesystem::path(std::wstring(folder, length)) / name;
}

void set_own_environment(const char* name, const char* value) {
    if (env(name)) return;
    auto wide_name = to_utf16(name);
    if (::SetEnvironmentVariableW(wide_name.c_str(), to_utf16(value).c_str()))
        own_variables().push_back(std::move(wide_name));
}

std::wstring quoted_argument(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring quoted = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            // They come before the closing quote: each must stand for itself.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(argument[i]);
    }
    quoted.push_back(L'"');
    return quoted;
}

std::wstring command_line(const std::filesystem::path& program,
                          const std::vector<std::string>& args) {
    std::wstring line = L"\"" + program.native() + L"\"";
    for (const auto& arg : args) {
        line.push_back(L' ');
        line += quoted_argument(to_utf16(arg));
    }
    return line;
}

Result<Started> create_process(const wchar_t* application, std::wstring command_line, DWORD flags,
                               STARTUPINFOW startup, std::vector<HANDLE> inherited) {
    STARTUPINFOEXW extended{};
    extended.StartupInfo = startup;
    extended.StartupInfo.cb = sizeof extended;
    std::vector<unsigned char> attributes;
    if (!inherited.empty()) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size) ||
            !::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         inherited.data(), inherited.size() * sizeof(HANDLE),
                                         nullptr, nullptr))
            return fail(last_error_text());
        extended.lpAttributeList = list;
    }
    auto environment = child_environment();
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line: it gets this copy of its own.
    BOOL created = ::CreateProcessW(
        application, command_line.data(), nullptr, nullptr, inherited.empty() ? FALSE : TRUE,
        flags | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, environment.data(),
        nullptr, &extended.StartupInfo, &info);
    DWORD error = ::GetLastError();
    if (extended.lpAttributeList != nullptr)
        ::DeleteProcThreadAttributeList(extended.lpAttributeList);
    if (!created) return fail(system_error_text(static_cast<int>(error)));
    return Started{Handle(info.hProcess), Handle(info.hThread)};
}

}  // namespace fh::platform
