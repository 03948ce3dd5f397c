#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace fh::shell::win32 {

// Shows the system's folder dialog (the common item dialog in folder mode) over `owner` and
// waits for it; the chosen folder, or nothing when the player cancels. Window thread only.
std::optional<std::string> pick_folder(HWND owner, const std::string& title);

}  // namespace fh::shell::win32
