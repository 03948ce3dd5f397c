#include "core/settings.h"

#include <fmt/format.h>

#include "core/data_folder.h"
#include "core/files.h"
#include "platform/platform.h"

namespace fh {

namespace {
constexpr const char* settings_file = "launcher.json";
}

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
    auto executable = platform::executable_path();
    if (!executable) return fail(executable.error());
    return platform::set_autostart(*executable);
}

}  // namespace fh
