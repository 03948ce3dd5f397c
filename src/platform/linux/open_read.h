#pragma once

#include <sys/types.h>

#include <filesystem>

#include "core/result.h"
#include "platform/files.h"

namespace fh::platform {

// A descriptor open for reading, with the file's size.
struct OpenedFile {
    int fd;
    off_t size;
};

// Opens a file for reading the one way every reader of the launcher does: the open cannot
// wait (a FIFO without a writer would hold it for ever), a final symbolic link is refused
// when `links` says so, and the descriptor itself must be a regular file. Fails with the
// system error text, or with `not_regular_text`.
Result<OpenedFile> open_for_reading(const std::filesystem::path& path, Links links);

}  // namespace fh::platform
