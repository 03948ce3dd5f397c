#include "shell/site_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fh::shell {
namespace {

TEST(MayOpenUrl, OnlyHttpsPagesOfTheSiteAndItsSubdomains) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://fernhaulers.com", true},
        {"https://fernhaulers.com/", true},
        {"https://fernhaulers.com/launcher/connect?code=abc#top", true},
        {"https://news.fernhaulers.com", true},
        {"https://a.b.fernhaulers.com/events/12", true},
        {"https://FernHaulers.COM/Upper", true},
        {"https://fernhaulers.com:443/explicit-default-port", true},
        {"http://fernhaulers.com/", false},
        {"http://news.fernhaulers.com/", false},
        {"https://fernhaulers.com:8443/", false},
        {"https://example.org/", false},
        {"https://evilfernhaulers.com/", false},
        {"https://fernhaulers.com.evil.test/", false},
        {"https://fernhaulers.com@evil.test/", false},
        {"https://user@fernhaulers.com/", false},
        {"https://user:secret@fernhaulers.com/", false},
        {"https://.fernhaulers.com/", false},
        {"https://fernhaulers.com./", false},
        // Hosts are compared as parsed: an encoded dot is still the site (as in a browser).
        {"https://fernhaulers%2ecom/", true},
        {"https://fernhaulers.com%2eevil.test/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"//fernhaulers.com/", false},
        {"fernhaulers.com", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(may_open_url(c.url, "https://fernhaulers.com"), c.allowed) << c.url;
}

TEST(MayOpenUrl, KeepsToTheSitesOwnPort) {
    EXPECT_TRUE(
        may_open_url("https://127.0.0.1:47800/launcher/connect", "https://127.0.0.1:47800"));
    EXPECT_FALSE(may_open_url("https://127.0.0.1/", "https://127.0.0.1:47800"));
    EXPECT_FALSE(may_open_url("https://127.0.0.1:47801/", "https://127.0.0.1:47800"));
    EXPECT_FALSE(may_open_url("https://fernhaulers.com/", "not a site"));
}

TEST(MayOpenUrl, TheNamedLinksExactlyAndNothingUnderThem) {
    const std::vector<std::string> links = {"https://discord.gg/fernhaulers"};
    const std::pair<const char*, bool> cases[] = {
        {"https://discord.gg/fernhaulers", true},
        {"https://fernhaulers.com/news", true},
        {"https://discord.gg/fernhaulers/", false},
        {"https://discord.gg/fernhaulers?x=1", false},
        {"https://discord.gg/fernhaulers2", false},
        {"https://discord.gg/other", false},
        {"https://discord.gg/", false},
        {"https://DISCORD.gg/fernhaulers", false},
        {"https://evil.discord.gg/fernhaulers", false},
        {"https://user@discord.gg/fernhaulers", false},
        {"http://discord.gg/fernhaulers", false},
        {"https://discord.gg/fernhaulers\n", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(may_open_url(url, "https://fernhaulers.com", links), allowed) << url;
    EXPECT_FALSE(may_open_url("https://discord.gg/fernhaulers", "https://fernhaulers.com"));
    // A link the build names is taken only as the https page it must be.
    const std::vector<std::string> plain = {"http://discord.gg/fernhaulers", "javascript:x"};
    for (const auto& link : plain)
        EXPECT_FALSE(may_open_url(link, "https://fernhaulers.com", plain)) << link;
}

TEST(HostContentPolicy, AllowsImagesFromTheSiteAndItsSubdomains) {
    EXPECT_EQ(host_content_policy("https://fernhaulers.com"),
              "default-src 'self'; img-src 'self' data: https://fernhaulers.com "
              "https://*.fernhaulers.com; style-src 'self' 'unsafe-inline'; font-src 'self'; "
              "connect-src 'self' https://fernhaulers.com");
    EXPECT_EQ(host_content_policy("https://127.0.0.1:47800"),
              "default-src 'self'; img-src 'self' data: https://127.0.0.1:47800 "
              "https://*.127.0.0.1:47800; style-src 'self' 'unsafe-inline'; font-src 'self'; "
              "connect-src 'self' https://127.0.0.1:47800");
}

}  // namespace
}  // namespace fh::shell
