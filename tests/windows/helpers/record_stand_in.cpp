// Stands in for a program the launcher starts (the installer, the launcher itself, the file
// browser): appends a line to the file named by FH_RECORD with its own path and its command
// line, both as UTF-8, separated by a tab.
#include <windows.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
    return bytes;
}

}  // namespace

int main() {
    wchar_t record[32768];
    if (::GetEnvironmentVariableW(L"FH_RECORD", record, 32768) == 0) return 2;
    wchar_t self[32768];
    DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    std::string line = utf8({self, length}) + "\t" + utf8(::GetCommandLineW()) + "\n";
    HANDLE file = ::CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
