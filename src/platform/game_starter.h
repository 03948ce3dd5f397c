#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "platform/child_process.h"

// How the client package's game starter is run on this system: as it is, or, for a Windows
// program on Linux, inside the game's own Proton prefix.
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

// A prepared run: the program started (the starter, or the tool that runs it), the arguments
// that program takes before the starter's own, what its environment gains, and whether the
// starter names paths in Windows form.
struct StarterLaunch {
    std::filesystem::path program;
    std::vector<std::string> arguments{};
    std::vector<std::pair<std::string, std::string>> environment{};
    bool windows_paths = false;
};

// Decides how the starter runs and readies what it needs (on Linux, the prefix's link to the
// data folder); fails with a text naming what is missing.
Result<StarterLaunch> prepare_game_starter(const std::filesystem::path& starter,
                                           const StarterContext& context);

// A path as the started program names it.
std::string starter_path_text(const StarterLaunch& launch, const std::filesystem::path& path);

// Runs it as run_child does, with the starter's own arguments after the launch's.
Result<ChildRun> run_starter(const StarterLaunch& launch, const std::vector<std::string>& args,
                             std::string_view input);

}  // namespace fh::platform
