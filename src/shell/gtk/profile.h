#pragma once

#include <filesystem>
#include <optional>

namespace fh::shell::gtk {

// Where the web view keeps its profile (local storage, caches): folders named after the
// application identifier beside the launcher's data folder, never inside it.
struct WebProfile {
    std::filesystem::path data;
    std::filesystem::path cache;
};

// Nothing when the environment names no home for it.
std::optional<WebProfile> web_profile();

}  // namespace fh::shell::gtk
