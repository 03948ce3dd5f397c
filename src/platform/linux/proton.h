#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

// The compatibility tools Steam for Linux runs Windows games with, and the one it picks.
namespace fh::platform {

struct CompatTool {
    std::string name;              // Steam's own name for it: "proton_9", "GE-Proton9-20"
    std::filesystem::path folder;  // holds its "proton" script
};

// The tool Steam runs the app with: the one config/config.vdf maps the app to in
// CompatToolMapping, else the one mapped to "0" (the default for every Windows game), else
// the newest numbered Proton installed; nothing when no Proton is installed at all. Fails,
// naming the tool, when a mapping names one that is not installed, and naming the file when
// config.vdf is there but cannot be read.
Result<std::optional<CompatTool>> steam_compat_tool(
    const std::optional<std::filesystem::path>& steam,
    const std::vector<std::filesystem::path>& libraries, std::string_view app_id);

}  // namespace fh::platform
