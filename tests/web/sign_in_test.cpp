#include "web/sign_in.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "account.h"
#include "platform/computer_name.h"
#include "platform/credentials.h"
#include "platform/sha256.h"
#include "support/fake_app.h"
#include "support/keyring.h"
#include "support/sandbox.h"
#include "support/test_site.h"

namespace fh::web {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using site::Reply;

constexpr const char* token_path = "/api/v1/launcher/token";
const Polling quick{.attempts = 8, .wait = 20ms};

// The query value of `name` in a URL whose values need no decoding.
std::string query_value(const std::string& url, const std::string& name) {
    auto start = url.find(name + "=");
    if (start == std::string::npos) return "<missing>";
    start += name.size() + 1;
    return url.substr(start, url.find('&', start) - start);
}

class KeyringSignIn : public test::KeyringTest {
  protected:
    // Starts a sign-in and waits until it has opened the connect page.
    std::future<Result<json>> start(const Polling& polling = quick) {
        auto running = std::async(std::launch::async,
                                  [this, polling] { return sign_in(app, site.config(), polling); });
        if (!app.wait_for_urls(1, 60s)) ADD_FAILURE() << "no connect page was opened";
        return running;
    }
    std::string challenge() { return query_value(app.opened_urls().at(0), "challenge"); }

    test::Sandbox sandbox;
    test::TestSite site;
    test::FakeApp app;
};

TEST_F(KeyringSignIn, ApprovalAfterRefusalsStoresTheTokenAndAnswersTheAccount) {
    sandbox.set_env("COMPUTERNAME", "DESKTOP-AB12_\xC3\x87 9");
    site->script("POST", token_path, Reply::json({{"status", "pending"}}, 202));
    site->script("POST", token_path, Reply::json({{"error", "no"}}, 404));
    site->script("POST", token_path, Reply::json({{"token", 5}}));
    Reply cut = Reply::json({{"status", std::string(500, 'p')}}, 202);
    cut.cut_after = 10;
    // The player presses Approve, for the challenge the browser got, while the fourth poll
    // is answered: the fifth is the first that can collect, however fast the polls come.
    std::atomic<bool> approved{false};
    site->script("POST", token_path, [&](const site::Received&) {
        approved = site->accounts().approve(challenge());
        return cut;
    });
    auto running = start();

    std::string url = app.opened_urls().at(0);
    EXPECT_TRUE(url.starts_with(site->url() + "/launcher/connect?challenge="));
    EXPECT_EQ(query_value(url, "device"), "DESKTOP-AB129");

    auto answer = running.get();
    EXPECT_TRUE(approved);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ((*answer)["company"]["tag"], "AFL");
    auto token = platform::read_token();
    ASSERT_TRUE(token && *token);
    EXPECT_EQ(site->accounts().account(**token), *answer);

    // Every poll sent the verifier of the challenge the browser got; the fifth collected.
    auto polls = site->requests("POST", token_path);
    ASSERT_EQ(polls.size(), 5u);
    for (const auto& poll : polls) {
        auto body = json::parse(poll.body);
        EXPECT_EQ(sha256_hex(body["secret"].get<std::string>()), challenge());
        EXPECT_EQ(poll.header("Authorization"), nullptr);
    }
    EXPECT_EQ(*site->requests("GET", "/api/v1/launcher/me").at(0).bearer(), *token);
    EXPECT_EQ(app.window.calls(), (std::vector<std::string>{"unminimize", "show", "always_on_top",
                                                            "set_focus", "not_always_on_top"}));
}

TEST_F(KeyringSignIn, ABodyThatIsNotJsonEndsItAtOnce) {
    site->script("POST", token_path, Reply::text(200, "<html>approved</html>", "text/html"));
    auto answer = start().get();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "error decoding response body");
    EXPECT_EQ(site->requests("POST", token_path).size(), 1u);
    EXPECT_EQ(platform::read_token(), std::nullopt);
}

TEST_F(KeyringSignIn, NobodyApprovingAnswersNullAfterTheLastAttempt) {
    auto answer = start({.attempts = 3, .wait = 10ms}).get();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_EQ(site->requests("POST", token_path).size(), 3u);
    EXPECT_EQ(platform::read_token(), std::nullopt);
    EXPECT_TRUE(app.window.calls().empty());
}

TEST_F(KeyringSignIn, ARefusedAccountForgetsTheFreshToken) {
    site->script("GET", "/api/v1/launcher/me", Reply::json({{"error", "unauthorized"}}, 401));
    // Approved while the first poll is answered, so the second collects a token.
    site->script("POST", token_path, [&](const site::Received&) {
        site->accounts().approve(challenge());
        return Reply::json({{"status", "pending"}}, 202);
    });
    auto running = start();
    auto answer = running.get();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_EQ(site->requests("GET", "/api/v1/launcher/me").size(), 1u);
    EXPECT_EQ(platform::read_token(), std::nullopt);
}

TEST_F(KeyringSignIn, WithoutTheBrowserNothingIsAsked) {
    app.open_url_failure = "no browser (os error 2)";
    auto answer = sign_in(app, site.config(), quick);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "no browser (os error 2)");
    EXPECT_TRUE(site->requests().empty());
}

TEST_F(KeyringSignIn, TheSitesOwnAutoApprovalCompletesIt) {
    test::TestSite approving({.state = {}, .port = 0, .auto_approve = 50ms});
    auto answer = sign_in(app, approving.config(), quick);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ((*answer)["name"], "Deniz Aydın");
}

TEST(DeviceName, KeepsLettersDigitsAndHyphensUpToForty) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"DESKTOP-AB12_\xC3\x87 9", "DESKTOP-AB129"},
        {std::string(50, 'q'), std::string(40, 'q')},
        {"__" + std::string(45, '7'), std::string(40, '7')},
        {"", ""},
        {std::nullopt, ""},
        {"PC-\xff\xfe", ""},  // not valid UTF-8
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(device_name(given), expected) << given.value_or("(unset)");
    }
}

TEST(DeviceName, ComputerNameFallsBackToTheHostName) {
    test::Sandbox sandbox;
    sandbox.set_env("COMPUTERNAME", "WORKSHOP-7");
    EXPECT_EQ(platform::computer_name(), "WORKSHOP-7");
    sandbox.set_env("COMPUTERNAME", std::nullopt);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(platform::computer_name(), std::string(host));
}

}  // namespace
}  // namespace fh::web
