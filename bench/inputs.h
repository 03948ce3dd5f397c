#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"

namespace fh::bench {

struct PackageFile {
    std::string path{};  // relative to the client folder
    std::uint64_t size = 0;
    std::string sha256{};
};

// Writes `size` pseudo-random bytes (incompressible, so TLS and disks see real work) and
// answers their digest.
Result<std::string> write_random_file(const std::filesystem::path& path, std::uint64_t size,
                                      std::uint64_t seed);

// A package of `count` files of mixed sizes, `total` bytes in all, under `folder`.
Result<std::vector<PackageFile>> write_package(const std::filesystem::path& folder,
                                               std::size_t count, std::uint64_t total);

// The list the updates side reads: one "SIZE SHA256 PATH" line per file.
Result<void> write_list(const std::filesystem::path& list, const std::vector<PackageFile>& files);
Result<std::vector<PackageFile>> read_list(const std::filesystem::path& list);

}  // namespace fh::bench
