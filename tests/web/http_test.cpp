#include "web/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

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

// A plain-http server on loopback, counting what reaches it.
class PlainServer {
  public:
    PlainServer() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            authorizations_.push_back(request.get_header_value("Authorization"));
            response.set_content(R"({"name":"plain"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The socket listens already; requests wait for the loop to take them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PlainServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> authorizations() const {
        std::lock_guard lock(mutex_);
        return authorizations_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> authorizations_;
};

Reply redirect_to(const std::string& location) {
    Reply moved = Reply::text(302, "");
    moved.headers = {{"Location", location}};
    return moved;
}

TEST(Http, AnHttpsAnswerIsNeverReplacedByAPlainOne) {
    test::TestSite site;
    PlainServer plain;
    site->script("GET", "/me", redirect_to(plain.url("/me")));
    auto client = Client::make(site.config());
    auto answer = client->send({.url = client->site_url("/me"), .bearer = "tok-123"});
    ASSERT_FALSE(answer) << answer->body;
    EXPECT_EQ(answer.error().fault, Fault::no_answer);
    EXPECT_TRUE(plain.authorizations().empty());

    // Plain http may still lead to plain http, but the token stays behind.
    auto direct = client->send({.url = plain.url("/first"), .bearer = "tok-123"});
    ASSERT_TRUE(direct) << direct.error().text;
    EXPECT_EQ(plain.authorizations(), (std::vector<std::string>{"Bearer tok-123"}));
}

// The token goes along a redirect only to the very host and port it was meant for.
TEST(Http, TheTokenNeverFollowsARedirectElsewhere) {
    test::TestSite site;
    // A second site of the same authority on another port.
    site::Site::Options same_authority;
    same_authority.state = site->ca_file().parent_path();
    auto other = site::Site::start(same_authority);
    ASSERT_TRUE(other) << other.error();
    const std::string port = std::to_string(site->port());
    site->script("GET", "/same", redirect_to("/final"));
    site->script("GET", "/host", redirect_to("https://localhost:" + port + "/final"));
    site->script("GET", "/port", redirect_to((*other)->url() + "/final"));
    site->script("GET", "/final", Reply::json(1), site::Repeat::sticky);
    (*other)->script("GET", "/final", Reply::json(1), site::Repeat::sticky);
    auto client = Client::make(site.config());
    for (const char* path : {"/same", "/host", "/port"}) {
        auto answer = client->send({.url = client->site_url(path), .bearer = "tok-123"});
        ASSERT_TRUE(answer) << path << ": " << answer.error().text;
    }
    auto here = site->requests("GET", "/final");
    ASSERT_EQ(here.size(), 2u);
    ASSERT_NE(here[0].header("Authorization"), nullptr);
    EXPECT_EQ(*here[0].header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(*here[1].header("Host"), "localhost:" + port);
    EXPECT_EQ(here[1].header("Authorization"), nullptr);
    auto there = (*other)->requests("GET", "/final");
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0].header("Authorization"), nullptr);
}

// A site that moved: the request arrives at the new place as it was sent.
TEST(Http, RedirectsKeepTheMethodAndTheBody) {
    test::TestSite site;
    auto client = Client::make(site.config());
    for (int status : {301, 302, 303, 307, 308}) {
        for (const char* method : {"POST", "DELETE"}) {
            SCOPED_TRACE(std::to_string(status) + " " + method);
            site->clear_scripts();
            Reply moved = Reply::text(status, "");
            moved.headers = {{"Location", "/moved"}};
            site->script(method, "/old", moved);
            site->script(method, "/moved", Reply::json({{"here", true}}));
            Request request{.method = method, .url = client->site_url("/old")};
            if (std::string_view(method) == "POST") request.json = nlohmann::json{{"secret", "s"}};
            auto before = site->requests(method, "/moved").size();
            auto answer = client->send(request);
            ASSERT_TRUE(answer) << answer.error().text;
            EXPECT_EQ(answer->json(), (nlohmann::json{{"here", true}}));
            auto arrived = site->requests(method, "/moved");
            ASSERT_EQ(arrived.size(), before + 1);
            EXPECT_EQ(arrived.back().body, request.json ? R"({"secret":"s"})" : "");
        }
    }
    EXPECT_TRUE(site->requests("GET", "/moved").empty());
}

TEST(Http, NothingBeforeTheHeadIsNoAnswer) {
    test::TestSite site;
    Reply slow = Reply::json({{"late", true}});
    slow.delay = 60s;
    site->script("GET", "/slow", slow);
    auto client = Client::make(site.config(), Limits{.total = 400ms});
    auto started = std::chrono::steady_clock::now();
    auto answer = client->send({.url = client->site_url("/slow")});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().fault, Fault::no_answer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);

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
    trickle.trickle = 60s;
    site->script("GET", "/trickle", trickle);

    auto client = Client::make(site.config(), Limits{.total = 700ms});
    auto broken = client->send({.url = client->site_url("/cut")});
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().fault, Fault::body_unread);

    auto started = std::chrono::steady_clock::now();
    auto slow = client->send({.url = client->site_url("/trickle")});
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error().fault, Fault::body_unread);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

TEST(Http, AStalledBodyEndsWithoutAnOverallDeadline) {
    test::TestSite site;
    Reply stalling = Reply::text(200, "ab");
    stalling.trickle = 60s;  // two bytes, thirty seconds apart
    site->script("GET", "/stall", stalling);
    auto client = Client::make(site.config(), Limits{.total = 0ms, .connect = 0ms, .stall = 1s});
    auto started = std::chrono::steady_clock::now();
    auto answer = client->send({.url = client->site_url("/stall")});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().fault, Fault::body_unread);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 25s);
}

TEST(Http, ReadingStopsAtTheRequestsCap) {
    test::TestSite site;
    site->script("GET", "/full", Reply::text(200, std::string(5000, 'f')), site::Repeat::sticky);
    Reply endless = Reply::text(200, "more");
    endless.endless = true;
    site->script("GET", "/endless", endless, site::Repeat::sticky);
    auto client = Client::make(site.config());

    auto exact = client->send({.url = client->site_url("/full"), .body_cap = 5000});
    ASSERT_TRUE(exact) << exact.error().text;
    EXPECT_EQ(exact->body.size(), 5000u);

    auto over = client->send({.url = client->site_url("/full"), .body_cap = 4999});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().fault, Fault::body_unread);
    EXPECT_EQ(over.error().text, "response body larger than 4999 bytes");
    ASSERT_TRUE(over.error().head);
    EXPECT_EQ(over.error().head->status, 200);

    std::size_t streamed = 0;
    auto endless_stream = client->stream({.url = client->site_url("/endless"), .body_cap = 1 << 20},
                                         nullptr, [&](std::string_view piece) {
                                             streamed += piece.size();
                                             return true;
                                         });
    ASSERT_FALSE(endless_stream);
    EXPECT_EQ(endless_stream.error().fault, Fault::body_unread);
    EXPECT_EQ(endless_stream.error().text, "response body larger than 1048576 bytes");
    EXPECT_LE(streamed, 1u << 20);
}

// A byte now and then keeps the stall rule quiet; the average over the window does not.
TEST(Http, ADrippingBodyEndsAsTooSlow) {
    test::TestSite site;
    Reply dripping = Reply::text(200, std::string(60, 'd'));
    dripping.trickle = 60s;  // a byte a second
    site->script("GET", "/drip", dripping);
    site->script("GET", "/quick", Reply::text(200, std::string(300000, 'q')));
    Limits pace{.total = 0ms, .connect = 0ms, .stall = 5s, .slow_window = 1500ms, .slow_rate = 100};
    auto client = Client::make(site.config(), pace);

    auto answer = client->send({.url = client->site_url("/drip")});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().fault, Fault::body_unread);
    EXPECT_EQ(answer.error().text, "transfer too slow: fewer than 100 bytes a second over 1500 ms");

    auto quick = client->send({.url = client->site_url("/quick")});
    ASSERT_TRUE(quick) << quick.error().text;
    EXPECT_EQ(quick->body.size(), 300000u);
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
