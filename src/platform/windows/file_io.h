#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/windows/handles.h"

namespace fh::platform {

// The path as the file functions take it: a name too long for MAX_PATH gets the
// extended-length form ("\\?\" before the full path), which lifts that limit.
std::wstring win32_path(const std::filesystem::path& path);

// Opens a file for reading that others may read, write and delete meanwhile. Only a file on
// disk counts: a directory, a device or a pipe of that name fails (and never blocks).
Result<FileHandle> open_for_reading(const std::filesystem::path& path);

// Writes all of the bytes, resuming after short writes; fails with the system error text.
Result<void> write_all(HANDLE file, std::string_view bytes);

}  // namespace fh::platform
