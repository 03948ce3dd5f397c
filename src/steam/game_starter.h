#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "platform/child_process.h"
#include "steam/starter_plan.h"

// How the client package's game starter is run on this system: what is found for it here,
// the run resolved from that, readied and started.
namespace fh::platform {

// What the launcher knows about the game when it runs the starter.
struct StarterContext {
    std::optional<std::filesystem::path> game_folder;   // as resolved, when found
    std::optional<std::filesystem::path> steam_folder;  // Steam's own folder, when known
    std::vector<std::filesystem::path> steam_libraries;
    // The launcher's, where the client leaves its evidence; nothing when it cannot be named.
    std::optional<std::filesystem::path> data_folder;
    std::string steam_app_id;  // the game's, naming its Proton prefix
};

// The context of a run of the game in this folder, with as much of Steam as this system's
// runs use: on Linux Steam's folder and libraries, where its Protons are.
StarterContext starter_context(const std::optional<std::filesystem::path>& game_folder);

// What this system has for a run of the starter in that context.
StarterFindings find_starter_facts(const std::filesystem::path& starter,
                                   const StarterContext& context);

// Finds, resolves and readies the run (on Linux, the prefix's link to the data folder); fails
// with a text naming what is missing.
Result<StarterLaunch> prepare_game_starter(const std::filesystem::path& starter,
                                           const StarterContext& context);

// A path as the started program names it.
std::string starter_path_text(const StarterLaunch& launch, const std::filesystem::path& path);

// Runs it as run_child does, with the starter's own arguments after the launch's.
Result<ChildRun> run_starter(const StarterLaunch& launch, const std::vector<std::string>& args,
                             std::string_view input);

}  // namespace fh::platform
