#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace fh::site {

class Site;

// The feed document in "en" or "tr", its events dated in the weeks after `now`.
nlohmann::json feed_document(const std::string& site_url, const std::string& language,
                             std::chrono::system_clock::time_point now);

// GET /api/v1/launcher/feed?lang=en|tr
void add_feed_routes(Site& site);

}  // namespace fh::site
