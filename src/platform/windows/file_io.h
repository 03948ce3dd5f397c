#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/files.h"
#include "platform/windows/handles.h"

namespace fh::platform {

// The path as the file functions take it: a name too long for MAX_PATH gets the
// extended-length form ("\\?\" before the full path), which lifts that limit.
std::wstring win32_path(const std::filesystem::path& path);

// A file open for reading, with its size when it was opened.
struct OpenedFile {
    FileHandle file;
    std::uint64_t size;
};

// Opens a file for reading the one way every reader of the launcher does: others may read,
// write and delete it meanwhile, a final link (reparse point) is refused when `links` says
// so, and only a file on disk counts: a folder, a device (CON, NUL) or a pipe fails with
// `not_regular_text`, and opening never waits. Fails otherwise with the system error text.
Result<OpenedFile> open_for_reading(const std::filesystem::path& path, Links links);

// Runs `rename`, a rename that replaces a file, again while it fails with a sharing violation
// or access denied, for about two seconds: a virus scanner or the search indexer holds a new
// file for a moment. Gives ERROR_SUCCESS, or the error of the last attempt.
DWORD rename_patiently(const std::function<BOOL()>& rename);

// Writes all of the bytes, resuming after short writes; fails with the system error text.
Result<void> write_all(HANDLE file, std::string_view bytes);

}  // namespace fh::platform
