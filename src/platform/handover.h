#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "core/result.h"

// The hand-over from the running launcher to its installer.
namespace fh::platform {

// Whether a release naming a newer launcher may replace this one through its installer.
// Where a package manager installed the launcher, the player updates it through that instead.
bool can_replace_itself();

// The shell command that waits `wait`, runs the installer silently ("/S") and then starts
// the launcher again; both paths are quoted so the shell takes them as they are.
std::string handover_command(const std::filesystem::path& installer,
                             const std::filesystem::path& launcher, std::chrono::seconds wait);

// Starts the command in a hidden shell of its own that outlives the launcher; nobody waits
// for it. Fails with the system's description.
Result<void> start_handover(const std::string& command);

}  // namespace fh::platform
