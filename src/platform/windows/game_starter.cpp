#include "platform/game_starter.h"

// On Windows the starter is a program of this system: it runs as it is, in the launcher's own
// environment, and is given paths as they were joined.
namespace fh::platform {

Result<StarterLaunch> prepare_game_starter(const std::filesystem::path& starter,
                                           const StarterContext&) {
    return StarterLaunch{starter, {}, {}, true};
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
