#include "web/http.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "support/test_site.h"

namespace fh::web {
namespace {

using namespace std::chrono_literals;
using site::Reply;

TEST(Http, AnswerWithHeadersAsTheServerSawTheRequest) {
    test::TestSite site;
    site->script("POST", "/echo", Reply::json({{"ok", true}}, 201));
    auto client = Client::make(site.config());
    ASSERT_TRUE(client);
    auto answer = client->send({.method = "POST",
                                .url = client->site_url("/echo"),
                                .bearer = "tok-123",
                                .json = nlohmann::json{{"secret", "abc"}, {"n", 1}}});
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status(), 201);
    EXPECT_EQ(answer->json(), (nlohmann::json{{"ok", true}}));
    ASSERT_NE(answer->head.first("CONTENT-type"), nullptr);
    EXPECT_EQ(*answer->head.first("content-type"), "application/json");

    auto seen = site->requests("POST", "/echo");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(*seen[0].header("User-Agent"), "FernhaulersLauncher/" + site.config().version);
    EXPECT_EQ(*seen[0].header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(*seen[0].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].body, R"({"n":1,"secret":"abc"})");
}

TEST(Http, JsonNestedDeeperThanAnyAnswerIsNotRead) {
    // Writing a value out for the page recurses once a level: 100,000 levels (200 kB)
    // overflowed the stack.
    auto nested = [](std::size_t depth, char open, char close, std::string_view inner) {
        return std::string(depth, open) + std::string(inner) + std::string(depth, close);
    };
    struct Case {
        std::string body;
        bool read;
    };
    const Case cases[] = {
        {nested(max_json_depth, '[', ']', ""), true},
        {nested(max_json_depth + 1, '[', ']', ""), false},
        {nested(100000, '[', ']', ""), false},
        {"[" + nested(max_json_depth - 1, '[', ']', "") + ",1]", true},
        {"{\"a\":" + nested(max_json_depth, '[', ']', "") + "}", false},
        {nested(100000, '[', ']', "") + "x", false},
    };
    for (const auto& c : cases) {
        Response answer;
        answer.body = c.body;
        auto value = answer.json();
        EXPECT_EQ(value.has_value(), c.read) << c.body.size() << " bytes";
        if (value) {
            EXPECT_EQ(nlohmann::ordered_json::parse(value->dump()), *value);
        }
    }
}

TEST(Http, RedirectsAreFollowedAndOnlyTheFinalHeadIsKept) {
    test::TestSite site;
    Reply moved = Reply::text(302, "");
    moved.headers = {{"Location", "/final"}, {"X-Hop", "first"}};
    site->script("GET", "/start", moved);
    Reply final = Reply::text(200, "arrived");
    final.headers = {{"X-Final", "yes"}};
    site->script("GET", "/final", final);
    auto client = Client::make(site.config());
    auto answer = client->send({.url = client->site_url("/start")});
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status(), 200);
    EXPECT_EQ(answer->body, "arrived");
    EXPECT_NE(answer->head.first("x-final"), nullptr);
    EXPECT_EQ(answer->head.first("X-Hop"), nullptr);
    EXPECT_FALSE(answer->json());
}

TEST(Http, RedirectsStopAfterTenAndNeverLeaveHttp) {
    test::TestSite site;
    Reply loop = Reply::text(302, "");
    loop.headers = {{"Location", "/loop"}};
    site->script("GET", "/loop", loop, site::Repeat::sticky);
    Reply local = Reply::text(302, "");
    local.headers = {{"Location", "file:///etc/hostname"}};
    site->script("GET", "/local", local);
    auto client = Client::make(site.config());

    auto endless = client->send({.url = client->site_url("/loop")});
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error().fault, Fault::no_answer);
    EXPECT_EQ(site->requests("GET", "/loop").size(), 11u);

    auto file = client->send({.url = client->site_url("/local")});
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().fault, Fault::no_answer);
}

TEST(Http, NothingBeforeTheHeadIsNoAnswer) {
    test::TestSite site;
    Reply slow = Reply::json({{"late", true}});
    slow.delay = 3s;
    site->script("GET", "/slow", slow);
    auto client = Client::make(site.config(), Limits{.total = 400ms});
    auto started = std::chrono::steady_clock::now();
    auto answer = client->send({.url = client->site_url("/slow")});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().fault, Fault::no_answer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

    // A certificate the system's store does not know is no answer either.
    Config untrusted = site.config();
    untrusted.ca_file.clear();
    auto strict = Client::make(untrusted);
    auto refused = strict->send({.url = strict->site_url("/api/v1/launcher/feed?lang=en")});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().fault, Fault::no_answer);

    // Nobody listening.
    Config closed = site.config();
    closed.site_url = "https://127.0.0.1:1";
    auto nowhere = Client::make(closed);
    auto lost = nowhere->send({.url = nowhere->site_url("/")});
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error().fault, Fault::no_answer);
}

TEST(Http, BodyBrokenOffAfterTheHeadIsUnread) {
    test::TestSite site;
    Reply cut = Reply::text(200, std::string(4000, 'x'));
    cut.cut_after = 1000;
    site->script("GET", "/cut", cut);
    Reply trickle = Reply::text(200, std::string(200, 'y'));
    trickle.trickle = 5s;
    site->script("GET", "/trickle", trickle);

    auto client = Client::make(site.config(), Limits{.total = 700ms});
    auto broken = client->send({.url = client->site_url("/cut")});
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().fault, Fault::body_unread);

    auto started = std::chrono::steady_clock::now();
    auto slow = client->send({.url = client->site_url("/trickle")});
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error().fault, Fault::body_unread);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST(Http, AStalledBodyEndsWithoutAnOverallDeadline) {
    test::TestSite site;
    Reply stalling = Reply::text(200, "ab");
    stalling.trickle = 8s;  // two bytes, four seconds apart
    site->script("GET", "/stall", stalling);
    auto client = Client::make(site.config(), Limits{.total = 0ms, .connect = 0ms, .stall = 1s});
    auto started = std::chrono::steady_clock::now();
    auto answer = client->send({.url = client->site_url("/stall")});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().fault, Fault::body_unread);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3500ms);
}

TEST(Http, StreamHandsOverTheHeadFirstAndCanStop) {
    test::TestSite site;
    site->script("GET", "/big", Reply::text(200, std::string(100000, 'z')), site::Repeat::sticky);
    auto client = Client::make(site.config());
    std::size_t received = 0;
    bool head_first = false;
    auto head = client->stream(
        {.url = client->site_url("/big")},
        [&](const Head& h) {
            head_first = received == 0 && h.status == 200;
            return true;
        },
        [&](std::string_view piece) {
            received += piece.size();
            return true;
        });
    ASSERT_TRUE(head) << head.error().text;
    EXPECT_TRUE(head_first);
    EXPECT_EQ(received, 100000u);

    auto stopped = client->stream(
        {.url = client->site_url("/big")}, [](const Head&) { return false; },
        [](std::string_view) { return true; });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().fault, Fault::stopped);
}

TEST(Http, OneClientReusesItsConnection) {
    test::TestSite site;
    site->script("GET", "/again", Reply::json(1), site::Repeat::sticky);
    auto client = Client::make(site.config());
    auto other = Client::make(site.config());
    ASSERT_TRUE(client->send({.url = client->site_url("/again")}));
    ASSERT_TRUE(client->send({.url = client->site_url("/again")}));
    ASSERT_TRUE(other->send({.url = other->site_url("/again")}));
    auto seen = site->requests("GET", "/again");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].remote_port, seen[1].remote_port);
    EXPECT_NE(seen[0].remote_port, seen[2].remote_port);
}

TEST(Http, MultipartFormCarriesItsParts) {
    test::TestSite site;
    site->script("POST", "/upload", Reply::json(nullptr));
    auto client = Client::make(site.config());
    auto answer = client->send({.method = "POST",
                                .url = client->site_url("/upload"),
                                .form = {{.name = "kind", .value = "crash"},
                                         {.name = "log",
                                          .value = "line one\n",
                                          .filename = "client.log",
                                          .content_type = "text/plain"}}});
    ASSERT_TRUE(answer) << answer.error().text;
    auto seen = site->requests("POST", "/upload");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].header("Content-Type")->starts_with("multipart/form-data; boundary="));
    ASSERT_EQ(seen[0].parts.size(), 2u);
    EXPECT_EQ(seen[0].parts[0].name, "kind");
    EXPECT_EQ(seen[0].parts[0].content, "crash");
    EXPECT_EQ(seen[0].parts[1].name, "log");
    EXPECT_EQ(seen[0].parts[1].filename, "client.log");
    EXPECT_EQ(seen[0].parts[1].content_type, "text/plain");
    EXPECT_EQ(seen[0].parts[1].content, "line one\n");
}

}  // namespace
}  // namespace fh::web
