// The token store as a player without a keyring meets it: no session bus, so no Secret Service
// answers. The commands run in fernhaulers-cli, whose process asks the store afresh.
#include <gtest/gtest.h>

#include <chrono>

#include "account.h"
#include "platform/credentials.h"
#include "support/run_cli.h"
#include "support/sandbox.h"
#include "support/test_site.h"
#include "web/account.h"

namespace fh {
namespace {

using namespace std::chrono_literals;

std::string refused(std::string_view sentence) {
    return "err \"" + std::string(sentence);
}

TEST(NoKeyring, EveryCommandNamesItAndAnApprovedTokenIsRevoked) {
    test::Sandbox sandbox;
    sandbox.set_env("DBUS_SESSION_BUS_ADDRESS",
                    "unix:path=" + (sandbox.root() / "no-bus").string());
    test::TestSite site({.state = {}, .port = 0, .auto_approve = 10ms});
    auto cli = "--site " + site->url() + " --ca-file '" + site->ca_file().string() + "' ";

    // The player approved in the browser: the token the site handed out is ended at once.
    auto signed_in = test::run_cli(cli + "sign_in");
    EXPECT_NE(signed_in.find(refused(platform::keyring_missing_text)), std::string::npos)
        << signed_in;
    auto collected = site->requests("POST", "/api/v1/launcher/token");
    ASSERT_FALSE(collected.empty());
    auto revoked = site->requests("DELETE", "/api/v1/launcher/token");
    ASSERT_EQ(revoked.size(), 1u);
    ASSERT_TRUE(revoked[0].bearer());
    EXPECT_FALSE(site->accounts().valid(*revoked[0].bearer()));

    // Nothing claims the player is signed out, or was signed out, while the store is away.
    EXPECT_TRUE(
        test::run_cli(cli + "account").starts_with(refused(platform::keyring_missing_text)));
    EXPECT_TRUE(test::run_cli(cli + "sign_out").starts_with(refused(web::sign_out_kept_text)));
    EXPECT_TRUE(
        test::run_cli(cli +
                      R"('play' '{"host":"127.0.0.1","port":1,"gameFolder":null,"options":""}')")
            .starts_with(refused(platform::keyring_missing_text)));
    EXPECT_EQ(site->requests("GET", "/api/v1/launcher/me").size(), 0u);
}

}  // namespace
}  // namespace fh
