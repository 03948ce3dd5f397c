#include "data/settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "build_config.h"
#include "core/text.h"
#include "data/data_folder.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace fh {

namespace {

constexpr const char* settings_file = "launcher.json";
constexpr const char* command_line_program = "fernhaulers-cli";

bool regular_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The program that starts with the session is the launcher. Saved from its command-line tool,
// which would start with no command and end, that is the launcher beside the tool, else the
// one installed.
Result<std::filesystem::path> autostart_program() {
    auto executable = platform::executable_path();
    if (!executable) return fail(executable.error());
    if (!equal_ignoring_ascii_case(path_utf8(executable->filename()),
                                   platform::program_file_name(command_line_program)))
        return std::move(*executable);
    auto launcher = utf8_path(build::launcher_file);
    auto beside = executable->parent_path() / launcher;
    if (regular_file(beside)) return beside;
    if (auto folder = platform::launcher_install_folder();
        folder && regular_file(*folder / launcher))
        return *folder / launcher;
    return fail(fmt::format(launcher_not_found_text, path_utf8(beside)));
}

}  // namespace

std::optional<std::string> load_settings() {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    auto text = read_text_file(*folder / settings_file, {.max_bytes = settings_max_bytes});
    if (!text) return std::nullopt;
    return std::move(*text);
}

Result<void> save_settings(const std::string& json, bool autostart) {
    // Text the next start could not read back must not replace settings it can.
    if (json.size() > settings_max_bytes)
        return fail(fmt::format(settings_too_large_text, settings_max_bytes));
    auto folder = data_folder();
    if (!folder) return fail(no_data_folder);
    if (auto made = create_folders(*folder); !made) return made;
    if (auto written = write_file_atomic(*folder / settings_file, json); !written) return written;
    if (!autostart) {
        platform::clear_autostart();
        return {};
    }
    auto program = autostart_program();
    if (!program) return fail(program.error());
    auto text = path_utf8(*program);
    if (std::ranges::any_of(text, [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return fail(autostart_control_character_text);
    return platform::set_autostart(*program);
}

}  // namespace fh
