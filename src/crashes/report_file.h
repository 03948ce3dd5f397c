#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/files.h"

// Reading the JSON files of the crashes folder, where every key is optional and a value of
// another type counts as missing.
namespace fh::crashes {

// The file's JSON object, or nothing when it cannot be read (a link or no regular file),
// does not parse or is no object.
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

// A file's last-write time in Unix seconds (0 for times before 1970), or nothing.
std::optional<std::uint64_t> last_write_seconds(const std::filesystem::path& file);

}  // namespace fh::crashes
