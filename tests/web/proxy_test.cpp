#include "web/proxy.h"

#include <gtest/gtest.h>

#include <map>

namespace fh::web {
namespace {

using platform::ProxySettings;
using platform::ProxyTarget;

ProxyTarget target(std::string_view url) {
    auto found = proxy_target(url);
    if (!found) throw std::invalid_argument(std::string(url));
    return *found;
}

TEST(ProxyTarget, SchemeHostAndPortOfHttpUrlsOnly) {
    auto https = target("https://Site.Example:8443/api?x=1");
    EXPECT_EQ(https.scheme, "https");
    EXPECT_EQ(https.host, "site.example");
    EXPECT_EQ(https.port, 8443);
    EXPECT_EQ(target("http://127.0.0.1/").port, 80);
    EXPECT_EQ(target("https://[::1]/").host, "::1");
    EXPECT_EQ(target("https://[::1]/").port, 443);
    EXPECT_FALSE(proxy_target("file:///etc/hostname"));
    EXPECT_FALSE(proxy_target("not a url"));
}

TEST(EnvironmentProxy, TheVariablesAndTheirOrder) {
    using Variables = std::map<std::string, std::string>;
    struct Case {
        Variables variables;
        std::string url;
        std::optional<std::string> proxy;
    };
    const Case cases[] = {
        {{}, "https://site.example/", std::nullopt},
        // An empty variable is an unset one.
        {{{"https_proxy", ""}}, "https://site.example/", std::nullopt},
        {{{"https_proxy", "http://a:1"}}, "https://site.example/", "http://a:1"},
        {{{"HTTPS_PROXY", "http://b:2"}}, "https://site.example/", "http://b:2"},
        {{{"https_proxy", "http://a:1"}, {"HTTPS_PROXY", "http://b:2"}},
         "https://s.example/",
         "http://a:1"},
        // libcurl alone reads no upper-case HTTP_PROXY.
        {{{"HTTP_PROXY", "http://c:3"}}, "http://site.example/", "http://c:3"},
        {{{"http_proxy", "http://d:4"}, {"HTTP_PROXY", "http://c:3"}},
         "http://s.example/",
         "http://d:4"},
        {{{"ALL_PROXY", "socks5://e:5"}}, "https://site.example/", "socks5://e:5"},
        {{{"all_proxy", "http://f:6"}, {"https_proxy", "http://a:1"}},
         "https://s.example/",
         "http://a:1"},
        // A variable for the other scheme decides too: this one goes direct.
        {{{"http_proxy", "http://d:4"}}, "https://site.example/", ""},
        {{{"https_proxy", "http://a:1"}, {"NO_PROXY", "site.example"}},
         "https://site.example/",
         ""},
        {{{"https_proxy", "http://a:1"}, {"no_proxy", "other.example"}, {"NO_PROXY", "*"}},
         "https://site.example/",
         "http://a:1"},
    };
    for (const auto& c : cases) {
        auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto found = c.variables.find(name);
            if (found == c.variables.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(environment_proxy(target(c.url), lookup), c.proxy) << c.url;
    }
}

TEST(NoProxy, EntriesWithPortsNetworksAndDomains) {
    struct Case {
        std::string list;
        std::string url;
        bool bypassed;
    };
    const Case cases[] = {
        {"*", "https://anything.example/", true},
        {"site.example", "https://site.example/", true},
        {"site.example", "https://cdn.site.example/", true},
        {".site.example", "https://cdn.site.example/", true},
        {"site.example", "https://othersite.example/", false},
        {"SITE.example", "https://site.EXAMPLE./", true},
        {"site.example:8443", "https://site.example:8443/", true},
        {"site.example:8443", "https://site.example/", false},
        {"127.0.0.1:47800", "https://127.0.0.1:47800/", true},
        {"127.0.0.1:47800", "https://127.0.0.1:47801/", false},
        {"localhost, 127.0.0.1", "http://127.0.0.1:80/", true},
        {"10.0.0.0/8", "https://10.20.30.40/", true},
        {"10.0.0.0/8", "https://11.0.0.1/", false},
        {"192.168.1.0/24", "https://192.168.1.200/", true},
        {"[::1]:8080", "http://[::1]:8080/", true},
        {"[::1]:8080", "http://[::1]:8081/", false},
        {"::1", "http://[::1]/", true},
        {"", "https://site.example/", false},
        {",,", "https://site.example/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(no_proxy_matches(c.list, target(c.url)), c.bypassed) << c.list << " " << c.url;
    }
}

TEST(ProxyAddress, HostAndPortWithoutTheLogin) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://anna:secret@proxy.example:3128", "proxy.example:3128"},
        {"proxy.example:8080", "proxy.example:8080"},
        {"http://proxy.example", "proxy.example:1080"},
        {"https://proxy.example", "proxy.example:443"},
        {"socks5://u:p@[::1]:1080", "[::1]:1080"},
    };
    for (const auto& [proxy, address] : cases) {
        EXPECT_EQ(proxy_address(proxy), address) << proxy;
        EXPECT_EQ(proxy_address(proxy).find("secret"), std::string::npos);
    }
    EXPECT_TRUE(proxy_has_login("http://anna:secret@proxy.example:3128"));
    EXPECT_TRUE(proxy_has_login("http://anna@proxy.example:3128"));
    EXPECT_FALSE(proxy_has_login("proxy.example:3128"));
}

// Windows' per-user settings, as WinHTTP reads them, and what they make of a request.
TEST(WindowsProxySettings, Table) {
    struct Case {
        const char* name;
        ProxySettings settings;
        std::optional<std::string> automatic;  // what detection or the script found
        std::string url;
        std::optional<std::string> proxy;
    };
    const Case cases[] = {
        {"nothing set", {}, std::nullopt, "https://site.example/", std::nullopt},
        {"one proxy for all",
         {.proxy = "corp:8080"},
         {},
         "https://site.example/",
         "http://corp:8080"},
        {"per scheme",
         {.proxy = "http=plain:80;https=secure:8443"},
         {},
         "https://site.example/",
         "http://secure:8443"},
        {"per scheme, http",
         {.proxy = "http=plain:80;https=secure:8443"},
         {},
         "http://site.example/",
         "http://plain:80"},
        {"only ftp named", {.proxy = "ftp=f:21"}, {}, "https://site.example/", ""},
        {"socks as the last resort",
         {.proxy = "socks=s:1080"},
         {},
         "https://site.example/",
         "socks4://s:1080"},
        {"bypass by pattern",
         {.proxy = "corp:8080", .bypass = "*.site.example;10.*"},
         {},
         "https://cdn.site.example/",
         ""},
        {"bypass, other host",
         {.proxy = "corp:8080", .bypass = "*.site.example;10.*"},
         {},
         "https://site.example/",
         "http://corp:8080"},
        {"bypass by address",
         {.proxy = "corp:8080", .bypass = "10.*"},
         {},
         "https://10.1.2.3/",
         ""},
        {"bypass with a port",
         {.proxy = "corp:8080", .bypass = "site.example:8443"},
         {},
         "https://site.example:8443/",
         ""},
        {"bypass with another port",
         {.proxy = "corp:8080", .bypass = "site.example:8443"},
         {},
         "https://site.example/",
         "http://corp:8080"},
        {"bypass with a scheme",
         {.proxy = "corp:8080", .bypass = "http://site.example"},
         {},
         "https://site.example/",
         "http://corp:8080"},
        {"<local> names without a dot",
         {.proxy = "corp:8080", .bypass = "<local>"},
         {},
         "http://intranet/",
         ""},
        {"<local> leaves dotted names",
         {.proxy = "corp:8080", .bypass = "<local>"},
         {},
         "http://intranet.corp/",
         "http://corp:8080"},
        {"loopback goes direct", {.proxy = "corp:8080"}, {}, "https://127.0.0.1:47800/", ""},
        {"unless <-loopback>",
         {.proxy = "corp:8080", .bypass = "<-loopback>"},
         {},
         "https://127.0.0.1:47800/",
         "http://corp:8080"},
        {"setup script first",
         {.auto_config_url = "http://wpad/proxy.pac", .proxy = "corp:8080"},
         "pac:3128;backup:3128",
         "https://site.example/",
         "http://pac:3128"},
        {"script says direct",
         {.auto_config_url = "http://wpad/proxy.pac", .proxy = "corp:8080"},
         "",
         "https://site.example/",
         ""},
        {"detection finds nothing: the manual proxy",
         {.auto_detect = true, .proxy = "corp:8080"},
         std::nullopt,
         "https://site.example/",
         "http://corp:8080"},
        {"detection only, nothing found",
         {.auto_detect = true},
         std::nullopt,
         "https://site.example/",
         std::nullopt},
    };
    for (const auto& c : cases) {
        int asked = 0;
        auto automatic = [&](const ProxyTarget& asked_for) {
            ++asked;
            EXPECT_EQ(asked_for.url, c.url);
            return c.automatic;
        };
        EXPECT_EQ(platform::proxy_from_settings(target(c.url), c.settings, automatic), c.proxy)
            << c.name;
        bool automatic_on = c.settings.auto_detect || !c.settings.auto_config_url.empty();
        EXPECT_EQ(asked, automatic_on ? 1 : 0) << c.name;
    }
}

}  // namespace
}  // namespace fh::web
