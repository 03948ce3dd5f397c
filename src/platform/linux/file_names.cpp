#include "platform/file_names.h"

namespace fh::platform {

// Names are bytes here: letter case counts and nothing is reserved but "/" and NUL, which the
// release's path rule already keeps out.
std::optional<std::string> file_name_key(std::string_view name) {
    return std::string(name);
}

}  // namespace fh::platform
