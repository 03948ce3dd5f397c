#include "web/sign_in.h"

#include <sodium.h>

#include <thread>

#include "core/text.h"
#include "platform/computer_name.h"
#include "platform/credentials.h"
#include "platform/sha256.h"
#include "web/account.h"
#include "web/http.h"

namespace fh::web {

namespace {

constexpr std::size_t device_name_limit = 40;
// The token endpoint answers a token of at most a few kilobytes; anything past this is not one.
constexpr std::size_t token_answer_cap = 1 << 20;

// What one poll of the token endpoint came to.
struct Poll {
    std::optional<std::string> token;
    std::optional<std::string> failure;  // ends the sign-in
};

Poll poll_token(Client& client, const std::string& verifier) {
    auto answer = client.send({.method = "POST",
                               .url = client.site_url("/api/v1/launcher/token"),
                               .json = nlohmann::json{{"secret", verifier}},
                               .body_cap = token_answer_cap});
    if (!answer) {
        // A 200 whose body broke off is a body that could not be decoded; anything else is
        // not yet an answer.
        const auto& head = answer.error().head;
        if (head && head->status == 200) return {.token = {}, .failure = decode_error_text};
        return {};
    }
    if (answer->status() != 200) return {};
    auto value = answer->json();
    if (!value) return {.token = {}, .failure = decode_error_text};
    if (!value->is_object()) return {};
    auto member = value->find("token");
    if (member == value->end() || !member->is_string()) return {};
    return {.token = member->get<std::string>(), .failure = {}};
}

// The user was just in the browser; this brings them back to the launcher.
void bring_forward(AppHandle& app) {
    Window* window = app.find_window(main_window_label);
    if (window == nullptr) return;
    window->unminimize();
    window->show();
    window->set_always_on_top(true);
    window->set_focus();
    window->set_always_on_top(false);
}

}  // namespace

std::string device_name(const std::optional<std::string>& computer_name) {
    std::string name;
    if (!computer_name || !is_valid_utf8(*computer_name)) return name;
    for (char c : *computer_name) {
        if (name.size() == device_name_limit) break;
        bool kept =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (kept) name += c;
    }
    return name;
}

Result<nlohmann::json> sign_in(AppHandle& app, const Config& config, const Polling& polling) {
    if (sodium_init() < 0) return fail("unexpected situation");
    std::uint8_t secret[32];
    randombytes_buf(secret, sizeof secret);
    std::string verifier = to_hex(secret, sizeof secret);
    sodium_memzero(secret, sizeof secret);
    std::string challenge = sha256_hex(verifier);
    std::string device = device_name(platform::computer_name());

    auto opened = app.open_url(config.site_url + "/launcher/connect?challenge=" + challenge +
                               "&device=" + device);
    if (!opened) return fail(opened.error());

    auto client = Client::make(config);
    if (!client) return fail(client.error());
    std::optional<std::string> token;
    for (int attempt = 0; attempt < polling.attempts && !token; ++attempt) {
        std::this_thread::sleep_for(polling.wait);
        auto poll = poll_token(*client, verifier);
        if (poll.failure) return fail(*poll.failure);
        token = std::move(poll.token);
    }
    if (!token) return nullptr;

    if (auto stored = platform::store_token(*token); !stored) {
        // A token nobody keeps must not stay valid on the site.
        (void)revoke_token(config, *token);
        return fail(stored.error());
    }
    bring_forward(app);
    return account_with_token(config, *token);
}

}  // namespace fh::web
