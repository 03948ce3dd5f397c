#pragma once

#include <string>

#include "core/result.h"

namespace fh {

// Appends one entry for an error of the page to "launcher-ui.log".
Result<void> log_ui_error(const std::string& message);

// Shows the log folder in the system's file browser.
Result<void> open_logs();

// The message as it is written: cut to 4,000 characters, then the user's profile path and
// name masked (exact match, each also in its "/" form), then each carriage return and line
// feed written as the two characters "\r" and "\n", so that every entry is one line.
std::string ui_log_text(const std::string& message);

}  // namespace fh
