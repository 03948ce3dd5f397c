#include "web/tls_options.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace fh::web {
namespace {

// Against the libcurl the Windows build links: Schannel, which fails a connection whose
// revocation it cannot check unless told otherwise.
TEST(TlsOptions, WindowsBuildRunsOnSchannel) {
    EXPECT_EQ(tls_library(curl_version_info(CURLVERSION_NOW)->ssl_version), TlsLibrary::schannel)
        << curl_version_info(CURLVERSION_NOW)->ssl_version;
}

TEST(TlsOptions, ReleaseChecksBestEffortAndTheStandInsCaFileNotAtAll) {
    Config with_ca_file;
    with_ca_file.ca_file = "Z:/site-state/ca.pem";
    EXPECT_EQ(ssl_options(Config{}), CURLSSLOPT_REVOKE_BEST_EFFORT);
    EXPECT_EQ(ssl_options(with_ca_file), CURLSSLOPT_NO_REVOKE);
    // This build's own settings: the development site and its CA file.
    ASSERT_FALSE(build_config().ca_file.empty());
    EXPECT_EQ(ssl_options(build_config()), CURLSSLOPT_NO_REVOKE);
}

}  // namespace
}  // namespace fh::web
