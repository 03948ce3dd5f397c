#include "crashes/answer.h"

#include "crashes/handled_dumps.h"
#include "crashes/names.h"
#include "crashes/report_file.h"
#include "crashes/scan.h"
#include "crashes/upload.h"
#include "data/data_folder.h"
#include "platform/credentials.h"
#include "platform/files.h"

namespace fh::crashes {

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
                          const GameVersion& game_version) {
    auto folder = crashes_folder();
    if (!folder) return fail(no_data_folder);
    auto records = scan_crashes();
    std::size_t answered = 0;
    if (send_reports) {
        auto stored = platform::read_token();
        if (!stored) return fail(stored.error());
        if (!*stored) return fail("sign_in");
        const auto& token = *stored;
        UploadContext context{installed_client_version(), game_version()};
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
