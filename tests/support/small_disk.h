#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace fh::test {

// Mounts a file system of `bytes` (a whole number of pages) on `folder` in a mount namespace
// this test process moves into, so the mount ends with the process and nobody else sees it.
// Call it first in a test, while the process has one thread. Nothing when mounted, else why
// not (it needs root).
std::optional<std::string> mount_small_disk(const std::filesystem::path& folder, std::size_t bytes);

// Writes to a file in `folder` until the disk is full, so that nothing more fits there.
void fill_disk(const std::filesystem::path& folder);

}  // namespace fh::test
