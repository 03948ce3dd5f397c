#include "platform/system_proxy.h"

namespace fh::platform {

// Linux programs take their proxy from the environment alone.
std::optional<std::string> system_proxy(const ProxyTarget&) {
    return std::nullopt;
}

bool proxy_login_as_user() {
    return false;
}

}  // namespace fh::platform
