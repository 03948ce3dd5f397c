#include "game/compat.h"

#include <filesystem>

#include "core/json.h"
#include "data/client_package.h"
#include "data/data_folder.h"
#include "data/game_process.h"
#include "platform/files.h"
#include "web/http.h"

namespace fh {

namespace {

constexpr const char* compat_path = "/api/v1/launcher/compat";

void remove_report(const std::filesystem::path& file) {
    (void)remove_file(file);
}

// Only a literal false means unsupported; a reason of another type is no reason.
nlohmann::ordered_json answer_from(const nlohmann::json& report) {
    auto field = [&](std::string_view key) -> const nlohmann::json* {
        if (!report.is_object()) return nullptr;
        auto it = report.find(key);
        return it == report.end() ? nullptr : &*it;
    };
    const auto* version = field(client_package::compat_game_version);
    const auto* supported = field(client_package::compat_supported);
    const auto* reason = field(client_package::compat_reason);
    nlohmann::ordered_json answer;
    answer["gameVersion"] = version && version->is_string() ? version->get<std::string>() : "";
    answer["supported"] = !(supported && supported->is_boolean() && !supported->get<bool>());
    answer["reason"] = reason && reason->is_string() ? nlohmann::ordered_json(*reason) : nullptr;
    return answer;
}

}  // namespace

Result<nlohmann::ordered_json> send_compat(const Config& config) {
    // The verdict waits until the game has been closed.
    if (find_game_process()) return nullptr;
    auto folder = data_folder();
    if (!folder) return nullptr;
    const auto file = *folder / client_package::compat_file;
    auto text = read_text_file(file, {.max_bytes = compat_max_bytes});
    if (!text && !text.error().too_large) return nullptr;
    // The report goes on to the site as JSON text again; one far larger than any verdict, or
    // nested too deep, counts as one that is not JSON.
    auto report = text ? parse_json<nlohmann::json>(*text) : std::nullopt;
    if (!report) {
        remove_report(file);
        return nullptr;
    }
    auto answer = answer_from(*report);

    auto client = web::Client::make(config);
    if (!client) return fail(client.error());
    // Compatibility reports are anonymous: no token. The answer's body plays no part, so
    // the transfer stops at its head.
    std::optional<long> status;
    auto outcome = client->stream(
        {.method = "POST", .url = client->site_url(compat_path), .json = *report},
        [&](const web::Head& head) {
            status = head.status;
            return false;
        },
        [](std::string_view) { return false; });
    if (!status) return fail(web::no_answer_text(outcome.error()));
    if ((*status >= 200 && *status <= 299) || *status == 422) remove_report(file);
    return answer;
}

}  // namespace fh
