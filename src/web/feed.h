#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/result.h"

namespace fh::web {

// "tr" for exactly "tr"; "en" for everything else.
std::string feed_language(std::string_view lang);

// The service's feed document in that language, passed on as it arrived.
Result<nlohmann::ordered_json> feed(const Config& config, std::string_view lang);

}  // namespace fh::web
