#include "shell/navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fh::shell {
namespace {

constexpr const char* origin = "https://fernhaulers.localhost";

TEST(OwnPath, OnlyTheLaunchersOriginWithItsPathDecoded) {
    struct Case {
        const char* uri;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"https://fernhaulers.localhost", "/"},
        {"https://fernhaulers.localhost/", "/"},
        {"https://fernhaulers.localhost/index.html", "/index.html"},
        {"HTTPS://FernHaulers.LocalHost/assets/a.js", "/assets/a.js"},
        {"https://fernhaulers.localhost/index.html?x=1#top", "/index.html"},
        {"https://fernhaulers.localhost/a%20b%2Fc", "/a b/c"},
        {"https://fernhaulers.localhost/bad%2", "/bad%2"},
        {"https://fernhaulers.localhost/bad%zz", "/bad%zz"},
        {"https://fernhaulers.localhost.evil.test/", std::nullopt},
        {"https://fernhaulers.localhost:8080/", std::nullopt},
        {"https://fernhaulers.localhos", std::nullopt},
        {"http://fernhaulers.localhost/", std::nullopt},
        {"https://fernhaulers.com/", std::nullopt},
        {"about:blank", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(own_path(c.uri, origin), c.path) << c.uri;
        EXPECT_EQ(may_show(c.uri, origin), c.path.has_value()) << c.uri;
    }
}

TEST(OwnPath, TheAppSchemesOrigin) {
    EXPECT_EQ(own_path("fernhaulers://app/index.html", "fernhaulers://app"), "/index.html");
    EXPECT_FALSE(may_show("fernhaulers://other/index.html", "fernhaulers://app"));
    EXPECT_FALSE(may_show("https://example.org/", "fernhaulers://app"));
}

}  // namespace
}  // namespace fh::shell
