#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace fh {

// What the launcher handed over to an installer for, kept in the data folder until a launcher
// of at least that version runs. A hand-over starts the launcher again whatever the installer
// did, so without it a failing installer would be handed over to again on every start.
struct HandoverNote {
    std::string release_version;
    std::string launcher_version;
    bool operator==(const HandoverNote&) const = default;
};

// apply_update's failure when the release names no launcher newer than the one the last
// hand-over was for, and the launcher running is still older than that.
inline constexpr const char* launcher_update_failed_text =
    "The launcher update could not be installed.";

// The note, or nothing when there is none (or none that can be read).
std::optional<HandoverNote> read_handover_note();

// Writes the note whole; fails with the system's text.
Result<void> write_handover_note(const HandoverNote& note);

// Drops the note.
void clear_handover_note();

// Drops the note once the launcher `own_version` is at least the version it was for.
void settle_handover_note(std::string_view own_version);

// Whether the release may be handed over to although a note is kept: only when it is newer
// than the noted one or names a newer launcher than the noted one.
bool handover_worth_trying(const HandoverNote& noted, const HandoverNote& release);

}  // namespace fh
