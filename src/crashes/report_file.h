#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

// Reading the JSON files of the crashes folder, where every key is optional and a value of
// another type counts as missing.
namespace fh::crashes {

// Reports are a few hundred bytes; a larger file than this is none a client wrote and counts
// as one that does not parse.
inline constexpr std::size_t report_max_bytes = 1 << 20;
// Session files are as small, but a broken one is deleted, so the cap lies far above any a
// client writes: a real session file is never lost to it.
inline constexpr std::size_t session_max_bytes = 4 << 20;

// The file's JSON object, or nothing when it cannot be read (a link or no regular file), is
// larger than `report_max_bytes`, does not parse or is no object.
std::optional<nlohmann::json> read_object(const std::filesystem::path& file);

std::optional<std::string> text_field(const nlohmann::json& object, std::string_view key);
// A non-negative integer no larger than `max`.
std::optional<std::uint64_t> count_field(const nlohmann::json& object, std::string_view key,
                                         std::uint64_t max = UINT64_MAX);
// A file name the report gives under `key`, only when it is a plain name (see names.h).
std::optional<std::string> attachment_field(const nlohmann::json& object, std::string_view key);

// Whether a name of the folder is a regular file, the name itself not followed as a link.
bool is_regular_entry(const std::filesystem::path& file);

// Deletes a report's log, game crash and game log files (only those that are regular files:
// what else a report names is not its own), then the report itself; its dump stays. Every
// failure is ignored: whatever is left is met again by the next scan.
void delete_report(const std::filesystem::path& folder, std::string_view name,
                   const nlohmann::json& report);

}  // namespace fh::crashes
