#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fh::site {

class Site;

// Sign-in on the stand-in site: challenges shown on the connect page, the approvals that
// release a token to the holder of the challenge's verifier, and the tokens in use. Every
// token belongs to the one demo account.
class Accounts {
  public:
    struct Challenge {
        std::string challenge;
        std::string device;
        std::chrono::steady_clock::time_point seen;
        bool approved = false;
    };

    Accounts(std::string site_url, std::optional<std::chrono::milliseconds> auto_approve);

    // Remembers a challenge the first time it is seen (with its device, when known).
    void seen(const std::string& challenge, const std::string& device);
    // Approves a challenge as the Approve button does; false for one that is not 64
    // lower-case hexadecimal characters.
    bool approve(const std::string& challenge);
    // The token released for this verifier's approved challenge, handed out once.
    std::optional<std::string> collect(const std::string& verifier);

    // A token as if a sign-in had just completed, for tests of the calls that need one.
    std::string issue_token();
    bool valid(const std::string& token) const;
    void revoke(const std::string& token);

    // The account of a token, or nothing when the token is not (or no longer) valid.
    std::optional<nlohmann::json> account(const std::string& token) const;
    std::vector<Challenge> challenges() const;

    static bool well_formed(const std::string& challenge);

  private:
    bool approved_locked(const Challenge& challenge) const;

    std::string site_url_;
    std::optional<std::chrono::milliseconds> auto_approve_;
    mutable std::mutex mutex_;
    std::map<std::string, Challenge> challenges_;
    std::set<std::string> tokens_;
};

void add_account_routes(Site& site);

}  // namespace fh::site
