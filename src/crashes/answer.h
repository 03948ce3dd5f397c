#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/config.h"
#include "core/result.h"
#include "crashes/records.h"

namespace fh::crashes {

inline constexpr std::size_t uploads_per_answer = 3;

// Clears one record from the crashes folder: a report goes with its text attachments, and
// the record's dump joins the handled-dump list (the dump file itself stays).
void mark_answered(const std::filesystem::path& folder, const CrashRecord& record);

// The user's answer to the pending crashes. Declining answers every record; sending uploads
// the three newest, one request each, then answers the rest unsent. Stops at the first
// failed upload with its text, leaving that record and the later ones pending.
// `game_version` names the installed game's version for the reports; asked only when they are
// sent.
using GameVersion = std::function<std::optional<std::string>()>;
Result<void> answer_crash(const Config& config, bool send_reports, const GameVersion& game_version);

}  // namespace fh::crashes
