#include "game/starter.h"

#include <fmt/format.h>

#include "core/text.h"
#include "data/client_package.h"
#include "data/data_folder.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace fh {

namespace {

using client_package::starter_error_prefix;

bool regular_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::optional<std::filesystem::path> find_game_starter() {
    auto executable = platform::executable_path();
    if (!executable) return std::nullopt;
    auto beside = executable->parent_path() / client_package::starter;
    // Never the launcher itself, whatever it is called: running it would open a second
    // launcher, not the game.
    if (regular_file(beside) && !same_file(beside, *executable)) return beside;
    auto data = data_folder();
    if (!data) return std::nullopt;
    auto installed = *data / client_package::client_folder / client_package::starter;
    if (regular_file(installed)) return installed;
    return std::nullopt;
}

std::string starter_verdict(std::string_view output) {
    std::string text = utf8_lossy(output);
    std::string_view lines = text;
    if (lines.ends_with('\n')) lines.remove_suffix(1);
    if (lines.empty()) return {};
    auto start = lines.rfind('\n');
    auto last = start == std::string_view::npos ? lines : lines.substr(start + 1);
    return std::string(trim_white_space(last));
}

Result<void> run_game_starter(const platform::StarterLaunch& launch,
                              const std::vector<std::string>& args, std::string_view ticket) {
    auto run = platform::run_starter(launch, args, fmt::format("{}\n", ticket));
    if (!run) return fail(fmt::format(starter_could_not_run, run.error()));
    auto verdict = starter_verdict(run->output);
    if (run->exit_code == 0 && verdict == client_package::starter_ok) return {};
    if (verdict.starts_with(starter_error_prefix))
        return fail(verdict.substr(starter_error_prefix.size()));
    // A last line of just "error: " has lost its space to the trimming; its message is empty.
    if (verdict == trim_white_space(starter_error_prefix)) return fail("");
    return fail("The game could not be started.");
}

}  // namespace fh
