#include "platform/windows/error_text.h"

#include <windows.h>

#include "core/text.h"
#include "platform/platform.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

std::string system_message(unsigned long code) {
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) return "Unknown error";
    return to_utf8(text);
}

std::string file_error_text(int code) {
    switch (static_cast<DWORD>(code)) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return failure_with_detail(disk_full_text, system_error_text(code));
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return failure_with_detail(access_denied_text, system_error_text(code));
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return failure_with_detail(file_in_use_text, system_error_text(code));
        default:
            return system_error_text(code);
    }
}

std::string last_error_text() {
    return system_error_text(static_cast<int>(::GetLastError()));
}

}  // namespace fh::platform
