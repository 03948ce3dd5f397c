#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace fh {

// A path named by UTF-8 text, and a path's name as UTF-8 text (malformed parts replaced), the
// same on every system: on Windows the standard library would take a narrow string in the
// system's code page.
std::filesystem::path utf8_path(std::string_view text);
std::string path_utf8(const std::filesystem::path& path);

// A whole file's bytes; fails with the system error text.
Result<std::string> read_file(const std::filesystem::path& path);

// A whole file as UTF-8 text; nothing when it is missing, unreadable or not valid UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Who may read a file written: anyone the user's umask lets, or only its owner (keys).
enum class FileAccess { usual, owner_only };

// Replaces a file as a whole: the bytes go to a temporary file beside it, reach the disk,
// and are then renamed over the target, so a crash leaves the old file or the new one,
// never half of either. Fails with the system error text.
Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                               FileAccess access = FileAccess::usual);

// Appends the bytes in one write to a file opened for appending (created when missing), so
// entries of two processes never interleave. Fails with the system error text.
Result<void> append_file(const std::filesystem::path& path, std::string_view bytes);

// Creates a folder and its missing parents; fails with the system error text.
Result<void> create_folders(const std::filesystem::path& folder);

}  // namespace fh
