#include "web/feed.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "core/text.h"
#include "support/fake_app.h"
#include "support/test_site.h"
#include "web/http.h"

namespace fh::web {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using site::Reply;

constexpr const char* feed_path = "/api/v1/launcher/feed";

TEST(Feed, LanguageIsTurkishOnlyForExactlyTr) {
    test::TestSite site;
    test::FakeApp app;
    const std::pair<const char*, const char*> cases[] = {
        {"tr", "tr"}, {"TR", "en"}, {"tr-TR", "en"}, {"de", "en"}, {"", "en"}, {"en", "en"}};
    for (auto [given, sent] : cases) {
        auto answer = test::call(app, "feed", {{"lang", given}}, site.config());
        ASSERT_TRUE(answer) << given << ": " << answer.error();
        auto seen = site->requests("GET", feed_path).back();
        EXPECT_EQ(seen.query, std::string("lang=") + sent) << given;
        EXPECT_EQ((*answer)["servers"][0]["name"],
                  sent == std::string("tr") ? "Simülasyon 1" : "Simulation 1");
        EXPECT_EQ(*seen.header("User-Agent"), "FernhaulersLauncher/" + site.config().version);
        EXPECT_EQ(seen.header("Authorization"), nullptr);
    }
}

TEST(Feed, TheSitesDocumentHasWhatThePageReads) {
    test::TestSite site;
    auto document = feed(site.config(), "en");
    ASSERT_TRUE(document) << document.error();
    EXPECT_TRUE((*document)["release"].contains("gameVersion"));
    ASSERT_GE((*document)["servers"].size(), 8u);
    bool planned = false;
    for (const auto& server : (*document)["servers"]) {
        planned = planned || server["planned"].get<bool>();
        EXPECT_TRUE(server["speedLimit"].contains("city"));
    }
    EXPECT_TRUE(planned);
    std::set<std::string> kinds;
    for (const auto& post : (*document)["news"])
        kinds.insert(post["kind"]);
    EXPECT_EQ(kinds, (std::set<std::string>{"announcement", "changelog", "news"}));
    // Events lie ahead, and their pictures are served by the site itself.
    auto first = (*document)["events"][0];
    EXPECT_GT(first["departsAt"].get<std::string>(), (*document)["news"][0]["publishedAt"]);
    auto client = Client::make(site.config());
    auto picture = client->send({.url = first["image"].get<std::string>()});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status(), 200);
    EXPECT_EQ(*picture->head.first("content-type"), "image/svg+xml");
}

TEST(Feed, FailureTexts) {
    test::TestSite site;
    Reply cut = Reply::json(json{{"pad", std::string(3000, 'x')}});
    cut.cut_after = 100;
    Reply cut_error = cut;
    cut_error.status = 503;
    const std::pair<Reply, std::string> cases[] = {
        {Reply::json({{"error", "busy"}}, 503), "The website answered 503."},
        {Reply::json({{"error", "gone"}}, 404), "The website answered 404."},
        {Reply::text(404, "<h1>Not found</h1>", "text/html"), "The website answered 404."},
        {Reply::text(200, "<!doctype html><p>hello</p>", "text/html"),
         "The website's answer could not be read."},
        {Reply::text(200, ""), "The website's answer could not be read."},
        {cut, "The website's answer could not be read."},
        {cut_error, "The website answered 503."},
        {Reply::text(200, std::string(100000, '[') + std::string(100000, ']'), "application/json"),
         "The website's answer could not be read."},
    };
    for (const auto& [reply, text] : cases) {
        site->script("GET", feed_path, reply);
        auto answer = feed(site.config(), "en");
        ASSERT_FALSE(answer) << text;
        EXPECT_EQ(answer.error(), text);
    }
    Config nowhere = site.config();
    nowhere.site_url = "https://127.0.0.1:1";
    EXPECT_EQ(failure_sentence(feed(nowhere, "en").error()), "The website could not be reached.");
}

TEST(Feed, AnyJsonIsPassedOnAsItCame) {
    test::TestSite site;
    for (json value : {json::array({1, "two", nullptr}), json(42), json{{"release", nullptr}}}) {
        site->script("GET", feed_path, Reply::json(value));
        auto answer = feed(site.config(), "tr");
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(*answer, value);
    }
}

// Each answer waits until both calls have arrived: two calls that ran one after the other
// would find the other missing.
TEST(Feed, TwoCallsAtOnceBothAnswer) {
    test::TestSite site;
    auto& served = *site;
    served.script(
        "GET", feed_path,
        [&](const site::Received&) {
            bool together = served.wait_for("GET", feed_path, 2, 60s);
            return Reply::json({{"together", together}});
        },
        site::Repeat::sticky);
    test::FakeApp app;
    auto first = std::async(std::launch::async, [&] {
        return test::call(app, "feed", {{"lang", "en"}}, site.config());
    });
    auto second = test::call(app, "feed", {{"lang", "tr"}}, site.config());
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, json({{"together", true}}));
    auto earlier = first.get();
    ASSERT_TRUE(earlier) << earlier.error();
    EXPECT_EQ(*earlier, json({{"together", true}}));
}

// The two tests below wait for the real ten-second limit; the site would take a minute.
TEST(Feed, AHeadAMinuteAwayIsNoAnswerAfterTen) {
    test::TestSite site;
    Reply late = Reply::json({{"late", true}});
    late.delay = 60s;
    site->script("GET", feed_path, late);
    auto started = std::chrono::steady_clock::now();
    auto answer = feed(site.config(), "en");
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(answer);
    EXPECT_EQ(failure_sentence(answer.error()),
              "The website could not be reached: it did not answer in time.");
    EXPECT_GT(took, 9500ms);
    EXPECT_LT(took, 40s);
}

TEST(Feed, ABodyTricklingOverAMinuteIsUnreadableAfterTen) {
    test::TestSite site;
    Reply trickle = Reply::json(json{{"pad", std::string(400, 'x')}});
    trickle.trickle = 60s;
    site->script("GET", feed_path, trickle);
    auto started = std::chrono::steady_clock::now();
    auto answer = feed(site.config(), "en");
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "The website's answer could not be read.");
    EXPECT_GT(took, 9500ms);
    EXPECT_LT(took, 40s);
}

}  // namespace
}  // namespace fh::web
