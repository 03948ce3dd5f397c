#include "crashes/upload.h"

#include <fmt/format.h>

#include <chrono>

#include "core/text.h"
#include "data/client_package.h"
#include "platform/files.h"

namespace fh::crashes {

namespace {

web::FormPart text_part(std::string name, std::string value) {
    web::FormPart part;
    part.name = std::move(name);
    part.value = std::move(value);
    return part;
}

// An attachment's text, or "" when there is none or it is not readable UTF-8 text. Like the
// dump, it is read only when it is a regular file in the folder, never through a link.
std::string attachment_text(const std::filesystem::path& folder,
                            const std::optional<std::string>& name) {
    if (!name) return "";
    return read_text_file(folder / *name, {.links = Links::refuse}).value_or("");
}

}  // namespace

std::string installed_client_version() {
    if (auto folder = client_folder()) {
        if (auto text = read_file(*folder / client_package::version_file))
            return std::string(trim_white_space(*text));
    }
    return "local";
}

std::vector<web::FormPart> crash_form(const std::filesystem::path& folder,
                                      const CrashRecord& record, const UploadContext& context) {
    std::vector<web::FormPart> form;
    form.push_back(text_part("kind", record.kind));
    form.push_back(
        text_part("client_version", record.client_version.value_or(context.client_version)));
    form.push_back(text_part("log", attachment_text(folder, record.log)));
    form.push_back(text_part("game_crash", attachment_text(folder, record.game_crash)));
    form.push_back(text_part("game_log", attachment_text(folder, record.game_log)));
    form.push_back(text_part("happened_at", fmt::format("@{}", record.happened_at)));
    if (record.exit_code) form.push_back(text_part("exit_code", std::to_string(*record.exit_code)));
    if (context.game_version) form.push_back(text_part("game_version", *context.game_version));
    if (record.dump) {
        if (auto bytes = read_file(folder / *record.dump, {.links = Links::refuse})) {
            auto part = text_part("dump", std::move(*bytes));
            part.filename = "crash.dmp";
            part.content_type = "application/octet-stream";
            form.push_back(std::move(part));
        }
    }
    return form;
}

Result<void> send_crash(const Config& config, const std::string& token,
                        std::vector<web::FormPart> form) {
    // A dump can be large and a home uplink slow: this request alone gets two minutes.
    auto client = web::Client::make(config, web::Limits{.total = std::chrono::seconds(120)});
    if (!client) return fail(client.error());
    web::Request request;
    request.method = "POST";
    request.url = client->site_url(crash_path);
    request.bearer = token;
    // Taken, not copied: a dump can be large.
    request.form = std::move(form);
    std::optional<long> status;
    // The answer's body carries nothing the launcher needs; the head is enough.
    auto outcome = client->stream(
        request,
        [&](const web::Head& head) {
            status = head.status;
            return false;
        },
        [](std::string_view) { return true; });
    if (!status) return fail(web::no_answer_text(outcome.error()));
    if (*status == 401) return fail("sign_in");
    if (*status < 200 || *status > 299) return fail(web::answered_text(*status));
    return {};
}

}  // namespace fh::crashes
