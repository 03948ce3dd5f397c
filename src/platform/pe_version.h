#pragma once

#include <filesystem>
#include <optional>

#include "platform/file_version.h"

namespace fh::platform {

// Reads the file version from a PE file's version resource (RT_VERSION, its VS_FIXEDFILEINFO)
// without loading the file. Every offset the file names is checked against its size, so a
// damaged or hostile file gives nothing. Platforms without a system reader use this one.
std::optional<FileVersion> read_pe_file_version(const std::filesystem::path& file);

// True when the file is a Windows program or library: a DOS header pointing at a PE
// signature.
bool is_pe_image(const std::filesystem::path& file);

}  // namespace fh::platform
