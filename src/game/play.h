#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/app_handle.h"
#include "core/config.h"
#include "core/result.h"
#include "game/watch.h"

namespace fh {

struct PlayRequest {
    std::string host;
    std::uint16_t port = 0;
    std::optional<std::string> game_folder;  // the player's chosen folder
    std::optional<std::string> options;      // the launch options setting
};

// Asks the site for a one-time game ticket and hands it to the game starter; on the
// starter's "ok" the game watch starts, with `crashes_pending` as its crash scan. Fails with
// "sign_in", "not_installed" or a text for the player. Blocks until the starter has exited.
Result<void> play(AppHandle& app, const Config& config, const PlayRequest& request,
                  CrashScan crashes_pending);

}  // namespace fh
