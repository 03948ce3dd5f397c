#include "crashes/answer.h"

#include "crashes/handled_dumps.h"
#include "crashes/names.h"
#include "crashes/report_file.h"
#include "crashes/scan.h"
#include "crashes/upload.h"
#include "data/data_folder.h"
#include "game/ets2.h"
#include "game/game_record.h"
#include "game/steam.h"
#include "platform/credentials.h"
#include "platform/files.h"

namespace fh::crashes {

namespace {

std::optional<std::string> game_version(const std::optional<std::string>& game_folder) {
    std::optional<std::filesystem::path> chosen;
    if (game_folder) chosen = utf8_path(*game_folder);
    auto folder = resolve_game_folder(chosen);
    if (!folder) return std::nullopt;
    return read_game_version(*folder / ets2::executable_path);
}

}  // namespace

void mark_answered(const std::filesystem::path& folder, const CrashRecord& record) {
    if (record.name.starts_with(report_prefix)) {
        auto report = read_object(folder / record.name).value_or(nlohmann::json::object());
        delete_report(folder, record.name, report);
    }
    auto handled = load_handled_dumps();
    if (record.dump) handled.push_back(*record.dump);
    store_handled_dumps(std::move(handled));
}

Result<void> answer_crash(const Config& config, bool send_reports,
                          const std::optional<std::string>& game_folder) {
    auto folder = crashes_folder();
    if (!folder) return fail(no_data_folder);
    auto records = scan_crashes();
    std::size_t answered = 0;
    if (send_reports) {
        auto token = platform::read_token();
        if (!token) return fail("sign_in");
        UploadContext context{installed_client_version(), game_version(game_folder)};
        for (; answered < records.size() && answered < uploads_per_answer; ++answered) {
            const auto& record = records[answered];
            if (auto sent = send_crash(config, *token, crash_form(*folder, record, context)); !sent)
                return sent;
            mark_answered(*folder, record);
        }
    }
    for (; answered < records.size(); ++answered)
        mark_answered(*folder, records[answered]);
    return {};
}

}  // namespace fh::crashes
