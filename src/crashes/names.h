#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/client_package.h"

// How the scan reads the names the client package gives its files in the crashes folder.
namespace fh::crashes {

using client_package::json_ending;
using client_package::report_prefix;
using client_package::session_prefix;

// A decimal number written as an optional "+" and then only digits, no larger than `max`.
std::optional<std::uint64_t> read_decimal(std::string_view text, std::uint64_t max);

// The session number of a "session-…json" or "report-…json" name: the text between the
// prefix and the first "-" (or ".json"), read as an unsigned 64-bit number.
std::optional<std::uint64_t> session_number(std::string_view name, std::string_view prefix);

// The "-{pid}-" marker of a session file, from the last "-"-separated piece of its name.
std::optional<std::string> session_marker(std::string_view name);

// "game-crash", "stopped" or "crash" by the dump's name ending; nothing for other names.
std::optional<std::string> dump_kind(std::string_view name);

// A name that can only mean a file directly inside the crashes folder: not empty, not "."
// or "..", and free of path separators, drive colons and NUL. Reports come from outside the
// launcher, so every file name they carry passes this before it is read or deleted.
bool is_plain_name(std::string_view name);

}  // namespace fh::crashes
