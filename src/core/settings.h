#pragma once

#include <optional>
#include <string>

#include "core/result.h"

namespace fh {

// The page's settings text as stored, or nothing when there is none to give.
std::optional<std::string> load_settings();

// Stores the settings text whole and makes autostart match `autostart`.
Result<void> save_settings(const std::string& json, bool autostart);

}  // namespace fh
