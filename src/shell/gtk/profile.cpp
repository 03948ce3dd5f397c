#include "shell/gtk/profile.h"

#include "build_config.h"
#include "core/text.h"
#include "platform/platform.h"

namespace fh::shell::gtk {

namespace {

std::optional<std::filesystem::path> cache_home() {
    if (auto xdg = platform::env("XDG_CACHE_HOME");
        xdg && !xdg->empty() && xdg->front() == '/' && is_valid_utf8(*xdg)) {
        return *xdg;
    }
    if (auto home = platform::env("HOME"); home && !home->empty() && is_valid_utf8(*home)) {
        return std::filesystem::path(*home) / ".cache";
    }
    return std::nullopt;
}

}  // namespace

std::optional<WebProfile> web_profile() {
    auto data = platform::local_app_data();
    if (!data) return std::nullopt;
    auto cache = cache_home();
    return WebProfile{*data / build::app_id,
                      cache ? *cache / build::app_id : *data / build::app_id / "cache"};
}

}  // namespace fh::shell::gtk
