#include "crashes/handled_dumps.h"

#include <nlohmann/json.hpp>

#include "core/json.h"
#include "data/data_folder.h"
#include "platform/files.h"

namespace fh::crashes {

namespace {

std::optional<std::filesystem::path> list_file() {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    return *folder / "crash-reports.json";
}

}  // namespace

std::vector<std::string> load_handled_dumps() {
    auto file = list_file();
    if (!file) return {};
    auto bytes = read_file(*file, {.max_bytes = handled_dumps_max_bytes, .links = Links::refuse});
    if (!bytes) return {};
    auto value = parse_json<nlohmann::json>(*bytes);
    if (!value || !value->is_array()) return {};
    std::vector<std::string> names;
    for (const auto& item : *value) {
        if (!item.is_string()) return {};
        names.push_back(item.get<std::string>());
    }
    return names;
}

void store_handled_dumps(std::vector<std::string> names) {
    auto file = list_file();
    if (!file) return;
    if (names.size() > handled_dumps_kept)
        names.erase(names.begin(), names.end() - static_cast<std::ptrdiff_t>(handled_dumps_kept));
    (void)write_file_atomic(*file, nlohmann::json(names).dump());
}

}  // namespace fh::crashes
