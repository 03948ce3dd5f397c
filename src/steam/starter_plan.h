#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "steam/proton.h"

// What the client package's game starter is run with, decided from what was found alone, the
// same on every system: as it is, or, for a Windows program where the system runs none itself,
// inside the game's own Proton prefix.
namespace fh::platform {

// A prepared run: the program started (the starter, or the tool that runs it), the arguments
// that program takes before the starter's own, what its environment gains, and whether the
// starter names paths in Windows form.
struct StarterLaunch {
    std::filesystem::path program;
    std::vector<std::string> arguments{};
    std::vector<std::pair<std::string, std::string>> environment{};
    bool windows_paths = false;
};

// The Proton prefix Steam keeps for a game in its library: {library}/steamapps/compatdata/{app}.
struct GamePrefix {
    std::filesystem::path library;
    std::filesystem::path compat_data;
    std::filesystem::path prefix;  // its "pfx", Wine's prefix itself
    std::filesystem::path users;   // the prefix's drive_c/users
};

// The prefix of a game folder that Steam installed ({library}/steamapps/common/{dir}); nothing
// for a folder outside a Steam library.
std::optional<GamePrefix> game_prefix(const std::filesystem::path& game_folder,
                                      std::string_view app_id);

// Everything a starter run depends on, as it was found.
struct StarterFindings {
    std::filesystem::path starter;
    bool windows_program = false;      // the starter is a Windows program
    bool system_runs_windows = false;  // this system runs Windows programs itself
    std::optional<std::filesystem::path> game_folder;
    std::optional<std::filesystem::path> steam_folder;
    std::optional<std::filesystem::path> data_folder;
    std::string steam_app_id;
    bool prefix_made = false;  // the game's prefix has its users folder
    std::vector<InstalledTool> tools;
    // The tools config.vdf maps, in the order they count, or why it could not be read.
    Result<std::vector<std::string>> mappings = std::vector<std::string>{};
    std::optional<std::filesystem::path> wine;  // on the search path
    std::optional<std::string> wine_user;       // the user Wine runs programs as
};

// A link the run needs first: the prefix's folder where the client writes its evidence, made
// a link to the launcher's data folder.
struct DataFolderLink {
    std::filesystem::path link;
    std::filesystem::path data_folder;
};

struct StarterPlan {
    StarterLaunch launch;
    std::optional<DataFolderLink> data_link;
};

// The run the findings call for; fails with a text naming what is missing.
Result<StarterPlan> resolve_starter_run(const StarterFindings& found);

}  // namespace fh::platform
