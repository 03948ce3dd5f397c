#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/result.h"
#include "updates/download.h"
#include "updates/manifest.h"

namespace fh {

// apply_update's failure where the launcher cannot replace itself (platform/handover.h).
inline constexpr const char* update_through_package_text =
    "A newer Fernhaulers launcher is out. Update Fernhaulers through the package you installed "
    "it from.";

// A version text as numbers for comparison: cut before the first "+" or "-", split at ".",
// each piece a decimal number or else 0.
std::vector<std::uint64_t> version_numbers(std::string_view text);

// Whether the version text `a` is greater than `b`, place by place, missing places being 0.
bool version_greater(std::string_view a, std::string_view b);

// Whether the release names a launcher newer than `own_version`.
bool launcher_update_needed(const Manifest& manifest, std::string_view own_version);

// The installer's file in the user's temporary folder, named after the release version.
std::filesystem::path installer_file(const Manifest& manifest);

// How the launcher hands over to the installer. Tests name another program to start again
// and shorten the wait.
struct Handover {
    std::optional<std::filesystem::path> launcher;  // the running executable when not given
    std::chrono::seconds wait{2};
};

// Downloads and proves the installer, notes what it hands over for, starts the hand-over and
// asks the application to end. Answers true once the hand-over has started. Once a hand-over
// for this release has left the launcher older than the release names, it is not tried again
// (launcher_update_failed_text) until a newer release comes.
Result<bool> replace_launcher(const Config& config, const Manifest& manifest, UpdateRun& run,
                              const Handover& handover = {});

}  // namespace fh
