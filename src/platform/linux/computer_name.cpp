#include "platform/computer_name.h"

#include <unistd.h>

#include <climits>

#include "platform/platform.h"

namespace fh::platform {

std::optional<std::string> computer_name() {
    if (auto name = env("COMPUTERNAME")) return name;
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return std::nullopt;
    return std::string(host);
}

}  // namespace fh::platform
