#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/config.h"
#include "core/result.h"

namespace fh::web {

// The account of the stored token; null when there is none or the site no longer takes it
// (a 401 also forgets the token).
Result<nlohmann::ordered_json> account(const Config& config);

// The account request with a given token, as `account` makes it once it has the token.
Result<nlohmann::ordered_json> account_with_token(const Config& config, const std::string& token);

inline constexpr const char* sign_out_kept_text =
    "The sign-in could not be removed from the keyring, so it stays signed in on this computer.";

// Ends this token's sign-in on the site; fails when the site did not answer, or refused
// otherwise than saying the token was no longer valid.
Result<void> revoke_token(const Config& config, const std::string& token);

// Ends the sign-in on the site as far as it can and forgets the token; answers null. Fails
// when the store keeps the token (the site has ended it all the same when it could be read).
Result<nlohmann::ordered_json> sign_out(const Config& config);

}  // namespace fh::web
