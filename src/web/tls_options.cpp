#include "web/tls_options.h"

#include <curl/curl.h>

namespace fh::web {

TlsLibrary tls_library(std::string_view ssl_version) {
    return ssl_version.starts_with("Schannel") ? TlsLibrary::schannel : TlsLibrary::other;
}

std::optional<long> ssl_options(TlsLibrary library, bool own_ca_file) {
    if (library != TlsLibrary::schannel) return std::nullopt;
    return own_ca_file ? CURLSSLOPT_NO_REVOKE : CURLSSLOPT_REVOKE_BEST_EFFORT;
}

std::optional<long> ssl_options(const Config& config) {
    const char* version = curl_version_info(CURLVERSION_NOW)->ssl_version;
    return ssl_options(tls_library(version != nullptr ? version : ""), !config.ca_file.empty());
}

}  // namespace fh::web
