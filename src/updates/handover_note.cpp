#include "updates/handover_note.h"

#include <nlohmann/json.hpp>

#include "core/json.h"
#include "data/data_folder.h"
#include "platform/files.h"
#include "updates/self_update.h"

namespace fh {

namespace {

constexpr const char* note_file = "launcher-update.json";
// A note is two short versions; anything much larger is none the launcher wrote.
constexpr std::size_t note_max_bytes = 4096;

}  // namespace

std::optional<HandoverNote> read_handover_note() {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    auto text = read_text_file(*folder / note_file, {.max_bytes = note_max_bytes});
    if (!text) return std::nullopt;
    auto json = parse_json<nlohmann::json>(*text);
    if (!json || !json->is_object()) return std::nullopt;
    auto release = json->find("release_version");
    auto launcher = json->find("launcher_version");
    if (release == json->end() || !release->is_string() || launcher == json->end() ||
        !launcher->is_string())
        return std::nullopt;
    return HandoverNote{release->get<std::string>(), launcher->get<std::string>()};
}

Result<void> write_handover_note(const HandoverNote& note) {
    auto folder = data_folder();
    if (!folder) return fail(no_data_folder);
    if (auto made = create_folders(*folder); !made) return made;
    nlohmann::ordered_json json{{"release_version", note.release_version},
                                {"launcher_version", note.launcher_version}};
    return write_file_atomic(*folder / note_file, json.dump());
}

void clear_handover_note() {
    if (auto folder = data_folder()) {
        std::error_code ec;
        std::filesystem::remove(*folder / note_file, ec);
    }
}

void settle_handover_note(std::string_view own_version) {
    auto note = read_handover_note();
    if (note && !version_greater(note->launcher_version, own_version)) clear_handover_note();
}

bool handover_worth_trying(const HandoverNote& noted, const HandoverNote& release) {
    return version_greater(release.release_version, noted.release_version) ||
           version_greater(release.launcher_version, noted.launcher_version);
}

}  // namespace fh
