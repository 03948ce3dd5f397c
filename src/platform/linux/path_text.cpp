#include "platform/path_text.h"

#include "core/text.h"

namespace fh::platform {

std::string path_text(const std::filesystem::path& path) {
    return utf8_lossy(path.native());
}

}  // namespace fh::platform
