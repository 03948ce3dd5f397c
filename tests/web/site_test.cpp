// The stand-in site's own sign-in pages, as a browser uses them.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "account.h"
#include "platform/sha256.h"
#include "support/sandbox.h"
#include "support/test_site.h"
#include "web/http.h"

namespace fh::site {
namespace {

// Runs the sign-in site in-process and drives it over HTTP through the launcher's own web client.
// A device sends its browser to the connect page with a challenge, the hash of a secret it keeps;
// approving that page lets whoever presents the secret collect a token. Further tests cover
// refused tokens, a port already in use, and the certificate the site keeps in its state
// directory. Each test starts its own site, so no approvals or tokens carry over between them.
TEST(SiteConnectPage, ApproveReleasesTheTokenOnceToTheVerifierOnly) {
    test::TestSite site;
    auto client = web::Client::make(site.config());
    std::string verifier(64, 'a');
    std::string challenge = sha256_hex(verifier);
    auto collect = [&](const std::string& secret) {
        return client->send({.method = "POST",
                             .url = client->site_url("/api/v1/launcher/token"),
                             .json = nlohmann::json{{"secret", secret}}});
    };

    // The device name arrives as markup, so the page has to show it escaped: the checks below want
    // the entity form present and the raw tag absent.
    auto page = client->send({.url = client->site_url("/launcher/connect?challenge=" + challenge +
                                                      "&device=<b>PC</b>")});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status(), 200);
    EXPECT_NE(page->body.find("&lt;b&gt;PC&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>PC"), std::string::npos);
    EXPECT_NE(page->body.find(">Approve</button>"), std::string::npos);
    // Before approval even the right secret gets 202, the answer for "nothing to collect yet".
    EXPECT_EQ(collect(verifier)->status(), 202);

    // The page's form, as a script sends it.
    auto approved = client->send({.method = "POST",
                                  .url = client->site_url("/launcher/connect"),
                                  .form = {{.name = "challenge", .value = challenge}}});
    ASSERT_TRUE(approved);
    EXPECT_EQ(approved->status(), 200);

    // A wrong secret gets the same 202 as a pending one, and asking with it does not use up the
    // approval: the right secret still succeeds next.
    EXPECT_EQ(collect(std::string(64, 'b'))->status(), 202);
    auto token = collect(verifier);
    ASSERT_EQ(token->status(), 200);
    std::string value = token->json()->at("token");
    EXPECT_TRUE(site->accounts().valid(value));
    // Collecting consumed the approval, so the same secret is back to 202.
    EXPECT_EQ(collect(verifier)->status(), 202);

    auto bad = client->send({.url = client->site_url("/launcher/connect?challenge=xyz&device=")});
    EXPECT_EQ(bad->status(), 400);
}

// Both reading the account and ending the session must refuse a bearer token the site never
// issued.
TEST(SiteConnectPage, UnknownTokensGet401) {
    test::TestSite site;
    auto client = web::Client::make(site.config());
    auto me = client->send({.url = client->site_url("/api/v1/launcher/me"), .bearer = "forged"});
    EXPECT_EQ(me->status(), 401);
    auto end = client->send({.method = "DELETE",
                             .url = client->site_url("/api/v1/launcher/token"),
                             .bearer = "forged"});
    EXPECT_EQ(end->status(), 401);
}

// A second site on a port one already serves would get some of its connections.
TEST(SitePort, ASecondSiteCannotShareAPort) {
    test::TestSite first;
    // The port in the name keeps test runs going on side by side out of each other's directory.
    auto state = std::filesystem::temp_directory_path() /
                 ("fh-site-second-" + std::to_string(first->port()));
    Site::Options options;
    options.state = state;
    options.port = first->port();
    auto second = Site::start(options);
    // Removed before the assertions, since a failing ASSERT leaves the test at once.
    std::filesystem::remove_all(state);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "could not listen on 127.0.0.1:" + std::to_string(first->port()));
}

TEST(SiteCertificate, KeptAcrossRestartsAndTrustedByTheCa) {
    test::Sandbox sandbox;
    Site::Options options;
    options.state = sandbox.root() / "state";
    std::string first_certificate;
    // The site is destroyed at the end of each pass, so the second pass is a restart on the same
    // state directory.
    for (int start = 0; start < 2; ++start) {
        auto site = Site::start(options);
        ASSERT_TRUE(site) << site.error();
        Config config = build_config();
        config.site_url = (*site)->url();
        config.ca_file = (*site)->ca_file().string();
        auto client = web::Client::make(config);
        ASSERT_TRUE(client);
        auto answer = client->send({.url = client->site_url("/api/v1/launcher/me")});
        // Only the connection matters here, not the status: an answer means the TLS handshake
        // succeeded against the site's own CA file.
        ASSERT_TRUE(answer) << answer.error().text;
        auto certificate = test::Sandbox::read(options.state / "server.pem");
        if (start == 0) {
            first_certificate = certificate;
        } else {
            EXPECT_EQ(certificate, first_certificate);
        }
    }
}

// Sites started at once on a new state folder (the tests under Wine do) share one CA, the one
// the folder keeps, so every one of them is trusted through it.
TEST(SiteCertificate, SitesStartedAtOnceOnANewFolderShareItsCa) {
    test::Sandbox sandbox;
    Site::Options options;
    options.state = sandbox.root() / "state";
    std::vector<Result<std::unique_ptr<Site>>> sites;
    for (int i = 0; i < 4; ++i)
        sites.emplace_back(fail("not started"));
    {
        std::vector<std::jthread> starting;
        for (auto& site : sites)
            starting.emplace_back([&] { site = Site::start(options); });
    }
    for (auto& site : sites) {
        ASSERT_TRUE(site) << site.error();
        Config config = build_config();
        config.site_url = (*site)->url();
        config.ca_file = (options.state / "ca.pem").string();
        auto client = web::Client::make(config);
        ASSERT_TRUE(client);
        auto answer = client->send({.url = client->site_url("/api/v1/launcher/me")});
        EXPECT_TRUE(answer) << answer.error().text;
    }
}

// Schannel looks for the address among the certificate's DNS names, browsers among its IP
// addresses; the site's certificate serves both.
TEST(SiteCertificate, NamesTheAddressAsIpAndAsDnsName) {
    test::Sandbox sandbox;
    Site::Options options;
    options.state = sandbox.root() / "state";
    auto site = Site::start(options);
    ASSERT_TRUE(site) << site.error();
    auto pem = test::Sandbox::read(options.state / "server.pem");
    // The BIO reads straight from pem's memory, so pem has to outlive it.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(certificate, nullptr);
    // These checks return 1 for a match, 0 for none and a negative number on error, hence the
    // comparison with 1.
    EXPECT_EQ(X509_check_ip_asc(certificate, "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(certificate, "127.0.0.1", 0, X509_CHECK_FLAG_NO_WILDCARDS, nullptr),
              1);
    EXPECT_EQ(X509_check_host(certificate, "localhost", 0, 0, nullptr), 1);
    X509_free(certificate);
}

}  // namespace
}  // namespace fh::site
