#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>

#include "core/config.h"
#include "core/result.h"

namespace fh {

// A verdict is a few keys; a larger file than this is none the client wrote and counts as
// one that is not JSON.
inline constexpr std::size_t compat_max_bytes = 1 << 20;

// Forwards the client package's compatibility verdict (compat.json) to the web site and
// answers it as `gameVersion`, `supported`, `reason`; null when there is none to forward or
// the game is running. The file is deleted once the site has taken it (2xx or 422) or when
// it is not JSON; otherwise it stays for the next call.
Result<nlohmann::ordered_json> send_compat(const Config& config);

}  // namespace fh
