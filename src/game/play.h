#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/app_handle.h"
#include "core/config.h"
#include "core/result.h"

namespace fh {

struct PlayRequest {
    std::string host;
    std::uint16_t port = 0;
    std::optional<std::string> game_folder;  // the player's chosen folder
    std::optional<std::string> options;      // the launch options setting
};

// Asks the site for a one-time game ticket and hands it to the game starter; on the
// starter's "ok" the game watch starts. Fails with "sign_in", "not_installed" or a text for
// the player. Blocks until the starter has exited.
Result<void> play(AppHandle& app, const Config& config, const PlayRequest& request);

// What the site's ticket answer gives the starter.
struct GameTicket {
    std::string ticket;
    std::string name;
    std::string handle;
};

// The ticket answer read leniently: nothing without a `ticket` string; a `name` that is
// missing or not a string is "Driver", a `handle` of that kind is empty.
std::optional<GameTicket> read_game_ticket(const nlohmann::json& answer);

// The starter's command line for a play, after the starter's own path.
std::vector<std::string> starter_arguments(const PlayRequest& request, const GameTicket& ticket,
                                           const std::optional<std::filesystem::path>& game);

}  // namespace fh
