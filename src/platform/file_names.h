#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fh::platform {

// How this system's file system tells the names in one folder apart: two names with the same
// key are one file. Nothing when the system cannot keep a file by that name (on Windows a
// device name such as NUL or COM1, or a character it refuses).
std::optional<std::string> file_name_key(std::string_view name);

}  // namespace fh::platform
