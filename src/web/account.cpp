#include "web/account.h"

#include "core/text.h"
#include "platform/credentials.h"
#include "web/http.h"

namespace fh::web {

namespace {

// An account record is a few hundred bytes; anything past this is not one.
constexpr std::size_t account_cap = 1 << 20;

}  // namespace

Result<nlohmann::ordered_json> account(const Config& config) {
    auto token = platform::read_token();
    if (!token) return fail(token.error());
    if (!*token) return nullptr;
    return account_with_token(config, **token);
}

Result<nlohmann::ordered_json> account_with_token(const Config& config, const std::string& token) {
    auto client = Client::make(config);
    if (!client) return fail(client.error());
    auto answer = client->send(
        {.url = client->site_url("/api/v1/launcher/me"), .bearer = token, .body_cap = account_cap});
    long status = 0;
    if (answer) {
        status = answer->status();
    } else if (answer.error().head) {
        status = answer.error().head->status;
    } else {
        return fail(no_answer_text(answer.error()));
    }
    if (status == 401) {
        // The site has ended the sign-in; a token the store keeps anyway is refused again.
        (void)platform::delete_token();
        return nullptr;
    }
    if (status < 200 || status > 299) return fail(answered_text(status));
    auto value = answer ? answer->json() : std::nullopt;
    if (!value) return fail(decode_error_text);
    return *value;
}

Result<void> revoke_token(const Config& config, const std::string& token) {
    auto client = Client::make(config);
    if (!client) return fail(client.error());
    // Ended once the site has ended it, or says it was no longer valid. The answer's body plays
    // no part, so the transfer stops at its head.
    std::optional<long> status;
    auto outcome = client->stream(
        {.method = "DELETE", .url = client->site_url("/api/v1/launcher/token"), .bearer = token},
        [&](const Head& head) {
            status = head.status;
            return false;
        },
        [](std::string_view) { return false; });
    if (!status) return fail(no_answer_text(outcome.error()));
    if (*status != 401 && (*status < 200 || *status > 299)) return fail(answered_text(*status));
    return {};
}

Result<nlohmann::ordered_json> sign_out(const Config& config) {
    auto token = platform::read_token();
    if (token && *token) {
        if (auto revoked = revoke_token(config, **token); !revoked) return fail(revoked.error());
    }
    // A token the store still holds signs the player in again once it answers.
    auto deleted = platform::delete_token();
    if (!deleted) return fail(failure_with_detail(sign_out_kept_text, deleted.error()));
    if (!token) return fail(failure_with_detail(sign_out_kept_text, token.error()));
    return nullptr;
}

}  // namespace fh::web
