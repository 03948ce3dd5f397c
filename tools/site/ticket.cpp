#include "ticket.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "account.h"
#include "platform/sha256.h"
#include "site.h"

namespace fh::site {

namespace {

std::string random_ticket() {
    std::uint8_t bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    return "gt_" + to_hex(bytes, sizeof bytes);
}

Reply ticket(const Accounts& accounts, const Received& request) {
    auto token = request.bearer();
    auto account = token ? accounts.account(*token) : std::nullopt;
    if (!account) return Reply::json({{"error", "unauthorized"}}, 401);
    return Reply::json({
        {"ticket", random_ticket()},
        {"name", (*account)["name"]},
        {"handle", (*account)["handle"]},
        {"expires_in", 60},
    });
}

}  // namespace

void add_ticket_routes(Site& site) {
    const Accounts& accounts = site.accounts();
    site.route("POST", "/api/v1/launcher/ticket",
               [&accounts](const Received& request) { return ticket(accounts, request); });
}

}  // namespace fh::site
