/*
 * Gives the computer's name, preferring the COMPUTERNAME variable and asking the system only when
 * it is not set.
 */
#include "platform/computer_name.h"

#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

std::optional<std::string> computer_name() {
    if (auto name = env("COMPUTERNAME")) return name;
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(buffer, &length)) return std::nullopt;
    // On success `length` leaves out the terminating NUL.
    return to_utf8({buffer, length});
}

}  // namespace fh::platform
