#include "account.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>

#include "html.h"
#include "platform/sha256.h"
#include "site.h"

namespace fh::site {

namespace {

std::string random_token() {
    std::uint8_t bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    return "fh_" + to_hex(bytes, sizeof bytes);
}

Reply page(int status, const std::string& title, const std::string& content) {
    return Reply::text(status, html_page(title, content), "text/html; charset=utf-8");
}

Reply connect_page(Accounts& accounts, const Received& request) {
    const std::string* challenge = request.param("challenge");
    const std::string* device = request.param("device");
    if (challenge == nullptr || !Accounts::well_formed(*challenge)) {
        return page(400, "Sign-in link not valid",
                    "<h1>This sign-in link is not valid.</h1>"
                    "<p>Start the sign-in again from the launcher.</p>");
    }
    std::string device_name = device != nullptr && !device->empty() ? *device : "this computer";
    accounts.seen(*challenge, device != nullptr ? *device : "");
    bool approved = std::ranges::any_of(accounts.challenges(), [&](const auto& known) {
        return known.challenge == *challenge && known.approved;
    });
    if (approved) {
        return page(200, "Launcher connected",
                    "<h1>Launcher connected</h1><p>You can go back to the launcher.</p>");
    }
    return page(200, "Connect the launcher",
                fmt::format("<h1>Connect the launcher</h1>"
                            "<p>Signed in as <strong>Deniz Aydın</strong>.</p>"
                            "<p>The Fernhaulers launcher on <strong>{}</strong> asks to use your "
                            "account.</p>"
                            "<p class=\"code\">Check that the launcher shows this code: "
                            "<code>{}</code></p>"
                            "<form method=\"post\" action=\"/launcher/connect\">"
                            "<input type=\"hidden\" name=\"challenge\" value=\"{}\">"
                            "<button type=\"submit\">Approve</button></form>",
                            html_escape(device_name), html_escape(challenge->substr(0, 8)),
                            html_escape(*challenge)));
}

Reply approve_page(Accounts& accounts, const Received& request) {
    // The page's form field, sent URL-encoded by browsers or as multipart by scripts.
    const std::string* challenge = request.param("challenge");
    for (const auto& part : request.parts) {
        if (challenge == nullptr && part.name == "challenge") challenge = &part.content;
    }
    if (challenge == nullptr || !accounts.approve(*challenge)) {
        return page(400, "Sign-in link not valid",
                    "<h1>This sign-in link is not valid.</h1>"
                    "<p>Start the sign-in again from the launcher.</p>");
    }
    return page(200, "Launcher connected",
                "<h1>Launcher connected</h1><p>You can go back to the launcher.</p>");
}

Reply collect_token(Accounts& accounts, const Received& request) {
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("secret") || !body["secret"].is_string()) {
        return Reply::json({{"error", "the body must be {\"secret\": verifier}"}}, 400);
    }
    auto token = accounts.collect(body["secret"].get<std::string>());
    if (!token) return Reply::json({{"status", "pending"}}, 202);
    return Reply::json({{"token", *token}});
}

Reply end_token(Accounts& accounts, const Received& request) {
    auto token = request.bearer();
    if (!token || !accounts.valid(*token)) return Reply::json({{"error", "unauthorized"}}, 401);
    accounts.revoke(*token);
    return Reply::text(204, "");
}

Reply me(const Accounts& accounts, const Received& request) {
    auto token = request.bearer();
    auto account = token ? accounts.account(*token) : std::nullopt;
    if (!account) return Reply::json({{"error", "unauthorized"}}, 401);
    return Reply::json(*account);
}

}  // namespace

Accounts::Accounts(std::string site_url, std::optional<std::chrono::milliseconds> auto_approve)
    : site_url_(std::move(site_url)), auto_approve_(auto_approve) {}

bool Accounts::well_formed(const std::string& challenge) {
    return challenge.size() == 64 && std::ranges::all_of(challenge, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void Accounts::seen(const std::string& challenge, const std::string& device) {
    if (!well_formed(challenge)) return;
    std::lock_guard lock(mutex_);
    auto [it, added] = challenges_.try_emplace(
        challenge, Challenge{challenge, device, std::chrono::steady_clock::now(), false});
    if (!added && it->second.device.empty()) it->second.device = device;
}

bool Accounts::approve(const std::string& challenge) {
    if (!well_formed(challenge)) return false;
    std::lock_guard lock(mutex_);
    auto [it, added] = challenges_.try_emplace(
        challenge, Challenge{challenge, "", std::chrono::steady_clock::now(), false});
    it->second.approved = true;
    return true;
}

bool Accounts::approved_locked(const Challenge& challenge) const {
    return challenge.approved ||
           (auto_approve_ && std::chrono::steady_clock::now() - challenge.seen >= *auto_approve_);
}

std::optional<std::string> Accounts::collect(const std::string& verifier) {
    std::string challenge = sha256_hex(verifier);
    seen(challenge, "");
    std::lock_guard lock(mutex_);
    auto it = challenges_.find(challenge);
    if (it == challenges_.end() || !approved_locked(it->second)) return std::nullopt;
    challenges_.erase(it);
    std::string token = random_token();
    tokens_.insert(token);
    return token;
}

std::string Accounts::issue_token() {
    std::string token = random_token();
    std::lock_guard lock(mutex_);
    tokens_.insert(token);
    return token;
}

bool Accounts::valid(const std::string& token) const {
    std::lock_guard lock(mutex_);
    return tokens_.contains(token);
}

void Accounts::revoke(const std::string& token) {
    std::lock_guard lock(mutex_);
    tokens_.erase(token);
}

std::optional<nlohmann::json> Accounts::account(const std::string& token) const {
    if (!valid(token)) return std::nullopt;
    return nlohmann::json{
        {"id", "usr_7f3k29q1"},
        {"name", "Deniz Aydın"},
        {"handle", "deniz.aydin"},
        {"avatar", site_url_ + "/img/avatar-deniz.svg"},
        {"memberSince", "2023-04-11T18:22:05Z"},
        {"role", {{"name", "Convoy Marshal"}, {"color", "#3FB27F"}}},
        {"company",
         {{"name", "Anatolian Freight Lines"},
          {"tag", "AFL"},
          {"handle", "anatolian-freight"},
          {"logo", site_url_ + "/img/company-afl-logo.svg"},
          {"banner", site_url_ + "/img/company-afl-banner.svg"}}},
    };
}

std::vector<Accounts::Challenge> Accounts::challenges() const {
    std::lock_guard lock(mutex_);
    std::vector<Challenge> all;
    for (const auto& [key, challenge] : challenges_) {
        Challenge copy = challenge;
        copy.approved = approved_locked(challenge);
        all.push_back(copy);
    }
    return all;
}

void add_account_routes(Site& site) {
    Accounts& accounts = site.accounts();
    site.route("GET", "/launcher/connect",
               [&accounts](const Received& request) { return connect_page(accounts, request); });
    site.route("POST", "/launcher/connect",
               [&accounts](const Received& request) { return approve_page(accounts, request); });
    site.route("POST", "/api/v1/launcher/token",
               [&accounts](const Received& request) { return collect_token(accounts, request); });
    site.route("DELETE", "/api/v1/launcher/token",
               [&accounts](const Received& request) { return end_token(accounts, request); });
    site.route("GET", "/api/v1/launcher/me",
               [&accounts](const Received& request) { return me(accounts, request); });
}

}  // namespace fh::site
