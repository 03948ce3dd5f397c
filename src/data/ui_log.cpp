#include "data/ui_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "build_config.h"
#include "core/text.h"
#include "data/client_package.h"
#include "data/data_folder.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace fh {

namespace {

constexpr std::size_t max_characters = 4000;
constexpr std::uintmax_t size_bound = 262144;

void mask(std::string& text, const std::optional<std::string>& raw, std::string_view with) {
    if (!raw) return;
    auto value = utf8_lossy(*raw);
    if (value.size() <= 2) return;
    replace_all(text, value, with);
    std::string slashed = value;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    replace_all(text, slashed, with);
}

std::optional<std::filesystem::path> log_folder() {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    return *folder / client_package::logs_folder;
}

}  // namespace

std::string ui_log_text(const std::string& message) {
    std::string text(utf8_prefix(message, max_characters));
    mask(text, platform::user_profile(), "%USERPROFILE%");
    mask(text, platform::user_name(), "%USERNAME%");
    // One call is one line: line breaks in the message are written as the escapes "\r" and
    // "\n", so a message cannot add entries of its own.
    replace_all(text, "\r", "\\r");
    replace_all(text, "\n", "\\n");
    return text;
}

Result<void> log_ui_error(const std::string& message) {
    auto folder = log_folder();
    if (!folder) return fail(no_data_folder);
    if (auto made = create_folders(*folder); !made) return made;
    auto file = *folder / "launcher-ui.log";
    if (auto size = fh::file_size(file); size && *size > size_bound) (void)remove_file(file);

    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto seconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now).count());
    auto entry =
        fmt::format("[{}] launcher {} {}\n", seconds, build::version, ui_log_text(message));
    return append_file(file, entry);
}

Result<void> open_logs() {
    auto folder = log_folder();
    if (!folder) return fail(no_data_folder);
    if (auto made = create_folders(*folder); !made) return made;
    return platform::open_folder(*folder);
}

}  // namespace fh
