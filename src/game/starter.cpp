#include "game/starter.h"

#include <fmt/format.h>

#include "core/data_folder.h"
#include "core/text.h"
#include "platform/child_process.h"
#include "platform/platform.h"

namespace fh {

namespace {

constexpr const char* starter_name = "Fernhaulers.exe";
constexpr std::string_view error_prefix = "error: ";

bool regular_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::optional<std::filesystem::path> find_game_starter() {
    auto executable = platform::executable_path();
    if (!executable) return std::nullopt;
    auto beside = executable->parent_path() / starter_name;
    if (regular_file(beside)) return beside;
    auto data = data_folder();
    if (!data) return std::nullopt;
    auto installed = *data / "client" / starter_name;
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
    return std::string(trimmed(last));
}

Result<void> run_game_starter(const std::filesystem::path& starter,
                              const std::vector<std::string>& args, std::string_view ticket) {
    auto run = platform::run_child(starter, args, fmt::format("{}\n", ticket));
    if (!run) return fail(fmt::format("The game starter could not run: {}", run.error()));
    auto verdict = starter_verdict(run->output);
    if (run->exit_code == 0 && verdict == "ok") return {};
    if (verdict.starts_with(error_prefix)) return fail(verdict.substr(error_prefix.size()));
    // A last line of just "error: " has lost its space to the trimming; its message is empty.
    if (verdict == trimmed(error_prefix)) return fail("");
    return fail("The game could not be started.");
}

}  // namespace fh
