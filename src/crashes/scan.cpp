#include "crashes/scan.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <system_error>

#include "core/json.h"
#include "core/text.h"
#include "crashes/handled_dumps.h"
#include "crashes/log_excerpt.h"
#include "crashes/names.h"
#include "crashes/report_file.h"
#include "data/game_process.h"
#include "platform/files.h"
#include "platform/processes.h"

namespace fh::crashes {

namespace {

namespace package = client_package;

constexpr std::int64_t expiry_seconds = 604800;

// The folder's entry names in a fixed order, so every scan meets them alike. Names that are
// not UTF-8 text cannot be named in a report or in the handled-dump list and are passed over.
std::vector<std::string> list_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : list_folder(folder).value_or(std::vector<FolderEntry>())) {
        auto name = path_utf8(entry.name);
        if (is_valid_utf8(name) && utf8_path(name) == entry.name) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool alive(std::uint64_t pid) {
    return pid <= UINT32_MAX && platform::process_alive(static_cast<std::uint32_t>(pid));
}

std::string report_name(std::string_view id, std::string_view suffix) {
    return std::string(report_prefix).append(id).append(suffix);
}

struct Session {
    std::string name;
    std::uint64_t number;
};

// Writes the launcher's report for one session file whose processes have both ended.
void end_session(const std::filesystem::path& folder, const Session& session, bool newest) {
    auto file = folder / session.name;
    auto bytes = read_text_file(file, {.max_bytes = session_max_bytes, .links = Links::refuse});
    if (!bytes && !bytes.error().too_large) return;
    // One far larger than any session file counts as one that does not parse.
    auto parsed = bytes ? parse_json<nlohmann::json>(*bytes) : std::nullopt;
    if (!parsed) {
        (void)remove_file(file);
        return;
    }
    const auto& content = *parsed;
    auto pid = count_field(content, package::session_pid).value_or(0);
    if (alive(pid) || alive(count_field(content, package::session_watcher).value_or(0))) return;

    auto id = std::string_view(session.name)
                  .substr(session_prefix.size(),
                          session.name.size() - session_prefix.size() - json_ending.size());
    std::string log;
    if (newest) {
        auto name = report_name(id, ".log");
        auto excerpt = log_excerpt(folder.parent_path() / client_package::client_log);
        if (excerpt && write_file_atomic(folder / name, *excerpt)) log = name;
    }
    nlohmann::json report = {
        {package::report_kind, "unknown"},
        {"pid", pid},
        {package::report_started, session.number},
        {package::report_client_version,
         text_field(content, package::session_client_version).value_or("")},
        {package::report_log, log},
    };
    if (write_file_atomic(folder / report_name(id, json_ending), report.dump()))
        (void)remove_file(file);
}

void end_sessions(const std::filesystem::path& folder) {
    std::vector<Session> sessions;
    std::uint64_t newest = 0;
    for (auto& name : list_names(folder)) {
        if (!name.ends_with(json_ending)) continue;
        std::optional<std::uint64_t> number;
        bool is_session = name.starts_with(session_prefix);
        if (is_session) {
            number = session_number(name, session_prefix);
        } else if (name.starts_with(report_prefix)) {
            number = session_number(name, report_prefix);
        }
        if (!number) continue;
        newest = std::max(newest, *number);
        if (is_session) sessions.push_back({std::move(name), *number});
    }
    for (const auto& session : sessions)
        end_session(folder, session, session.number == newest);
}

CrashRecord report_record(const std::string& name, const nlohmann::json& report,
                          std::uint64_t written, std::optional<std::string> dump) {
    CrashRecord record;
    record.name = name;
    record.kind = text_field(report, package::report_kind).value_or("exit");
    record.client_version = text_field(report, package::report_client_version);
    record.dump = std::move(dump);
    record.log = attachment_field(report, package::report_log);
    record.game_crash = attachment_field(report, package::report_game_crash);
    record.game_log = attachment_field(report, package::report_game_log);
    if (auto code = count_field(report, package::report_exit_code, UINT32_MAX))
        record.exit_code = static_cast<std::uint32_t>(*code);
    record.happened_at = count_field(report, package::report_ended)
                             .or_else([&] { return count_field(report, package::report_started); })
                             .value_or(written);
    return record;
}

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::vector<CrashRecord> scan_crashes() {
    return scan_crashes(find_game_process().has_value());
}

std::vector<CrashRecord> scan_crashes(bool game_running) {
    auto folder = crashes_folder();
    if (!folder) return {};
    // A running game's sessions are judged only once it has closed.
    if (!game_running) end_sessions(*folder);

    auto handled_list = load_handled_dumps();
    std::set<std::string> handled(handled_list.begin(), handled_list.end());
    auto cutoff = now_seconds() - expiry_seconds;

    std::vector<CrashRecord> records;
    std::vector<CrashRecord> dumps;
    std::set<std::string> claimed;
    std::vector<std::string> markers;
    for (const auto& name : list_names(*folder)) {
        auto file = *folder / name;
        if (name.starts_with(report_prefix) && name.ends_with(json_ending)) {
            auto report = read_object(file);
            if (!report) continue;
            auto dump = attachment_field(*report, package::report_dump);
            if (dump) claimed.insert(*dump);
            auto written = last_write_seconds(file);
            if (!written) continue;
            if (static_cast<std::int64_t>(*written) < cutoff) {
                delete_report(*folder, name, *report);
                continue;
            }
            records.push_back(report_record(name, *report, *written, std::move(dump)));
        } else if (name.starts_with(session_prefix)) {
            if (auto marker = session_marker(name)) markers.push_back(std::move(*marker));
        } else if (auto kind = dump_kind(name); kind && is_regular_entry(file)) {
            auto written = last_write_seconds(file);
            if (!written || static_cast<std::int64_t>(*written) <= cutoff) continue;
            if (handled.contains(name)) continue;
            CrashRecord record;
            record.name = name;
            record.kind = std::move(*kind);
            record.dump = name;
            record.happened_at = *written;
            dumps.push_back(std::move(record));
        }
    }
    for (auto& dump : dumps) {
        if (claimed.contains(dump.name)) continue;
        // A dump of a session that still runs waits for that session's report.
        bool held = std::any_of(markers.begin(), markers.end(), [&](const std::string& marker) {
            return dump.name.find(marker) != std::string::npos;
        });
        if (!held) records.push_back(std::move(dump));
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.happened_at > b.happened_at; });
    return records;
}

nlohmann::ordered_json pending_crash() {
    // The dialog is not offered while the user plays.
    if (find_game_process()) return nullptr;
    auto records = scan_crashes(false);
    if (records.empty()) return nullptr;
    const auto& newest = records.front();
    return {
        {"kind", newest.kind},
        {"at", newest.happened_at},
        {"exitCode", newest.exit_code ? nlohmann::ordered_json(*newest.exit_code)
                                      : nlohmann::ordered_json(nullptr)},
        {"waiting", records.size()},
    };
}

}  // namespace fh::crashes
