#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace fh::platform {

// The file version of an executable's fixed version information, as its two 32-bit halves.
struct FileVersion {
    std::uint32_t most;
    std::uint32_t least;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// The executable's file version (not its product version), or nothing when it carries no
// readable version resource.
std::optional<FileVersion> file_version(const std::filesystem::path& executable);

}  // namespace fh::platform
