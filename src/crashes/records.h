#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fh::crashes {

// One pending piece of crash evidence: a report, or a dump that no report claims.
struct CrashRecord {
    std::string name;  // file name of the report, or of the dump
    std::string kind;
    std::optional<std::string> client_version;
    std::optional<std::string> dump;
    std::optional<std::string> log;
    std::optional<std::string> game_crash;
    std::optional<std::string> game_log;
    std::optional<std::uint32_t> exit_code;
    std::uint64_t happened_at = 0;  // Unix seconds
};

// The data folder's logs/crashes, or nothing when the data folder cannot be named.
std::optional<std::filesystem::path> crashes_folder();

}  // namespace fh::crashes
