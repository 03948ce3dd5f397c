#include "shell/gtk/profile.h"

#include "build_config.h"
#include "platform/platform.h"

namespace fh::shell::gtk {

std::optional<WebProfile> web_profile() {
    auto data = platform::local_app_data();
    if (!data) return std::nullopt;
    auto cache = platform::cache_home();
    return WebProfile{*data / build::app_id,
                      cache ? *cache / build::app_id : *data / build::app_id / "cache"};
}

}  // namespace fh::shell::gtk
