// The token store as a player with a locked keyring meets it: a Secret Service of the test's
// own (tests/support/private-keyring.sh, never the run's shared one), its collection locked
// over D-Bus. The commands run in fernhaulers-cli, whose process asks the store afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "account.h"
#include "platform/credentials.h"
#include "support/run_cli.h"
#include "support/sandbox.h"
#include "support/test_process.h"
#include "support/test_site.h"
#include "web/account.h"

namespace fh {
namespace {

using namespace std::chrono_literals;

std::string refused(std::string_view sentence) {
    return "err \"" + std::string(sentence);
}

// What a shell command printed; the private bus is the sandbox's session bus.
std::string shell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[4096];
    while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

std::string secret_service(const std::string& method, const std::string& argument) {
    return shell(
        "gdbus call --session --dest org.freedesktop.secrets --object-path "
        "/org/freedesktop/secrets --method org.freedesktop.Secret.Service." +
        method + " \"" + argument + "\" 2>&1");
}

// The keyring of one test, on a session bus of its own that the sandbox points the launcher
// at. `display` is where its unlock prompt goes (nothing: it cannot show one).
class PrivateKeyring {
  public:
    PrivateKeyring(test::Sandbox& sandbox, const std::optional<std::string>& display) {
        sandbox.set_env("DISPLAY", display);
        sandbox.set_env("WAYLAND_DISPLAY", std::nullopt);
        sandbox.set_env("DBUS_SESSION_BUS_ADDRESS",
                        "unix:path=" + (sandbox.root() / "keyring" / "bus").string());
        service_.emplace(
            "/bin/bash",
            std::vector<std::string>{script().string(), (sandbox.root() / "keyring").string()});
    }

    // Locks the default collection, as the desktop does after a while or on the screen lock.
    void lock() {
        auto alias = secret_service("ReadAlias", "default");
        auto start = alias.find('\'');
        auto end = alias.find('\'', start + 1);
        ASSERT_NE(end, std::string::npos) << alias;
        auto collection = alias.substr(start + 1, end - start - 1);
        auto locked = secret_service("Lock", "['" + collection + "']");
        ASSERT_NE(locked.find(collection), std::string::npos) << locked;
    }

    // Whether the launcher's token lies in the store behind the lock.
    static bool token_behind_lock() {
        auto found = secret_service("SearchItems",
                                    "{'target': '" + std::string(platform::token_target) + "'}");
        // "([unlocked…], [locked…])"
        auto locked = found.substr(found.find("], [") + 1);
        return locked.find("objectpath") != std::string::npos;
    }

  private:
    static std::filesystem::path script() {
        return std::filesystem::path(FH_TESTDATA).parent_path() / "support" / "private-keyring.sh";
    }
    std::optional<test::TestProcess> service_;
};

std::string cli_for(test::TestSite& site) {
    return "--site " + site->url() + " --ca-file '" + site->ca_file().string() + "' ";
}

const std::string play_request =
    R"('play' '{"host":"127.0.0.1","port":1,"gameFolder":null,"options":""}')";

TEST(LockedKeyring, NamedByEveryCommandAndNoTokenLeftValidUnkept) {
    test::Sandbox sandbox;
    PrivateKeyring keyring(sandbox, std::nullopt);
    test::TestSite site({.state = {}, .port = 0, .auto_approve = 10ms});
    auto cli = cli_for(site);

    auto unlocked = test::run_cli(cli + "sign_in");
    ASSERT_NE(unlocked.find("\nok {"), std::string::npos) << unlocked;
    auto me = site->requests("GET", "/api/v1/launcher/me");
    ASSERT_EQ(me.size(), 1u);
    ASSERT_TRUE(me[0].bearer());
    auto kept = *me[0].bearer();
    keyring.lock();

    // The player is not taken for signed out while the token lies behind the lock.
    for (const auto& command : {std::string("account"), play_request,
                                std::string(R"('answer_crash' '{"sendReports":true}')")}) {
        auto answer = test::run_cli(cli + command);
        EXPECT_TRUE(answer.starts_with(refused(platform::keyring_locked_text)))
            << command << ": " << answer;
    }
    EXPECT_EQ(site->requests("GET", "/api/v1/launcher/me").size(), 1u);

    // Approved in the browser, but the store cannot keep it: the new token is ended at once.
    auto signed_in = test::run_cli(cli + "sign_in");
    EXPECT_NE(signed_in.find("\n" + refused(platform::keyring_locked_text)), std::string::npos)
        << signed_in;
    auto revoked = site->requests("DELETE", "/api/v1/launcher/token");
    ASSERT_EQ(revoked.size(), 1u);
    ASSERT_TRUE(revoked[0].bearer());
    EXPECT_NE(*revoked[0].bearer(), kept);
    EXPECT_FALSE(site->accounts().valid(*revoked[0].bearer()));

    // Signing out cannot forget the token it cannot read: it says so, and the token stays.
    auto signed_out = test::run_cli(cli + "sign_out");
    EXPECT_TRUE(signed_out.starts_with(refused(web::sign_out_kept_text))) << signed_out;
    EXPECT_TRUE(PrivateKeyring::token_behind_lock());
    EXPECT_TRUE(site->accounts().valid(kept));
}

// An unlock prompt nobody answers (shown on the test's display) holds the command only for
// the bound on keyring calls; `timeout` ends a command that would wait for ever, far above
// the bound so that no machine is too slow for it.
TEST(LockedKeyring, AnUnansweredPromptEndsTheCommandSayingSo) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr)
        GTEST_SKIP() << "no display for the keyring's prompt: run under xvfb-run";
    test::Sandbox sandbox;
    PrivateKeyring keyring(sandbox, std::string(display));
    test::TestSite site({.state = {}, .port = 0, .auto_approve = 10ms});
    auto cli = cli_for(site);
    auto unlocked = test::run_cli(cli + "sign_in");
    ASSERT_NE(unlocked.find("\nok {"), std::string::npos) << unlocked;
    keyring.lock();

    auto answer = shell("timeout -k 5 150 " + std::string(FH_BINARY_DIR) +
                        "/tools/cli/fernhaulers-cli " + cli + "account");
    EXPECT_TRUE(answer.starts_with(refused(platform::keyring_silent_text))) << answer;
}

}  // namespace
}  // namespace fh
