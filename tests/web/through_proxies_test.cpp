// Every command that talks to the site, through real proxies started here on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <thread>

#include "account.h"
#include "core/text.h"
#include "platform/credentials.h"
#include "support/fake_app.h"
#include "support/keyring.h"
#include "support/proxies.h"
#include "support/sandbox.h"
#include "updates/test_release.h"
#include "web/account.h"
#include "web/feed.h"
#include "web/http.h"
#include "web/sign_in.h"

namespace fh::web {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::ProxyAccess;
using test::ProxyKind;

const Polling quick{.attempts = 20, .wait = 50ms};

// The proxy variables a test sets; every one of them is cleared first.
constexpr const char* proxy_variables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

class KeyringThroughProxies : public test::KeyringTest {
  protected:
    void SetUp() override {
        test::KeyringTest::SetUp();
        if (IsSkipped()) return;
        for (const char* name : proxy_variables)
            sandbox.set_env(name, std::nullopt);
        for (auto kind : {ProxyKind::squid, ProxyKind::tinyproxy}) {
            if (auto why = test::TestProxy::unavailable(kind)) GTEST_SKIP() << *why;
        }
    }

    site::Site& site() { return release.site(); }
    Config config() const { return release.config(); }

    // Signs in through the browser, approving the challenge the connect page got.
    Result<json> sign_in_approved() {
        auto running = std::async(std::launch::async, [this] {
            return sign_in(app, config(), {.attempts = 200, .wait = 20ms});
        });
        if (!app.wait_for_urls(opened + 1, 60s)) ADD_FAILURE() << "no connect page";
        const auto url = app.opened_urls().at(opened++);
        auto start = url.find("challenge=") + 10;
        site().accounts().approve(url.substr(start, url.find('&', start) - start));
        return running.get();
    }

    test::Sandbox sandbox;
    test::TestRelease release;
    test::FakeApp app;
    std::size_t opened = 0;
};

TEST_F(KeyringThroughProxies, EveryCommandWorksThroughEachProxy) {
    struct Route {
        const char* name;
        ProxyKind kind;
        ProxyAccess auth;
        const char* variable;
    };
    const Route routes[] = {
        {"squid", ProxyKind::squid, ProxyAccess::open, "https_proxy"},
        {"squid with Basic", ProxyKind::squid, ProxyAccess::basic, "HTTPS_PROXY"},
        {"squid with Digest", ProxyKind::squid, ProxyAccess::digest, "ALL_PROXY"},
        {"tinyproxy", ProxyKind::tinyproxy, ProxyAccess::open, "all_proxy"},
        {"tinyproxy with Basic", ProxyKind::tinyproxy, ProxyAccess::basic, "https_proxy"},
    };
    auto data = sandbox.data();
    int version = 0;
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        test::TestProxy proxy(route.kind, route.auth);
        sandbox.set_env(route.variable, proxy.url());

        // The update: check and apply, a file of several pieces.
        ++version;
        const std::string bytes(300000, static_cast<char>('a' + version));
        const std::string path = "packages/base-" + std::to_string(version) + ".dat";
        auto file = release.serve(path, bytes);
        auto release_version = "1." + std::to_string(version);
        release.publish(test::TestRelease::manifest({file}, release_version));
        auto status = test::call(app, "update_status", {}, config());
        ASSERT_TRUE(status) << status.error();
        EXPECT_EQ((*status)["version"], release_version);
        EXPECT_EQ((*status)["needed"], true);
        auto applied = test::call(app, "apply_update", {}, config());
        ASSERT_TRUE(applied) << applied.error();
        EXPECT_EQ(test::Sandbox::read(data / "client" / path), bytes);

        auto news = feed(config(), "en");
        ASSERT_TRUE(news) << news.error();
        EXPECT_TRUE(news->is_object());

        auto account = sign_in_approved();
        ASSERT_TRUE(account) << account.error();
        EXPECT_TRUE(account->is_object());
        auto token = platform::read_token().value_or(std::nullopt);
        ASSERT_TRUE(token);
        EXPECT_TRUE(test::call(app, "account", {}, config()).value().is_object());

        // The compatibility report goes, and only then is it deleted.
        auto compat_sent = site().requests("POST", "/api/v1/launcher/compat").size();
        test::Sandbox::write(data / "compat.json", R"({"game_version":"1.53","supported":true})");
        auto compat = test::call(app, "send_compat", {}, config());
        ASSERT_TRUE(compat) << compat.error();
        EXPECT_EQ(site().requests("POST", "/api/v1/launcher/compat").size(), compat_sent + 1);
        EXPECT_FALSE(std::filesystem::exists(data / "compat.json"));

        // The crash report reaches the site before it counts as sent.
        auto crashes_sent = site().requests("POST", "/api/v1/launcher/crash").size();
        test::Sandbox::write(data / "logs/crashes/report-1.json",
                             json{{"kind", "crash"}, {"ended", 100}}.dump());
        auto crash = test::call(app, "answer_crash", {{"sendReports", true}}, config());
        ASSERT_TRUE(crash) << crash.error();
        EXPECT_EQ(site().requests("POST", "/api/v1/launcher/crash").size(), crashes_sent + 1);
        EXPECT_FALSE(std::filesystem::exists(data / "logs/crashes/report-1.json"));

        // Signing out ends the token on the site, not only here.
        auto signed_out = test::call(app, "sign_out", {}, config());
        ASSERT_TRUE(signed_out) << signed_out.error();
        EXPECT_FALSE(site().accounts().valid(*token));
        EXPECT_EQ(platform::read_token(), std::nullopt);

        // And all of it went through the proxy.
        EXPECT_NE(proxy.log().find("127.0.0.1:" + std::to_string(site().port())), std::string::npos)
            << proxy.log();
        sandbox.set_env(route.variable, std::nullopt);
    }
}

// What the player reads when the way through a proxy fails: what failed and which proxy,
// never its login; nothing deleted, and the sign-in polls on.
TEST_F(KeyringThroughProxies, FailuresNameWhatFailed) {
    using test::TestProxy;
    using test::TunnelStandIn;
    // Another site, of an authority the launcher does not trust: what an inspecting proxy
    // shows in the site's place.
    test::TestSite inspector;
    TunnelStandIn inspecting(inspector->port());
    TunnelStandIn portal(std::nullopt);
    TestProxy basic(ProxyKind::squid, ProxyAccess::basic);
    TestProxy digest(ProxyKind::squid, ProxyAccess::digest);
    TestProxy tiny(ProxyKind::tinyproxy, ProxyAccess::basic);
    TestProxy refusing(ProxyKind::squid, ProxyAccess::refused);
    TestProxy open(ProxyKind::squid, ProxyAccess::open);
    const std::string reached = "could not be reached";
    const std::string certificate =
        " could not be reached: its certificate was not accepted. A proxy or antivirus that "
        "inspects secure connections may be in the way.";
    struct Case {
        std::string name;
        std::string proxy;
        std::string website;     // the sentence for the site's requests
        std::string download{};  // for the package files', when it differs
        bool site_down = false;
    };
    const Case cases[] = {
        {"wrong password", basic.url("wrong"),
         "The proxy " + basic.address() + " did not accept the user name and password (407)."},
        {"no login", "http://" + basic.address(),
         "The proxy " + basic.address() + " asks for a user name and password (407)."},
        {"wrong Digest password", digest.url("wrong"),
         "The proxy " + digest.address() + " did not accept the user name and password (407)."},
        {"tinyproxy, wrong password", tiny.url("wrong"),
         "The proxy " + tiny.address() + " did not accept the user name and password (401)."},
        {"refused", refusing.url(),
         "The proxy " + refusing.address() + " refused the connection (403)."},
        {"no proxy there", "http://anna:secret@127.0.0.1:1",
         "The proxy 127.0.0.1:1 could not be reached."},
        {"inspecting", inspecting.url(), "The website" + certificate,
         "The download server" + certificate},
        {"portal", portal.url(), "The website could not be reached.",
         "The download server could not be reached."},
        {"site down behind the proxy", open.url(),
         "The proxy " + open.address() + " could not reach the website (503).",
         "The proxy " + open.address() + " could not reach the download server (503).", true},
    };
    auto data = sandbox.data();
    // The files come from "localhost", through the proxy; the manifest from 127.0.0.1, directly.
    auto file = release.serve("packages/base.dat", std::string(1000, 'b'));
    file.url = "https://localhost:" + std::to_string(site().port()) + "/files/packages/base.dat";
    release.publish(test::TestRelease::manifest({file}, "2.0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config config = this->config();
        if (c.site_down) config.site_url = "https://127.0.0.1:1";
        sandbox.set_env("https_proxy", c.proxy);
        sandbox.set_env("no_proxy", std::nullopt);

        auto news = feed(config, "en");
        ASSERT_FALSE(news);
        EXPECT_EQ(failure_sentence(news.error()), c.website);
        EXPECT_EQ(news.error().find("secret"), std::string::npos);
        EXPECT_EQ(failure_sentence(test::call(app, "update_status", {}, config).error()),
                  c.website);
        ASSERT_TRUE(platform::store_token("kept"));
        EXPECT_EQ(failure_sentence(test::call(app, "account", {}, config).error()), c.website);
        EXPECT_EQ(failure_sentence(test::call(app, "sign_out", {}, config).error()), c.website);
        EXPECT_EQ(platform::read_token(), "kept");
        test::Sandbox::write(data / "compat.json", R"({"game_version":"1.53"})");
        EXPECT_EQ(failure_sentence(test::call(app, "send_compat", {}, config).error()), c.website);
        EXPECT_TRUE(std::filesystem::exists(data / "compat.json"));
        test::Sandbox::write(data / "logs/crashes/report-1.json",
                             json{{"kind", "crash"}, {"ended", 100}}.dump());
        auto crash = test::call(app, "answer_crash", {{"sendReports", true}}, config);
        EXPECT_EQ(failure_sentence(crash.error()), c.website);
        EXPECT_TRUE(std::filesystem::exists(data / "logs/crashes/report-1.json"));
        auto polled = sign_in(app, config, {.attempts = 3, .wait = 10ms});
        ASSERT_TRUE(polled) << polled.error();
        EXPECT_TRUE(polled->is_null());

        if (c.site_down) continue;
        sandbox.set_env("no_proxy", "127.0.0.1");
        auto applied = test::call(app, "apply_update", {}, this->config());
        ASSERT_FALSE(applied);
        EXPECT_EQ(failure_sentence(applied.error()), c.download.empty() ? c.website : c.download);
        EXPECT_FALSE(std::filesystem::exists(data / "client/packages/base.part"));
        EXPECT_FALSE(std::filesystem::exists(data / "client/packages/base.dat"));
    }
}

// Plain http on loopback: a reply of "plain" to every GET.
class PlainSite {
  public:
    PlainSite() {
        server_.Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("plain", "text/plain");
        });
        // The proxy would keep the connection, and stopping would wait for it to idle out.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PlainSite() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(ThroughProxies, UpperCaseHttpProxyAndNoProxyWithPorts) {
    for (auto kind : {ProxyKind::squid}) {
        if (auto why = test::TestProxy::unavailable(kind)) GTEST_SKIP() << *why;
    }
    test::Sandbox sandbox;
    for (const char* name : proxy_variables)
        sandbox.set_env(name, std::nullopt);
    test::TestProxy proxy(ProxyKind::squid, ProxyAccess::basic);
    PlainSite plain;
    test::TestSite site;
    auto client = Client::make(site.config());
    ASSERT_TRUE(client);

    // Plain http takes HTTP_PROXY, which libcurl alone leaves unread; the proxy's own 407 is
    // its refusal, never the site's answer.
    sandbox.set_env("HTTP_PROXY", "http://" + proxy.address());
    auto refused = client->send({.url = plain.url("/refused")});
    ASSERT_FALSE(refused) << refused->body;
    EXPECT_EQ(refused.error().fault, Fault::no_answer);
    EXPECT_EQ(failure_sentence(no_answer_text(refused.error())),
              "The proxy " + proxy.address() + " asks for a user name and password (407).");
    sandbox.set_env("HTTP_PROXY", proxy.url());
    auto through = client->send({.url = plain.url("/through")});
    ASSERT_TRUE(through) << through.error().text;
    EXPECT_EQ(through->body, "plain");
    EXPECT_NE(proxy.log().find(plain.url("/through")), std::string::npos) << proxy.log();

    // NO_PROXY with the site's port sends it direct; with another port it does not.
    const std::string site_address = "127.0.0.1:" + std::to_string(site->port());
    sandbox.set_env("HTTPS_PROXY", proxy.url());
    sandbox.set_env("NO_PROXY", "localhost, " + site_address);
    ASSERT_TRUE(client->send({.url = client->site_url("/direct")}));
    EXPECT_EQ(proxy.log().find(site_address), std::string::npos) << proxy.log();
    sandbox.set_env("NO_PROXY", "127.0.0.1:1");
    ASSERT_TRUE(client->send({.url = client->site_url("/proxied")}));
    EXPECT_NE(proxy.log().find(site_address), std::string::npos) << proxy.log();
}

}  // namespace
}  // namespace fh::web
