#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "steam/game_starter.h"

namespace fh {

// The game starter of the client package: beside the launcher's own executable first, then in
// the client folder; only a regular file counts, and never the running executable itself.
std::optional<std::filesystem::path> find_game_starter();

// What a starter run told: the last line of its output, trimmed; empty output gives "".
std::string starter_verdict(std::string_view output);

// Text for a starter that could not be run, the reason in place of {}.
inline constexpr const char* starter_could_not_run = "The game starter could not run: {}";

// Runs the prepared starter with this command line, hands it the ticket line and judges its
// verdict: success only for exit code 0 with "ok"; "error: " and a message gives the message;
// any other ending "The game could not be started."; a starter that cannot run "The game
// starter could not run: {}". Blocks until the starter has exited.
Result<void> run_game_starter(const platform::StarterLaunch& launch,
                              const std::vector<std::string>& args, std::string_view ticket);

}  // namespace fh
