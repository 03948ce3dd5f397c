#pragma once

#include <string>

#include "core/config.h"

namespace fh::shell {

struct Options {
    // Wait for a WebDriver session to take the window (development builds only).
    bool automation = false;
};

// Opens the main window with the embedded page and runs the event loop until the application
// ends, then ends the process with its exit code: tasks and threads still running end with
// it. Returns only when start-up failed, with the reason.
std::string run(const Config& config, const Options& options);

// Tells the player that the launcher could not start, and why: on the error output, and
// where the system's custom is to show it otherwise, there too.
void report_start_failure(const std::string& reason);

}  // namespace fh::shell
