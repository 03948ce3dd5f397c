#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

// The compatibility tools Steam for Linux runs Windows games with, and the one it picks.
namespace fh::platform {

struct CompatTool {
    std::string name;              // Steam's own name for it: "proton_9", "GE-Proton9-20"
    std::filesystem::path folder;  // holds its "proton" script
};

// A tool found installed, with the version of a numbered Proton of Valve's.
struct InstalledTool {
    CompatTool tool;
    std::optional<std::pair<int, int>> version;
};

// The tools installed: Valve's Protons in each library's steamapps/common, then those in the
// Steam folder's compatibilitytools.d.
std::vector<InstalledTool> installed_compat_tools(
    const std::optional<std::filesystem::path>& steam,
    const std::vector<std::filesystem::path>& libraries);

// The tool names config/config.vdf maps in CompatToolMapping, in the order they count: the
// app's own, then the one of "0" (the default for every Windows game); an empty name is no
// mapping. None when Steam has written no config.vdf yet; fails, naming the file, when it is
// there but cannot be read.
Result<std::vector<std::string>> compat_tool_mappings(const std::filesystem::path& steam,
                                                      std::string_view app_id);

// The tool Steam runs the app with: the first mapped one, else the newest numbered Proton
// installed; nothing when no Proton is installed at all. Fails, naming the tool, when a
// mapping names one that is not installed.
Result<std::optional<CompatTool>> choose_compat_tool(const std::vector<InstalledTool>& installed,
                                                     const std::vector<std::string>& mappings);

}  // namespace fh::platform
