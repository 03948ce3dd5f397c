#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/files.h"

// Steam's own text files, read whole as bytes: registry.vdf, config.vdf, the library lists, app
// manifests and compatibilitytool.vdf.
namespace fh::platform {

// The largest of them, a config.vdf of a big account, holds a few MiB; a file past this cap is
// none Steam wrote and counts as unreadable.
inline constexpr std::size_t steam_file_max_bytes = 64 << 20;

// The file's bytes as they are (Steam writes bytes that are not UTF-8, a name cut inside a
// letter), a UTF-8 byte-order mark at the start left out. Links are followed: Steam's folders
// are often links themselves.
ReadResult<std::string> read_steam_file(const std::filesystem::path& file);

}  // namespace fh::platform
