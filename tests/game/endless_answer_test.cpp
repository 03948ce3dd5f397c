// Every command that asks the site something, against a site whose answer body never ends:
// each stops reading at its cap and ends with its own text. The table lives with the game
// tests because `send_compat` looks for a running game, and the token store makes them take
// their turn alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "account.h"
#include "crashes/crash_fixture.h"
#include "platform/credentials.h"
#include "support/fake_app.h"
#include "support/keyring.h"
#include "support/test_site.h"

namespace fh {
namespace {

using nlohmann::json;

struct Case {
    const char* command;
    json arguments;
    const char* method;
    const char* path;
    int status;
    // The failure text, or nothing when the command succeeds with `answer`.
    std::optional<std::string> failure;
    nlohmann::ordered_json answer = nullptr;
    bool token_kept = true;
};

// A signature of the right form, so the manifest's body is read (and then refused).
const std::string some_signature = std::string(86, 'A') + "==";

const json play_arguments = {{"host", "127.0.0.1"}, {"port", 27015}};
const json send_reports = {{"sendReports", true}, {"gameFolder", nullptr}};

const Case cases[] = {
    {"feed",
     {{"lang", "en"}},
     "GET",
     "/api/v1/launcher/feed",
     200,
     "The website's answer could not be read."},
    {"account", {}, "GET", "/api/v1/launcher/me", 200, "error decoding response body"},
    {"sign_in", {}, "POST", "/api/v1/launcher/token", 200, "error decoding response body"},
    {"play", play_arguments, "POST", "/api/v1/launcher/ticket", 200,
     "response body larger than 1048576 bytes"},
    {"play", play_arguments, "POST", "/api/v1/launcher/ticket", 401, "sign_in", nullptr, false},
    {"update_status",
     {},
     "GET",
     "/api/client/manifest/stable",
     200,
     "response body larger than 67108864 bytes"},
    {"apply_update",
     {},
     "GET",
     "/api/client/manifest/stable",
     200,
     "response body larger than 67108864 bytes"},
    {"send_compat",
     {},
     "POST",
     "/api/v1/launcher/compat",
     200,
     std::nullopt,
     {{"gameVersion", "1.53.3.14"}, {"supported", true}, {"reason", nullptr}}},
    {"answer_crash", send_reports, "POST", "/api/v1/launcher/crash", 200, std::nullopt},
    {"sign_out", {}, "DELETE", "/api/v1/launcher/token", 200, std::nullopt, nullptr, false},
};

class KeyringEndlessAnswer : public test::KeyringTest {
  protected:
    void SetUp() override {
        test::KeyringTest::SetUp();
        if (IsSkipped()) return;
        auto data = crashes.folder().parent_path().parent_path();
        auto starter = data / "client/Fernhaulers.exe";
        std::filesystem::create_directories(starter.parent_path());
        test::Sandbox::write(starter, "#!/bin/sh\necho ok\n");
        ::chmod(starter.c_str(), 0755);
        test::Sandbox::write(data / "compat.json", R"({"game_version":"1.53.3.14"})");
        crashes.write_json("report-1.json", {{"kind", "crash"}, {"ended", 100}});
    }

    test::CrashFolder crashes;
    test::TestSite site;
    test::FakeApp app;
};

TEST_F(KeyringEndlessAnswer, EachCommandStopsAtItsCap) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " answered " + std::to_string(c.status));
        const std::string token = site->accounts().issue_token();
        ASSERT_TRUE(platform::store_token(token));
        site::Reply endless = site::Reply::text(c.status, "[0,", "application/json");
        endless.endless = true;
        endless.headers = {{"X-FH-Signature", some_signature}};
        site->script(c.method, c.path, endless, site::Repeat::sticky);

        auto answer = test::call(app, c.command, c.arguments, site.config());
        if (c.failure) {
            ASSERT_FALSE(answer) << answer->dump();
            EXPECT_EQ(answer.error(), *c.failure);
        } else {
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_EQ(*answer, c.answer);
        }
        EXPECT_EQ(platform::read_token() == token, c.token_kept);
        EXPECT_FALSE(site->requests(c.method, c.path).empty());
        site->clear_scripts();
    }
}

}  // namespace
}  // namespace fh
