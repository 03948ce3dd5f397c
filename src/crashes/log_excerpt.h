#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace fh::crashes {

inline constexpr std::size_t excerpt_bytes = 1048576;

// The tail of the client's log for a report: at most the last MiB, starting at a whole line
// when the log was longer, as UTF-8 text with the user's profile folder and name masked.
// Nothing when the log cannot be read or the tail is empty. Only the tail is ever read.
std::optional<std::string> log_excerpt(const std::filesystem::path& log);

// Replaces the user's profile folder (longer than 3 bytes) and then the user name (longer
// than 2 bytes), each also in its "/" form, without regard to ASCII letter case.
std::string mask_identity(std::string text);

}  // namespace fh::crashes
