// The crash scan over files from the client package: the input is written as a report, as a
// session file, as the handled-dump list and as the client's log beside fixed dumps, then
// the scan runs and every record is turned into the upload's parts.
#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "core/text.h"
#include "crashes/handled_dumps.h"
#include "crashes/names.h"
#include "crashes/records.h"
#include "crashes/scan.h"
#include "crashes/upload.h"
#include "harness.h"
#include "platform/files.h"

namespace {

using fh::fuzz::check;

const std::filesystem::path& data_home() {
    static const std::filesystem::path folder = [] {
        auto home = fh::fuzz::scratch() / "data";
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        // The identity the log excerpt masks.
        ::setenv("USERPROFILE", "/home/anna", 1);
        ::setenv("USERNAME", "anna", 1);
        return home;
    }();
    return folder;
}

bool attachment_ok(const std::optional<std::string>& name) {
    return !name || fh::crashes::is_plain_name(*name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    data_home();
    auto input = fh::fuzz::bytes(data, size);
    auto crashes = fh::crashes::crashes_folder();
    check(crashes.has_value(), "the crashes folder can be named");
    fh::fuzz::clear_folder(*crashes);
    const auto data_folder = crashes->parent_path().parent_path();
    const auto session = *crashes / "session-7-4321.json";
    fh::fuzz::write(*crashes / "report-5-99.json", input);
    fh::fuzz::write(session, input);
    fh::fuzz::write(data_folder / "crash-reports.json", input);
    fh::fuzz::write(*crashes / "a-4321-game-crash.dmp", "dump");
    fh::fuzz::write(*crashes / "b-crash.dmp", "dump");
    fh::fuzz::write(*crashes / "game.log", "game log");
    fh::fuzz::write(crashes->parent_path() / "client.log", input);

    auto records = fh::crashes::scan_crashes(false);
    check(
        std::is_sorted(records.begin(), records.end(),
                       [](const auto& a, const auto& b) { return a.happened_at > b.happened_at; }),
        "records come newest first");
    // A session file that is not UTF-8 text is unreadable and stays; one that is text but
    // no JSON is deleted.
    if (fh::is_valid_utf8(input) && nlohmann::json::parse(input, nullptr, false).is_discarded()) {
        check(!std::filesystem::exists(session), "a session file that does not parse is deleted");
    }
    if (auto excerpt = fh::read_file(*crashes / "report-7-4321.log")) {
        check(fh::is_valid_utf8(*excerpt), "the log excerpt is UTF-8 text");
        check(fh::ascii_lower(*excerpt).find("anna") == std::string::npos,
              "the log excerpt names nobody");
    }
    auto handled = fh::crashes::load_handled_dumps();
    std::set<std::string> answered(handled.begin(), handled.end());
    for (const auto& record : records) {
        check(attachment_ok(record.dump) && attachment_ok(record.log) &&
                  attachment_ok(record.game_crash) && attachment_ok(record.game_log),
              "every attachment is a plain name inside the crashes folder");
        if (record.name.ends_with(".dmp"))
            check(!answered.contains(record.name), "an answered dump is not offered again");
        auto form = fh::crashes::crash_form(*crashes, record, {"local", std::nullopt});
        check(form.size() >= 6 && form[0].name == "kind" && form[0].value == record.kind &&
                  form[5].value == "@" + std::to_string(record.happened_at),
              "the upload carries the record's kind and time");
    }
    return 0;
}
