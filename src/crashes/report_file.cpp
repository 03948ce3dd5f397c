#include "crashes/report_file.h"

#include <chrono>
#include <system_error>

#include "core/json.h"
#include "crashes/names.h"
#include "data/client_package.h"

namespace fh::crashes {

std::optional<nlohmann::json> read_object(const std::filesystem::path& file) {
    auto bytes = read_file(file, {.max_bytes = report_max_bytes, .links = Links::refuse});
    if (!bytes) return std::nullopt;
    auto value = parse_json<nlohmann::json>(*bytes);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::optional<std::string> text_field(const nlohmann::json& object, std::string_view key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::uint64_t> count_field(const nlohmann::json& object, std::string_view key,
                                         std::uint64_t max) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
    auto value = found->get<std::uint64_t>();
    if (value > max) return std::nullopt;
    return value;
}

std::optional<std::string> attachment_field(const nlohmann::json& object, std::string_view key) {
    auto name = text_field(object, key);
    if (!name || !is_plain_name(*name)) return std::nullopt;
    return name;
}

bool is_regular_entry(const std::filesystem::path& file) {
    return entry_kind(file) == EntryKind::file;
}

void delete_report(const std::filesystem::path& folder, std::string_view name,
                   const nlohmann::json& report) {
    for (auto key : {client_package::report_log, client_package::report_game_crash,
                     client_package::report_game_log}) {
        auto file = attachment_field(report, key);
        if (file && is_regular_entry(folder / *file)) (void)remove_file(folder / *file);
    }
    (void)remove_file(folder / name);
}

}  // namespace fh::crashes
