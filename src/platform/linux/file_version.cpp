#include "platform/file_version.h"

#include "platform/pe_version.h"

namespace fh::platform {

// Linux has no version-information functions of its own: read the resource directly.
std::optional<FileVersion> file_version(const std::filesystem::path& executable) {
    return read_pe_file_version(executable);
}

}  // namespace fh::platform
