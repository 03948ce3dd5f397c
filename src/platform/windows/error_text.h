#pragma once

#include <string>

namespace fh::platform {

// The system's message for a Win32 error code (FormatMessageW, system table) without its
// trailing line break and spaces; "Unknown error" when the system has none.
std::string system_message(unsigned long code);

// The system error text of the calling thread's last error.
std::string last_error_text();

}  // namespace fh::platform
