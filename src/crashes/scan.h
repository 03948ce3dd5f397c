#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "crashes/records.h"

namespace fh::crashes {

// Every pending crash record, newest first; empty without a crashes folder. While the game
// is closed it first writes reports for sessions that ended without one, and it deletes
// reports older than seven days.
std::vector<CrashRecord> scan_crashes();
// The same, for a caller that has just looked whether the game runs.
std::vector<CrashRecord> scan_crashes(bool game_running);

// {kind, at, exitCode, waiting} for the newest record, or null while the game runs or when
// nothing is pending.
nlohmann::ordered_json pending_crash();

}  // namespace fh::crashes
