#include "steam/game_starter.h"

#include "data/data_folder.h"
#include "data/ets2.h"

// On Windows the starter is a program of this system: it runs as it is, in the launcher's own
// environment, and is given paths as they were joined. Steam plays no part.
namespace fh::platform {

StarterContext starter_context(const std::optional<std::filesystem::path>& game_folder) {
    return {game_folder, {}, {}, data_folder(), std::string(ets2::steam_app_id)};
}

StarterFindings find_starter_facts(const std::filesystem::path& starter,
                                   const StarterContext& context) {
    StarterFindings found;
    found.starter = starter;
    found.windows_program = true;
    found.system_runs_windows = true;
    found.game_folder = context.game_folder;
    found.data_folder = context.data_folder;
    found.steam_app_id = context.steam_app_id;
    return found;
}

Result<StarterLaunch> prepare_game_starter(const std::filesystem::path& starter,
                                           const StarterContext& context) {
    auto plan = resolve_starter_run(find_starter_facts(starter, context));
    if (!plan) return fail(plan.error());
    return plan->launch;
}

// As the pieces were joined: the folder keeps the separators it was found with.
std::string starter_path_text(const StarterLaunch&, const std::filesystem::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

Result<ChildRun> run_starter(const StarterLaunch& launch, const std::vector<std::string>& args,
                             std::string_view input) {
    return run_child(launch.program, args, input);
}

}  // namespace fh::platform
