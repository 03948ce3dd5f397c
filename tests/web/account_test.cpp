#include "web/account.h"

#include <gtest/gtest.h>

#include "account.h"
#include "core/text.h"
#include "platform/credentials.h"
#include "support/fake_app.h"
#include "support/keyring.h"
#include "support/test_site.h"

namespace fh::web {
namespace {

using nlohmann::json;
using site::Reply;

constexpr const char* me_path = "/api/v1/launcher/me";

using KeyringTokenStore = test::KeyringTest;

TEST_F(KeyringTokenStore, StoresReplacesReadsAndForgets) {
    EXPECT_EQ(platform::read_token(), std::nullopt);
    ASSERT_TRUE(platform::store_token("first"));
    ASSERT_TRUE(platform::store_token("tøken-2"));
    EXPECT_EQ(platform::read_token(), "tøken-2");
    platform::delete_token();
    EXPECT_EQ(platform::read_token(), std::nullopt);
    platform::delete_token();  // nothing stored: still fine
}

TEST_F(KeyringTokenStore, EmptyOrInvalidBlobsCountAsNoToken) {
    for (std::string blob : {std::string(), std::string("\xff\xfe token")}) {
        ASSERT_TRUE(platform::store_token(blob));
        EXPECT_EQ(platform::read_token(), std::nullopt);
    }
}

TEST_F(KeyringTokenStore, TheLimitIs2560Bytes) {
    ASSERT_TRUE(platform::store_token(std::string(2560, 'a')));
    EXPECT_EQ(platform::read_token(), std::string(2560, 'a'));
    auto refused = platform::store_token(std::string(2561, 'b'));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Invalid argument (0x00000016)");
    EXPECT_EQ(platform::read_token(), std::string(2560, 'a'));
}

class KeyringAccount : public test::KeyringTest {
  protected:
    test::TestSite site;
    test::FakeApp app;
};

TEST_F(KeyringAccount, NoTokenIsNullWithoutAsking) {
    auto answer = test::call(app, "account", {}, site.config());
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    ASSERT_TRUE(platform::store_token(""));
    EXPECT_TRUE(test::call(app, "account", {}, site.config())->is_null());
    EXPECT_TRUE(site->requests().empty());
}

TEST_F(KeyringAccount, TheStoredTokenBringsTheAccount) {
    std::string token = site->accounts().issue_token();
    ASSERT_TRUE(platform::store_token(token));
    auto answer = test::call(app, "account", {}, site.config());
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ((*answer)["role"]["color"], "#3FB27F");
    EXPECT_EQ(*site->requests("GET", me_path).at(0).header("Authorization"), "Bearer " + token);
}

TEST_F(KeyringAccount, FailuresKeepTheTokenButA401ForgetsIt) {
    ASSERT_TRUE(platform::store_token("kept"));
    const std::pair<Reply, std::string> cases[] = {
        {Reply::json({{"error", "boom"}}, 500), "The website answered 500."},
        {Reply::text(200, "not json"), "error decoding response body"},
    };
    for (const auto& [reply, text] : cases) {
        site->script("GET", me_path, reply);
        auto answer = test::call(app, "account", {}, site.config());
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), text);
        EXPECT_EQ(platform::read_token(), "kept");
    }
    Config nowhere = site.config();
    nowhere.site_url = "https://127.0.0.1:1";
    EXPECT_EQ(failure_sentence(test::call(app, "account", {}, nowhere).error()),
              "The website could not be reached.");
    EXPECT_EQ(platform::read_token(), "kept");

    // The site's own answer to a token it does not know.
    auto answer = test::call(app, "account", {}, site.config());
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_EQ(platform::read_token(), std::nullopt);
}

TEST_F(KeyringAccount, SignOutEndsTheTokenOnTheSiteAndHere) {
    std::string token = site->accounts().issue_token();
    ASSERT_TRUE(platform::store_token(token));
    auto answer = test::call(app, "sign_out", {}, site.config());
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_EQ(*site->requests("DELETE", "/api/v1/launcher/token").at(0).bearer(), token);
    EXPECT_FALSE(site->accounts().valid(token));
    EXPECT_EQ(platform::read_token(), std::nullopt);
}

// Without the site's answer the token would stay valid there, so it stays here too.
TEST_F(KeyringAccount, SignOutForgetsTheTokenOnlyWhenTheSiteAnswered) {
    struct Case {
        std::optional<int> status;  // nothing: nobody listens
        std::optional<std::string> failure;
    };
    const Case cases[] = {
        {204, std::nullopt},
        {401, std::nullopt},
        {500, "The website answered 500."},
        {std::nullopt, "The website could not be reached."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::store_token("orphan"));
        Config config = site.config();
        if (c.status) {
            site->script("DELETE", "/api/v1/launcher/token", Reply::text(*c.status, ""));
        } else {
            config.site_url = "https://127.0.0.1:1";
        }
        auto answer = test::call(app, "sign_out", {}, config);
        if (c.failure) {
            ASSERT_FALSE(answer) << answer->dump();
            EXPECT_EQ(failure_sentence(answer.error()), *c.failure);
            EXPECT_EQ(platform::read_token(), "orphan");
        } else {
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_TRUE(answer->is_null());
            EXPECT_EQ(platform::read_token(), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace fh::web
