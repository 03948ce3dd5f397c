#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/app_handle.h"
#include "core/config.h"
#include "core/result.h"

namespace fh::web {

// How long a sign-in waits for the browser: `attempts` times a wait, then one token request.
struct Polling {
    int attempts = 150;
    std::chrono::milliseconds wait{2000};
};

// The device name the connect page shows: the computer's name with everything but A–Z,
// a–z, 0–9 and "-" dropped, at most 40 characters; empty when there is no name or it is
// not valid UTF-8.
std::string device_name(const std::optional<std::string>& computer_name);

// Opens the site's connect page in the browser, waits for the user's approval, stores the
// token, brings the main window forward and answers the account (null when nobody approved
// in time or the site then refused the token).
Result<nlohmann::json> sign_in(AppHandle& app, const Config& config, const Polling& polling = {});

}  // namespace fh::web
