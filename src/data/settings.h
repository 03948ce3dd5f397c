#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/result.h"

namespace fh {

// The page's settings are a few hundred bytes; a file far larger is none the page wrote.
inline constexpr std::size_t settings_max_bytes = 1 << 20;

// The page's settings text as stored, or nothing when there is none to give (also when the
// file is larger than `settings_max_bytes`, or not a regular file).
std::optional<std::string> load_settings();

// What `save_settings` fails with for a text larger than `settings_max_bytes` ({} the cap);
// the old file is then kept.
inline constexpr const char* settings_too_large_text =
    "The settings are larger than {} bytes and were not saved.";

// What `save_settings` from the command-line tool fails with when no launcher program is
// beside it ({} its path there) or installed; the settings are saved by then.
inline constexpr const char* launcher_not_found_text =
    "The launcher was not found at {} or where it is installed, so it cannot start with the "
    "session.";

// What `save_settings` with autostart fails with when the launcher's path holds a control
// character: a line break would start a line of its own in the desktop entry, a command run at
// log-in. Nothing of the entry is written; the settings are saved by then.
inline constexpr const char* autostart_control_character_text =
    "The launcher's folder name holds a control character, so it cannot start with the "
    "session.";

// Stores the settings text whole and makes autostart match `autostart`: the launcher starts
// with the session, also when the command-line tool saved them.
Result<void> save_settings(const std::string& json, bool autostart);

}  // namespace fh
