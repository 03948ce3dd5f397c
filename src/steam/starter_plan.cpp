#include "steam/starter_plan.h"

#include <fmt/format.h>

#include "platform/path_text.h"

// Inside a prefix the client writes its evidence under the prefix user's local application
// data folder; that folder is made a link to the launcher's data folder, so the launcher's
// scans read what the client wrote.
namespace fh::platform {

namespace {

// Proton's prefix has one user of this name, whoever runs Steam.
constexpr const char* proton_user = "steamuser";

}  // namespace

std::optional<GamePrefix> game_prefix(const std::filesystem::path& game_folder,
                                      std::string_view app_id) {
    // A folder named with a trailing "/" or "." pieces is the same folder.
    auto folder = game_folder.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    auto common = folder.parent_path();
    if (common.filename() != "common" || common.parent_path().filename() != "steamapps")
        return std::nullopt;
    auto library = common.parent_path().parent_path();
    auto compat_data = library / "steamapps/compatdata" / app_id;
    auto prefix = compat_data / "pfx";
    return GamePrefix{library, compat_data, prefix, prefix / "drive_c/users"};
}

Result<StarterPlan> resolve_starter_run(const StarterFindings& found) {
    if (found.system_runs_windows) return StarterPlan{{found.starter, {}, {}, true}, {}};
    if (!found.windows_program) return StarterPlan{{found.starter, {}, {}, false}, {}};

    auto prefix =
        found.game_folder ? game_prefix(*found.game_folder, found.steam_app_id) : std::nullopt;
    if (!prefix) {
        return fail(
            "it is a Windows program, and the game was not found in a Steam library whose "
            "Proton prefix it could run in.");
    }
    if (!found.prefix_made) {
        return fail(fmt::format(
            "the game's Proton prefix {} is missing; start the game once from Steam with Proton.",
            path_text(prefix->prefix)));
    }
    if (!found.mappings) return fail(found.mappings.error());
    auto tool = choose_compat_tool(found.tools, *found.mappings);
    if (!tool) return fail(tool.error());

    StarterLaunch launch;
    launch.windows_paths = true;
    std::string user = proton_user;
    if (*tool) {
        launch.program = (*tool)->folder / "proton";
        launch.arguments = {"run", found.starter.string()};
        launch.environment = {
            {"STEAM_COMPAT_DATA_PATH", prefix->compat_data.string()},
            {"STEAM_COMPAT_INSTALL_PATH", found.game_folder->string()},
            {"SteamAppId", found.steam_app_id},
            {"SteamGameId", found.steam_app_id},
        };
        if (found.steam_folder) {
            launch.environment.emplace_back("STEAM_COMPAT_CLIENT_INSTALL_PATH",
                                            found.steam_folder->string());
        }
    } else {
        if (!found.wine) {
            return fail(
                "it is a Windows program, and neither a Proton in Steam nor wine on the search "
                "path was found to run it.");
        }
        if (!found.wine_user) return fail("the user wine runs it as could not be named.");
        user = *found.wine_user;
        launch.program = *found.wine;
        launch.arguments = {found.starter.string()};
        launch.environment = {{"WINEPREFIX", prefix->prefix.string()}};
    }

    if (!found.data_folder) return fail("there is no local app data folder to give it.");
    auto link = prefix->users / user / "AppData/Local" / found.data_folder->filename();
    return StarterPlan{std::move(launch), DataFolderLink{link, *found.data_folder}};
}

}  // namespace fh::platform
