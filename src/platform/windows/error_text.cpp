#include "platform/windows/error_text.h"

#include <windows.h>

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

std::string last_error_text() {
    return system_error_text(static_cast<int>(::GetLastError()));
}

}  // namespace fh::platform
