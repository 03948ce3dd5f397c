#include "platform/path_text.h"

namespace fh::platform {

// Windows' own form: every separator a backslash, so Steam's forward slashes come out as
// Explorer writes the folder.
std::string path_text(const std::filesystem::path& path) {
    auto preferred = std::filesystem::path(path).make_preferred().u8string();
    return std::string(preferred.begin(), preferred.end());
}

}  // namespace fh::platform
