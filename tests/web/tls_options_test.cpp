#include "web/tls_options.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace fh::web {
namespace {

TEST(TlsOptions, ByLibraryAndCaFile) {
    struct Case {
        const char* ssl_version;
        bool own_ca_file;
        std::optional<long> options;
    };
    const Case cases[] = {
        // Release builds on Windows: the system's store, revocation checked where it can be.
        {"Schannel", false, CURLSSLOPT_REVOKE_BEST_EFFORT},
        // The stand-in site's CA file names no revocation list: checking it would always fail.
        {"Schannel", true, CURLSSLOPT_NO_REVOKE},
        // Linux: OpenSSL keeps its defaults either way.
        {"OpenSSL/3.0.15", false, std::nullopt},
        {"OpenSSL/3.0.15", true, std::nullopt},
        {"GnuTLS/3.7.9", false, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ssl_options(tls_library(c.ssl_version), c.own_ca_file), c.options)
            << c.ssl_version << (c.own_ca_file ? " with a CA file" : " with the system's store");
    }
}

TEST(TlsOptions, LinuxBuildKeepsOpenSslsDefaults) {
    ASSERT_EQ(tls_library(curl_version_info(CURLVERSION_NOW)->ssl_version), TlsLibrary::other);
    Config with_ca_file;
    with_ca_file.ca_file = "site-state/ca.pem";
    EXPECT_EQ(ssl_options(Config{}), std::nullopt);
    EXPECT_EQ(ssl_options(with_ca_file), std::nullopt);
}

}  // namespace
}  // namespace fh::web
